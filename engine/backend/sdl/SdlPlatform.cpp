/*
 * Runs the engine in an SDL window: it opens the window and its renderer, turns SDL's events into
 * PlatformEvents, and handles fullscreen, icon and clipboard. Create() starts the video subsystem,
 * then makes window, SDL renderer and engine Renderer in turn; the destructor undoes them
 * backwards. Pointer positions are reported in output pixels, not window units, so they match
 * ScreenWidth() and ScreenHeight(). After opening windowed or leaving fullscreen, the window is
 * moved to keep its title bar reachable.
 */
#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/BackendLog.h"

namespace engine {

// The upper limits are applied first and the lower ones last, so top and left win when the window
// is too large. With a usable area 1080 high from y = 0, a window 1200 high at y = 50 and a border
// of 30, y becomes min(50, -120) = -120, then max(-120, 30) = 30.
ScreenRect KeepTitleBarVisible(ScreenRect window, int topBorder, ScreenRect usable) {
    // Inside the area where it fits; past the bottom or right edge only when it is larger,
    // never past the top (the title bar) or the left edge.
    window.y = std::min(window.y, usable.y + usable.h - window.h);
    window.x = std::min(window.x, usable.x + usable.w - window.w);
    window.y = std::max(window.y, usable.y + topBorder);
    window.x = std::max(window.x, usable.x);
    return window;
}

namespace {

// The usable area of the display that holds `window` (display 0 before there is a window).
ScreenRect UsableArea(SDL_Window* window) {
    // SDL answers a negative index on error; that falls back to display 0.
    const int display = window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
        // A width of 0 means "not known", which both callers test before using the area.
        return {};
    }
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

// SDL counts subsystem starts, so this can overlap with a platform's own start. `started_` makes
// sure that only a successful start is paired with a quit.
SdlVideo::SdlVideo() : started_(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}

SdlVideo::~SdlVideo() {
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(int width, int height, const std::string& title,
                                                 const RendererChoiceOptions& renderer) {
    // A chooser that ignores the usable area, so the window opens at the requested size even if
    // the display is smaller.
    return Create(
        [width, height](int, int) {
            return std::pair{width, height};
        },
        title, false, renderer);
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SizeChooser& size, const std::string& title,
                                                 bool fullscreen,
                                                 const RendererChoiceOptions& renderer) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        backend_log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // A software renderer shows its frames through the window's own pixels (X11 shared
    // memory) rather than through an emulated graphics driver, which costs several times more
    // per frame at phone sizes. Only the software renderer uses the window's pixels.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // From here on an early return destroys `platform`, whose destructor releases what was made so
    // far and quits the subsystem. The failed start above returns before this, so it is not
    // matched by a quit.
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    const ScreenRect usable = UsableArea(nullptr);
    // The chooser receives 0, 0 when the usable area is not known, and must cope with that.
    auto [width, height] = size(usable.w, usable.h);
    width = std::max(1, width);
    height = std::max(1, height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Centred in the usable area rather than the whole display: a width of 600 in 1920 usable from
    // x = 0 gives x = 660. SDL's own centring remains when the area is unknown.
    if (usable.w > 0) {
        x = usable.x + (usable.w - width) / 2;
        y = usable.y + (usable.h - height) / 2;
    }
    platform->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                             (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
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
    // Stops SDL from making mouse events out of touches; otherwise one tap would arrive as both a
    // finger and a mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL sends SDL_TEXTINPUT only while text input is on; the Text events in PumpEvents depend on
    // it.
    SDL_StartTextInput();
    if (!fullscreen) {
        platform->KeepOnScreen();
    }
    return platform;
}

SdlPlatform::~SdlPlatform() {
    // The engine's Renderer goes first because it works on the SDL renderer, which in turn belongs
    // to the window. The null checks cover a Create() that stopped halfway.
    renderer_.reset();
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// On a high-DPI display the window is measured in units larger than a pixel: with a window 400
// wide and an output 800 wide, x = 100 becomes 200. A window size of 0 leaves the position as it
// was, avoiding a division by zero.
void SdlPlatform::ToPixels(float& x, float& y) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    if (ww > 0 && wh > 0) {
        x *= static_cast<float>(pw) / static_cast<float>(ww);
        y *= static_cast<float>(ph) / static_cast<float>(wh);
    }
}

// Maps SDL's arbitrary finger ids to small numbers that are reused. With fingers 0 and 1 down,
// lifting 0 frees it, and the next finger gets 0 while the other keeps 1.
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
    // Erased only after `id` is read, so the release carries the same number as the press. A
    // release for an unknown finger gets a free number and leaves no entry behind.
    if (release) {
        fingers_.erase(finger);
    }
    return id;
}

// Appends to `out` without clearing it, and empties SDL's queue in one call.
void SdlPlatform::PumpEvents(std::vector<PlatformEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // The observer sees each event first and swallows it by returning true. Quit is passed on
        // regardless, so an observer cannot keep the program from closing.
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
                // The mouse is pointer -1, which cannot collide with finger numbers, as those
                // start at 0.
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
                // Sent whether or not a button is held, so a move does not imply an earlier
                // PointerDown.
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
                // SDL gives finger positions as fractions of the window, so they are scaled by the
                // output size directly instead of through ToPixels: 0.5 on an output 800 wide is
                // 400.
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
                // SDL repeats SDL_KEYDOWN while a key is held, so one press can give several Key
                // events. Key releases are not reported.
                ev.type = PlatformEvent::Type::Key;
                ev.key = static_cast<int>(e.key.keysym.sym);
                ev.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                out.push_back(ev);
                break;
            default:
                break;
        }
    }
}

double SdlPlatform::RealTimeSeconds() const {
    // The counter starts at an arbitrary point; only differences between two readings mean
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

int SdlPlatform::ScreenWidth() const {
    return renderer_ ? renderer_->OutputWidth() : 0;
}
int SdlPlatform::ScreenHeight() const {
    return renderer_ ? renderer_->OutputHeight() : 0;
}

void SdlPlatform::SetFullscreen(bool on) {
    // The desktop kind of fullscreen covers the display at its current resolution instead of
    // switching the video mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        backend_log::Warning(std::string("cannot change to or from fullscreen: ") + SDL_GetError());
        return;
    }
    if (!on) {
        KeepOnScreen();
    }
}

bool SdlPlatform::fullscreen() const {
    // This flag is made of several bits and shares one with exclusive fullscreen, so the whole
    // mask is compared rather than tested for nonzero.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlPlatform::KeepOnScreen() {
    const ScreenRect usable = UsableArea(window_);
    // With the area unknown there is nothing to fit into, and a fullscreen window must not be
    // moved.
    if (usable.w <= 0 || fullscreen()) {
        return;
    }
    ScreenRect at;
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    SDL_GetWindowSize(window_, &at.w, &at.h);
    int top = 0;
    if (SDL_GetWindowBordersSize(window_, &top, nullptr, nullptr, nullptr) != 0) {
        top = 0;  // not known (yet): the window's own top edge stays on the screen
    }
    const ScreenRect moved = KeepTitleBarVisible(at, top, usable);
    // Leaves a window that already fits untouched.
    if (moved.x != at.x || moved.y != at.y) {
        SDL_SetWindowPosition(window_, moved.x, moved.y);
    }
}

void SdlPlatform::SetIcon(const std::uint8_t* rgba, int width, int height) {
    // The surface borrows `rgba` without copying it, so the buffer must hold width * height * 4
    // bytes in rows without padding. Freeing the surface does not free the buffer.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) {
        backend_log::Warning(std::string("cannot set the window icon: ") + SDL_GetError());
        return;
    }
    // SDL keeps its own copy of the icon, so both the surface and the caller's pixels may go
    // afterwards.
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlPlatform::Present() {
    // May wait for the display's refresh, as the accelerated renderer is created with vsync.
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
    // SDL allocates the returned text, so it is copied and then released with SDL_free; a null
    // result gives an empty string.
    if (char* raw = SDL_GetClipboardText()) {
        text = raw;
        SDL_free(raw);
    }
    return text;
}

}  // namespace engine
