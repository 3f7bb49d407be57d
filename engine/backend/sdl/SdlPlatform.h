#pragma once
// Windowed play: a resizable portrait window with an SDL renderer. Mouse and touch become
// pointer events (the mouse is pointer -1, fingers count from 0), typed text becomes Text
// events, key presses Key events and closing the window a Quit event.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/RendererChoice.h"
#include "engine/core/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlPlatform : public Platform {
  public:
    // Null (with a log line) when no window can be opened.
    static std::unique_ptr<SdlPlatform> Create(int width, int height, const std::string& title,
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
