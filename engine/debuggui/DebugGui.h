#pragma once
// The developer's overlay: a Dear ImGui context drawn on top of the game's canvases. Components
// contribute windows with AddWindow(owner, draw) (immediate-mode drawing, called once per frame
// while the overlay is shown) and take them back with Remove(owner), e.g. from OnDestroy.
//
// Off by default. Shown and hidden with the toggle key (F1), SetVisible/Toggle, the runner
// command "debug_gui on|off|toggle" (state key "debug_gui") or TINTORA_DEBUG_GUI=1 at start.
// While hidden it costs nothing: no ImGui frame is made and window events are passed straight
// to the game.
//
// Windowed play (AttachWindow): window events are fed to ImGui, and a click, key or text that
// ImGui wants is kept from the game; the overlay is drawn just before the frame is presented.
// Headless: the frame is built in OnRender and drawn into screenshots by RenderTo.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"

struct ImGuiContext;
union SDL_Event;

namespace engine {

class Engine;
class ImGuiSdlRenderer;
class Renderer;
class SdlPlatform;
class UIRenderSystem;

class DebugGui : public FrameSystem {
  public:
    using Owner = const void*;
    using DrawFn = std::function<void()>;

    explicit DebugGui(Engine& engine);
    ~DebugGui() override;
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    // Adds the overlay to `engine` after `ui` (so it draws on top) and, with a window, hooks it
    // into the window's input and presentation. Registers the runner command and state when a
    // runner's registry is current. Returns the engine-owned overlay.
    static DebugGui* Install(Engine& engine, UIRenderSystem* ui, SdlPlatform* window);
    // The current engine's overlay, or null.
    static DebugGui* Find();

    // An owner may add several windows; they are drawn in the order added.
    void AddWindow(Owner owner, DrawFn draw);
    void Remove(Owner owner);
    std::size_t windowCount() const;

    bool visible() const { return visible_; }
    void SetVisible(bool visible);
    void Toggle() { SetVisible(!visible_); }
    // The key code (SDL keycode, as in PlatformEvent::key) that shows and hides the overlay.
    int toggleKey() const { return toggleKey_; }
    void SetToggleKey(int key) { toggleKey_ = key; }

    ImGuiContext* context() const { return context_; }

    // Windowed play: ImGui reads the window's events and draws on its renderer. ImGui's SDL
    // backend (its cursors and clipboard) starts the first time the overlay is shown.
    void AttachWindow(SdlPlatform& window);
    // The window observer: feeds ImGui and says whether the game must not see the event.
    bool ObserveWindowEvent(const SDL_Event& event);

    void OnInput(const std::vector<PlatformEvent>& events) override;
    void OnRender() override;

    // Makes this frame's overlay if it is shown and not made yet (runs the windows once).
    void BuildFrame();
    // Draws the frame last built on `renderer` (on top of what it holds); nothing when hidden.
    void RenderTo(Renderer& renderer);
    // Frames built so far (each ran every window once).
    std::uint64_t framesBuilt() const { return framesBuilt_; }

  private:
    struct Window {
        Owner owner;
        DrawFn draw;
        bool removed = false;
    };
    void MakeCurrent() const;
    void ReleaseInput();
    // Starts ImGui's SDL backend for the attached window (once); false when it cannot.
    bool StartBackend();
    void EnsureFonts();

    Engine& engine_;
    ImGuiContext* context_ = nullptr;
    std::deque<Window> windows_;  // a window added while drawing keeps the others in place
    bool visible_ = false;
    bool drawing_ = false;
    int toggleKey_;
    SdlPlatform* window_ = nullptr;
    bool backendStarted_ = false;  // ImGui's SDL backend, for window_
    bool backendFailed_ = false;   // ... could not start (logged once)
    std::unique_ptr<ImGuiSdlRenderer> windowRenderer_;
    std::uint64_t framesBuilt_ = 0;
    long builtFrame_ = -1;  // frame count of the frame last built
    bool hasFrame_ = false;
};

}  // namespace engine
