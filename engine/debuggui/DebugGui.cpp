/*
 * Keeps a Dear ImGui context of its own as an engine system and draws contributed windows over the
 * game. SDL events come in through the window observer, BuildFrame turns the draw callbacks into
 * draw data at most once per engine frame while the overlay stays shown, and RenderTo replays that
 * data on the window's renderer or on another one. ImGui's current context is global state, so the
 * entry points that use ImGui select this one first. Fonts wait for the first built frame and the
 * SDL backend for the first time the overlay is visible with a window attached.
 */
#include "engine/debuggui/DebugGui.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/backend/FontLibrary.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/debuggui/ImGuiSdlRenderer.h"
#include "engine/platform/Debug.h"
#include "engine/script/ScriptRegistry.h"
#include "engine/ui/UIRenderSystem.h"

namespace engine {

namespace {

// The installed file of a font family, or "" when fontconfig knows none.
std::string FontFile(const char* family) {
    return FontLibrary::Instance().FindFontFile(family, false).value_or("");
}

// The overlay's texts are partly Chinese: DejaVu Sans with Droid Sans Fallback's common
// simplified characters merged in, rasterised at twice the size and shown at half scale so
// windows that scale their font up stay sharp. ImGui's own font when neither is installed.
constexpr float kFontPixels = 26.0f;

}  // namespace

// Puts back the context that was current before, so creating the overlay does not redirect other
// ImGui code. With no earlier context the new one stays current.
DebugGui::DebugGui(Engine& engine) : engine_(engine), toggleKey_(SDLK_F1) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window places are not written beside the executable
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous != nullptr ? previous : context_);
}

// The order matters: the observer goes first because its callback holds this object, then the
// renderer and the SDL backend are released while their context is still alive and current, and
// the context goes last. An attached window has to outlive the overlay, since it is used here.
DebugGui::~DebugGui() {
    if (window_ != nullptr) {
        window_->SetEventObserver(nullptr);
    }
    MakeCurrent();
    windowRenderer_.reset();
    if (backendStarted_) {
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

DebugGui* DebugGui::Install(Engine& engine, UIRenderSystem* ui, SdlPlatform* window) {
    auto* gui = static_cast<DebugGui*>(engine.AddSystem(std::make_unique<DebugGui>(engine)));
    if (window != nullptr && ui != nullptr) {
        gui->AttachWindow(*window);
        // The callback keeps plain pointers to the overlay and the window, so both must live as
        // long as it can be called. Present comes last so that the overlay is part of the picture
        // shown.
        ui->SetOutput(&window->renderer(), [gui, window] {
            gui->BuildFrame();
            gui->RenderTo(window->renderer());
            window->Present();
        });
    }
    // Read after the window is attached, so that showing the overlay here can start the backend at
    // once. A set value other than "1" hides it; an unset variable changes nothing.
    if (const char* env = std::getenv("TINTORA_DEBUG_GUI")) {
        gui->SetVisible(std::string_view(env) == "1");
    }
    if (auto* registry = ScriptRegistry::Current()) {
        // Looked up on use: the registry may outlive this engine.
        registry->AddState("debug_gui", [] {
            const DebugGui* g = Find();
            return ScriptRegistry::Json(g != nullptr && g->visible());
        });
        registry->AddCommand("debug_gui", "debug_gui on|off|toggle",
                             [](const std::vector<std::string>& args, std::string& error) {
                                 DebugGui* g = Find();
                                 if (g == nullptr) {
                                     error = "debug_gui: no debug overlay is installed";
                                     return false;
                                 }
                                 if (args.size() != 1 ||
                                     (args[0] != "on" && args[0] != "off" && args[0] != "toggle")) {
                                     error = "usage: debug_gui on|off|toggle";
                                     return false;
                                 }
                                 if (args[0] == "toggle") {
                                     g->Toggle();
                                 } else {
                                     g->SetVisible(args[0] == "on");
                                 }
                                 return true;
                             });
    }
    return gui;
}

DebugGui* DebugGui::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->GetSystem<DebugGui>() : nullptr;
}

void DebugGui::MakeCurrent() const {
    ImGui::SetCurrentContext(context_);
}

void DebugGui::AddWindow(Owner owner, DrawFn draw) {
    if (!draw) {
        return;
    }
    windows_.push_back(Window{owner, std::move(draw)});
}

// Drops every window of this owner. During drawing the entries are just marked, because erasing
// would shift the indices BuildFrame is walking and could destroy the callback that is running;
// BuildFrame skips marked entries and erases them after its loop.
void DebugGui::Remove(Owner owner) {
    for (Window& w : windows_) {
        if (w.owner == owner) {
            w.removed = true;
        }
    }
    if (!drawing_) {
        std::erase_if(windows_, [](const Window& w) { return w.removed; });
    }
}

std::size_t DebugGui::windowCount() const {
    return static_cast<std::size_t>(std::count_if(windows_.begin(), windows_.end(),
                                                  [](const Window& w) { return !w.removed; }));
}

void DebugGui::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    // A frame built before the switch must not be drawn after it. Clearing the flag also lets
    // BuildFrame run again within the same engine frame.
    hasFrame_ = false;
    if (visible_) {
        StartBackend();
        ReleaseInput();
    }
}

