#pragma once
// The Android status bar: its visibility state, colour and dimming, and the system-UI and
// window flags they stand for (the Android platform's published values). A phone applies them
// on its UI thread; this build keeps them for the next frame's look-up (no status bar to draw
// on the desktop). The game does not call it.

#include <cstdint>

namespace ZorviFramework {

class AndroidStatusBar {
  public:
    AndroidStatusBar() = delete;

    enum class States { Unknown, Visible, VisibleOverContent, TranslucentOverContent, Hidden };

    // View.SYSTEM_UI_FLAG_*
    static constexpr std::int32_t SYSTEM_UI_FLAG_LOW_PROFILE = 1;
    static constexpr std::int32_t SYSTEM_UI_FLAG_FULLSCREEN = 4;
    static constexpr std::int32_t SYSTEM_UI_FLAG_LAYOUT_STABLE = 256;
    static constexpr std::int32_t SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 1024;
    // WindowManager.LayoutParams.FLAG_*
    static constexpr std::int32_t FLAG_FULLSCREEN = 0x00000400;
    static constexpr std::int32_t FLAG_FORCE_NOT_FULLSCREEN = 0x00000800;
    static constexpr std::int32_t FLAG_TRANSLUCENT_STATUS = 0x04000000;
    static constexpr std::int32_t FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS =
        static_cast<std::int32_t>(0x80000000u);
    static constexpr std::uint32_t DEFAULT_BACKGROUND_COLOR = 0xFF000000u;

    static States statusBarState();
    static void SetStatusBarState(States state);
    static std::uint32_t statusBarColor();
    static void SetStatusBarColor(std::uint32_t argb);
    static bool dimmed();
    static void SetDimmed(bool dimmed);

    // The flags the current state, colour and dimming stand for.
    static std::int32_t SystemUiVisibility();
    static std::int32_t WindowFlags();
    static std::int32_t WindowFlagsToClear();
};

}  // namespace ZorviFramework
