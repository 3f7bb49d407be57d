#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/BackendLog.h"

namespace engine {

std::unique_ptr<SdlPlatform> SdlPlatform::Create(int width, int height, const std::string& title,
                                                 const RendererChoiceOptions& renderer) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        backend_log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // A software renderer shows its frames through the window's own pixels (X11 shared
    // memory) rather than through an emulated graphics driver, which costs several times more
    // per frame at phone sizes. Only the software renderer uses the window's pixels.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    platform->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
        std::max(1, height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (platform->window_ == nullptr) {
        backend_log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    RendererChoice choice = CreateWindowRenderer(platform->window_, renderer);
    if (choice.renderer == nullptr) {
        backend_log::Error("cannot create a renderer: " + choice.reason);
        return nullptr;
    }
    backend_log::Info("window renderer: " + choice.reason);
    platform->sdlRenderer_ = choice.renderer;
    platform->rendererChoice_ = std::move(choice);
    platform->renderer_ = std::make_unique<Renderer>(platform->sdlRenderer_);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_StartTextInput();
    return platform;
}

SdlPlatform::~SdlPlatform() {
    renderer_.reset();
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::ToPixels(float& x, float& y) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    if (ww > 0 && wh > 0) {
        x *= static_cast<float>(pw) / static_cast<float>(ww);
        y *= static_cast<float>(ph) / static_cast<float>(wh);
    }
}

int SdlPlatform::FingerPointer(long long finger, bool release) {
    auto it = fingers_.find(finger);
    int id = 0;
    if (it != fingers_.end()) {
        id = it->second;
    } else {
        // The lowest number no finger on the screen uses.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& f) { return f.second == id; })) {
            ++id;
        }
        fingers_[finger] = id;
    }
    if (release) {
        fingers_.erase(finger);
    }
    return id;
}

void SdlPlatform::PumpEvents(std::vector<PlatformEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (observer_ && observer_(e) && e.type != SDL_QUIT) {
            continue;
        }
        PlatformEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = PlatformEvent::Type::Quit;
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                    break;
                }
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::PointerDown
                                                        : PlatformEvent::Type::PointerUp;
                ev.pointerId = -1;
                ev.x = static_cast<float>(e.button.x);
                ev.y = static_cast<float>(e.button.y);
                ToPixels(ev.x, ev.y);
                out.push_back(ev);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                ev.type = PlatformEvent::Type::PointerMove;
                ev.pointerId = -1;
                ev.x = static_cast<float>(e.motion.x);
                ev.y = static_cast<float>(e.motion.y);
                ToPixels(ev.x, ev.y);
                out.push_back(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                ev.type = e.type == SDL_FINGERDOWN ? PlatformEvent::Type::PointerDown
                          : e.type == SDL_FINGERUP ? PlatformEvent::Type::PointerUp
                                                   : PlatformEvent::Type::PointerMove;
                ev.pointerId = FingerPointer(static_cast<long long>(e.tfinger.fingerId),
                                             e.type == SDL_FINGERUP);
                ev.x = e.tfinger.x * static_cast<float>(ScreenWidth());
                ev.y = e.tfinger.y * static_cast<float>(ScreenHeight());
                out.push_back(ev);
                break;
            }
            case SDL_TEXTINPUT:
                ev.type = PlatformEvent::Type::Text;
                ev.text = e.text.text;
                out.push_back(ev);
                break;
            case SDL_KEYDOWN:
                ev.type = PlatformEvent::Type::Key;
                ev.key = static_cast<int>(e.key.keysym.sym);
                out.push_back(ev);
                break;
            default:
                break;
        }
    }
}

double SdlPlatform::RealTimeSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

int SdlPlatform::ScreenWidth() const {
    return renderer_ ? renderer_->OutputWidth() : 0;
}
int SdlPlatform::ScreenHeight() const {
    return renderer_ ? renderer_->OutputHeight() : 0;
}

void SdlPlatform::Present() {
    SDL_RenderPresent(sdlRenderer_);
}

}  // namespace engine

namespace engine {

void SdlPlatform::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        backend_log::Warning(std::string("clipboard: ") + SDL_GetError());
    }
}

std::string SdlPlatform::ClipboardText() const {
    std::string text;
    if (char* raw = SDL_GetClipboardText()) {
        text = raw;
        SDL_free(raw);
    }
    return text;
}

}  // namespace engine
