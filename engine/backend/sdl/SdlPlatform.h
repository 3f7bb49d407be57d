#pragma once
// Windowed play: a resizable portrait window with an SDL renderer. Mouse and touch become
// pointer events (the mouse is pointer -1, fingers count from 0), typed text becomes Text
// events, key presses Key events and closing the window a Quit event.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/RendererChoice.h"
#include "engine/core/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// A rectangle on the desktop, in window coordinates.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where a window of `window`'s size and position goes so that it and its title bar
// (`topBorder` pixels above the window's top edge) stay inside `usable`, moved as little as it
// takes; a window larger than the area keeps its title bar and left edge inside it.
ScreenRect KeepTitleBarVisible(ScreenRect window, int topBorder, ScreenRect usable);

// SDL's video start (the display connection and its input method), to be made before the
// process starts a thread of its own, and held while windows are open. The X input method reads
// the compose tables a character at a time, and once a second thread exists every such read
// takes a lock: started after the game's first threads, it took 4-5 ms longer.
// SdlPlatform::Create starts video itself too (on top of this, when it is held).
class SdlVideo {
  public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

  private:
    bool started_ = false;
};

class SdlPlatform : public Platform {
  public:
    // The window's size in pixels, chosen from the usable area (without panels and docks) of
    // the display it opens on.
    using SizeChooser = std::function<std::pair<int, int>(int usableWidth, int usableHeight)>;

    // Null (with a log line) when no window can be opened.
    static std::unique_ptr<SdlPlatform> Create(int width, int height, const std::string& title,
                                               const RendererChoiceOptions& renderer = {});
    // A window of the chosen size centred in the usable area, on the whole screen (desktop
    // fullscreen) when `fullscreen`, drawn with the renderer `renderer` chooses.
    static std::unique_ptr<SdlPlatform> Create(const SizeChooser& size, const std::string& title,
                                               bool fullscreen = false,
                                               const RendererChoiceOptions& renderer = {});
    ~SdlPlatform() override;

    void PumpEvents(std::vector<PlatformEvent>& out) override;
    double RealTimeSeconds() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    bool Headless() const override { return false; }
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() const override;

    Renderer& renderer() { return *renderer_; }
    void Present();
    SDL_Window* window() const { return window_; }
    // Which renderer the window draws with, and why.
    const RendererChoice& rendererChoice() const { return rendererChoice_; }

    // Desktop fullscreen on or off; back in a window, its title bar is kept on the screen.
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // Moves the window so that its title bar is inside the display's usable area.
    void KeepOnScreen();
    // The window's icon: `rgba` holds width x height pixels, bytes R G B A, top row first.
    void SetIcon(const std::uint8_t* rgba, int width, int height);

    // Sees every window event before it becomes a PlatformEvent; returning true keeps the
    // event from the game (a quit is always passed on). Empty: no observer.
    using EventObserver = std::function<bool(const SDL_Event&)>;
    void SetEventObserver(EventObserver observer) { observer_ = std::move(observer); }

  private:
    SdlPlatform() = default;
    int FingerPointer(long long finger, bool release);
    // Window coordinates to renderer pixels (they differ on high-density screens).
    void ToPixels(float& x, float& y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    RendererChoice rendererChoice_;
    std::unique_ptr<Renderer> renderer_;
    std::unordered_map<long long, int> fingers_;
    EventObserver observer_;
};

}  // namespace engine
