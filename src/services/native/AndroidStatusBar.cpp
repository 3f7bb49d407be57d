/*
 * Keeps one process-wide status bar setting and turns it into Android flag words on request. The
 * setters store values without applying them; SystemUiVisibility, WindowFlags and
 * WindowFlagsToClear compute from the stored values at each call. Colour takes no part in the
 * flags and has to be read separately.
 */
#include "services/native/AndroidStatusBar.h"

namespace ZorviFramework {

namespace {

struct BarState {
    AndroidStatusBar::States state = AndroidStatusBar::States::Unknown;
    std::uint32_t color = AndroidStatusBar::DEFAULT_BACKGROUND_COLOR;
    bool dimmed = false;
};

BarState& Bar() {
    static BarState bar;
    return bar;
}

}  // namespace

AndroidStatusBar::States AndroidStatusBar::statusBarState() {
    return Bar().state;
}
void AndroidStatusBar::SetStatusBarState(States state) {
    Bar().state = state;
}
std::uint32_t AndroidStatusBar::statusBarColor() {
    return Bar().color;
}
void AndroidStatusBar::SetStatusBarColor(std::uint32_t argb) {
    Bar().color = argb;
}
bool AndroidStatusBar::dimmed() {
    return Bar().dimmed;
}
void AndroidStatusBar::SetDimmed(bool dimmed) {
    Bar().dimmed = dimmed;
}

// Dimming is added independently of the state: VisibleOverContent gives 1024 | 256 = 1280, and
// 1281 when dimmed.
std::int32_t AndroidStatusBar::SystemUiVisibility() {
    std::int32_t flags = Bar().dimmed ? SYSTEM_UI_FLAG_LOW_PROFILE : 0;
    switch (Bar().state) {
        case States::VisibleOverContent:
        case States::TranslucentOverContent:
            flags |= SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN | SYSTEM_UI_FLAG_LAYOUT_STABLE;
            break;
        case States::Hidden:
            flags |= SYSTEM_UI_FLAG_FULLSCREEN | SYSTEM_UI_FLAG_LAYOUT_STABLE;
            break;
        case States::Unknown:
        case States::Visible:
            break;
    }
    return flags;
}

std::int32_t AndroidStatusBar::WindowFlags() {
    switch (Bar().state) {
        case States::Visible:
        case States::VisibleOverContent:
            return FLAG_FORCE_NOT_FULLSCREEN | FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS;
        case States::TranslucentOverContent:
            return FLAG_FORCE_NOT_FULLSCREEN | FLAG_TRANSLUCENT_STATUS;
        case States::Hidden:
            return FLAG_FULLSCREEN;
        // Unknown asks for no window flag, so WindowFlagsToClear then returns all four.
        case States::Unknown:
            break;
    }
    return 0;
}

// Gives the managed flags that WindowFlags does not set, so the two results never overlap. Visible
// sets 0x80000800 and clears 0x04000400; window flags outside these four appear in neither.
std::int32_t AndroidStatusBar::WindowFlagsToClear() {
    return (FLAG_FULLSCREEN | FLAG_FORCE_NOT_FULLSCREEN | FLAG_TRANSLUCENT_STATUS |
            FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS) &
           ~WindowFlags();
}

}  // namespace ZorviFramework
