#pragma once
// How the game's window opens and changes: portrait 9:16 as large as the display's usable area
// holds (at most the 540x960 the game is laid out for), the whole screen on F11 or Alt+Enter,
// and that choice kept in the preferences for the next start.
#include <utility>

#include "engine/core/Platform.h"

// The window size for a usable area of `width` x `height` (0: not known).
std::pair<int, int> FitPortraitWindow(int width, int height);

// F11, or Enter (either one) with Alt held.
bool IsFullscreenShortcut(const engine::PlatformEvent& event);

// The fullscreen choice in the preferences ("window_fullscreen", 0 or 1).
bool FullscreenPreferred();
void SetFullscreenPreferred(bool on);
