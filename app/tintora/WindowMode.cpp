/*
 * Works out the window's opening size, recognises the fullscreen keys and keeps the fullscreen
 * choice as an integer preference.
 */
#include "WindowMode.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "engine/platform/PlayerPrefs.h"

namespace {

constexpr int kDesignWidth = 540, kDesignHeight = 960;
// Room left above the window for its title bar, which the usable area includes.
constexpr int kTitleBarAllowance = 40;
constexpr const char* kFullscreenKey = "window_fullscreen";

}  // namespace

std::pair<int, int> FitPortraitWindow(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {kDesignWidth, kDesignHeight};
    }
    const int room = std::max(1, height - kTitleBarAllowance);
    // Multiplying before dividing lets integer rounding only shrink the window: a 1366x768 area
    // leaves a room of 728, so the width is 409 and the height 727. The outer max keeps a tiny
    // area from giving a zero width.
    const int w = std::max(1, std::min({kDesignWidth, width, room * 9 / 16}));
    return {w, std::max(1, w * 16 / 9)};
}

bool IsFullscreenShortcut(const engine::PlatformEvent& event) {
    if (event.type != engine::PlatformEvent::Type::Key) {
        return false;
    }
    return event.key == SDLK_F11 ||
           (event.alt && (event.key == SDLK_RETURN || event.key == SDLK_KP_ENTER));
}

bool FullscreenPreferred() {
    // A missing key or a value other than 1 means a window.
    return engine::PlayerPrefs::GetInt(kFullscreenKey, 0) == 1;
}

void SetFullscreenPreferred(bool on) {
    engine::PlayerPrefs::SetInt(kFullscreenKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
}
