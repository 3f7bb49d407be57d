// Where a window goes so that its title bar stays on the screen: a table of windows, title bar
// heights and usable areas (a panel at the top, at the left, a second monitor to the right).
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlPlatform.h"

namespace {

using engine::ScreenRect;

TEST(WindowPlacement, TheTitleBarStaysInsideTheUsableArea) {
    const ScreenRect laptop{0, 27, 1366, 741};  // 1366x768 under a 27-pixel top panel
    const struct {
        const char* what;
        ScreenRect window;
        int titleBar;
        ScreenRect usable;
        int x, y;  // where it goes
    } cases[] = {
        {"centred 540x960 on 1366x768: moved down under the panel",
         {413, -96, 540, 960},
         30,
         laptop,
         413,
         57},
        {"already inside: left alone", {400, 100, 409, 600}, 30, laptop, 400, 100},
        {"title bar just under the panel: left alone", {400, 57, 409, 600}, 30, laptop, 400, 57},
        {"off the bottom: lifted until it fits", {400, 500, 409, 600}, 30, laptop, 400, 168},
        {"off the right edge", {1200, 100, 409, 600}, 30, laptop, 957, 100},
        {"off the left edge", {-300, 100, 409, 600}, 30, laptop, 0, 100},
        {"a panel on the left", {10, 100, 409, 600}, 30, {64, 0, 1856, 1080}, 64, 100},
        {"larger than the area: title bar and left edge kept",
         {-50, -200, 2000, 1200},
         30,
         laptop,
         0,
         57},
        {"title bar size not known: the window's top edge",
         {413, -96, 540, 700},
         0,
         laptop,
         413,
         27},
        {"a second monitor to the right",
         {2100, -40, 540, 960},
         28,
         {1920, 0, 1920, 1080},
         2100,
         28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect placed = engine::KeepTitleBarVisible(c.window, c.titleBar, c.usable);
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.y, c.y);
        EXPECT_EQ(placed.w, c.window.w);
        EXPECT_EQ(placed.h, c.window.h);
    }
}

}  // namespace