// Keys released while the overlay was hidden never reached ImGui.
void DebugGui::ReleaseInput() {
    MakeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

// Builds the atlas once, and must run before ImGui::NewFrame, which needs a built atlas. The
// caller has to make the context current.
void DebugGui::EnsureFonts() {
    ImGuiIO& io = ImGui::GetIO();
    if (io.Fonts->IsBuilt()) {
        return;
    }
    const std::string latin = FontFile("DejaVu Sans");
    const std::string chinese = FontFile("Droid Sans Fallback");
    ImFont* font = nullptr;
    if (!latin.empty()) {
        font = io.Fonts->AddFontFromFileTTF(latin.c_str(), kFontPixels);
    }
    // Merge mode adds glyphs to the font loaded just before, so the Chinese file is used only when
    // the Latin one loaded.
    if (font != nullptr && !chinese.empty()) {
        ImFontConfig merge;
        merge.MergeMode = true;
        io.Fonts->AddFontFromFileTTF(chinese.c_str(), kFontPixels, &merge,
                                     io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    }
    if (font != nullptr) {
        // 26 pixels at half scale are shown as 13.
        io.FontGlobalScale = 0.5f;
    } else {
        Debug::LogWarning("debug overlay: DejaVu Sans not found, using ImGui's own font");
        io.Fonts->AddFontDefault();
    }
    io.Fonts->Build();
    // The atlas carries a shared id instead of a real texture, so the same draw data works on
    // different renderers, which each hold their own copy.
    io.Fonts->SetTexID(ImGuiSdlRenderer::FontAtlasId());
}

// The first window with a real SDL window wins; later calls are ignored. If the overlay was shown
// before a window existed, the backend is started here instead of in SetVisible.
void DebugGui::AttachWindow(SdlPlatform& window) {
    if (window_ != nullptr || window.window() == nullptr) {
        return;
    }
    window_ = &window;
    window.SetEventObserver([this](const SDL_Event& e) { return ObserveWindowEvent(e); });
    if (visible_) {
        StartBackend();
    }
}

// Can be called repeatedly: after a success it returns true at once, and after a failure it
// returns false without trying or logging again.
bool DebugGui::StartBackend() {
    if (window_ == nullptr || backendStarted_ || backendFailed_) {
        return backendStarted_;
    }
    MakeCurrent();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window_->window())) {
        Debug::LogError("debug overlay: cannot attach to the window");
        backendFailed_ = true;
        return false;
    }
    backendStarted_ = true;
    return true;
}

// Feeds ImGui first, then decides whether the game loses the event. The capture flags were worked
// out by ImGui's last NewFrame, so the answer follows the layout of the previous frame. Window,
// quit and other event types always go on to the game.
bool DebugGui::ObserveWindowEvent(const SDL_Event& event) {
    if (!visible_ || !backendStarted_) {
        return false;
    }
    MakeCurrent();
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The toggle key is passed on even while ImGui has the keyboard; otherwise OnInput
            // would not see it and the overlay could not be closed with it.
            return event.key.keysym.sym != toggleKey_ && io.WantCaptureKeyboard;
        case SDL_TEXTINPUT:
            return io.WantTextInput;
        default:
            return false;
    }
}

void DebugGui::OnInput(const std::vector<PlatformEvent>& events) {
    for (const PlatformEvent& e : events) {
        if (e.type == PlatformEvent::Type::Key && e.key == toggleKey_) {
            Toggle();
        }
    }
}

void DebugGui::OnRender() {
    BuildFrame();
}

// Both OnRender and the window's output callback may call this in one frame; the second call finds
// builtFrame_ equal to the frame count and returns. The drawing_ test stops a draw callback from
// starting a nested ImGui frame.
void DebugGui::BuildFrame() {
    const long frame = Time::frameCount();
    if (!visible_ || drawing_ || (hasFrame_ && builtFrame_ == frame)) {
        return;
    }
    MakeCurrent();
    EnsureFonts();
    ImGuiIO& io = ImGui::GetIO();
    if (backendStarted_) {
        ImGui_ImplSDL2_NewFrame();
        // ImGui lays out in window coordinates (those of its mouse); the renderer may have
        // more pixels on a high-density screen.
        const Renderer& r = window_->renderer();
        // A window of 1280 units on a 2560 pixel output gives a scale of 2. A minimised window
        // reports size 0, which must not be divided by.
        if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
            io.DisplayFramebufferScale =
                ImVec2(static_cast<float>(r.OutputWidth()) / io.DisplaySize.x,
                       static_cast<float>(r.OutputHeight()) / io.DisplaySize.y);
        }
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(engine_.platform().ScreenWidth()),
                                static_cast<float>(engine_.platform().ScreenHeight()));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        const float dt = Time::unscaledDeltaTime();
        // ImGui requires a positive time step, so a zero one becomes a sixtieth of a second.
        // Unscaled time keeps the overlay responsive while the game is paused.
        io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    drawing_ = true;
    const std::size_t count = windows_.size();  // windows added while drawing start next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (!windows_[i].removed) {
            windows_[i].draw();
        }
    }
    drawing_ = false;
    std::erase_if(windows_, [](const Window& w) { return w.removed; });
    ImGui::Render();
    hasFrame_ = true;
    builtFrame_ = frame;
    ++framesBuilt_;
}

// Uses the draw data of the last ImGui::Render, which stays valid until the next NewFrame. The
// window's renderer gets a cached ImGuiSdlRenderer, made on first use.
void DebugGui::RenderTo(Renderer& renderer) {
    if (!visible_ || !hasFrame_) {
        return;
    }
    MakeCurrent();
    const ImDrawData* data = ImGui::GetDrawData();
    if (window_ != nullptr && renderer.sdl() == window_->renderer().sdl()) {
        if (!windowRenderer_) {
            windowRenderer_ = std::make_unique<ImGuiSdlRenderer>(renderer.sdl());
        }
        windowRenderer_->Render(data);
        return;
    }
    // Screenshot targets come and go: a fresh upload of the font atlas for each picture.
    ImGuiSdlRenderer once(renderer.sdl());
    once.Render(data);
}

}  // namespace engine
