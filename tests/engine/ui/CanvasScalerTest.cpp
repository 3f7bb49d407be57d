/*
 * Checks how a canvas picks its scale factor and what that does to a canvas on screen. The table
 * of cases calls the static ComputeScaleFactor with a 1080 x 1920 reference, so the arithmetic is
 * tested without a world around it. The tests on UIWorld change the platform's screen size and
 * then tick the engine, since the canvas size, its corners and the rebuild marks are read after
 * that tick.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/CanvasScaler.h"

using engine::CanvasScaler;
using engine::Vector2;

namespace {

struct ScaleCase {
    // Becomes part of the gtest test name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    Vector2 screen;
    float expected;
};

class CanvasScalerMaths : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScalerMaths, ScaleFactorForScreen) {
    const ScaleCase& c = GetParam();
    // The 1.5 is the fixed factor for ConstantPixelSize. The other cases pass it as well and must
    // not be affected by it.
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor(c.mode, {1080, 1920}, c.match,
                                                 c.matchWidthOrHeight, 1.5f, c.screen),
                c.expected, 1e-4f);
}

using M = CanvasScaler::ScreenMatchMode;
constexpr auto kScreen = CanvasScaler::ScaleMode::ScaleWithScreenSize;
// For 1080 x 2400 the ratios are 1 and 1.25: Expand takes the smaller, Shrink the larger.
// MatchHalfway averages the logarithms of 2 and 1, giving the square root of 2. A 0 x 0 screen
// yields 1, not a factor of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScalerMaths,
    ::testing::Values(
        ScaleCase{"ExpandReference", kScreen, M::Expand, 0, {1080, 1920}, 1.0f},
        ScaleCase{"ExpandHalfWindow", kScreen, M::Expand, 0, {540, 960}, 0.5f},
        // Taller than the reference: the width decides, the canvas grows in height.
        ScaleCase{"ExpandTallPhone", kScreen, M::Expand, 0, {1080, 2400}, 1.0f},
        // Wider than the reference: the height decides.
        ScaleCase{"ExpandTablet", kScreen, M::Expand, 0, {1536, 2048}, 2048.0f / 1920.0f},
        ScaleCase{"ShrinkTallPhone", kScreen, M::Shrink, 0, {1080, 2400}, 1.25f},
        ScaleCase{"MatchWidth", kScreen, M::MatchWidthOrHeight, 0, {2160, 1920}, 2.0f},
        ScaleCase{"MatchHeight", kScreen, M::MatchWidthOrHeight, 1, {2160, 1920}, 1.0f},
        // Halfway on the log scale between x2 and x1.
        ScaleCase{"MatchHalfway", kScreen, M::MatchWidthOrHeight, 0.5f, {2160, 1920}, 1.41421f},
        ScaleCase{"ConstantPixelSize",
                  CanvasScaler::ScaleMode::ConstantPixelSize,
                  M::Expand,
                  0,
                  {540, 960},
                  1.5f},
        ScaleCase{"ZeroScreen", kScreen, M::Expand, 0, {0, 0}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class CanvasOnScreen : public uitest::UIWorld {};

TEST_F(CanvasOnScreen, RootCanvasCoversTheScreenInReferenceUnits) {
    struct Screen {
        int w, h;
        Vector2 canvasSize;
    };
    // The canvas size is the screen divided by the factor. For 1536 x 2048 the factor is 2048 /
    // 1920, so the width is 1536 * 1920 / 2048 = 1440.
    for (const Screen s : {Screen{540, 960, {1080, 1920}}, Screen{1080, 2400, {1080, 2400}},
                           Screen{1536, 2048, {1440, 1920}}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        platform->SetScreenSize(s.w, s.h);
        eng->Tick();
        engine::RectTransform* rt = canvas->gameObject()->rectTransform();
        EXPECT_NEAR(rt->rect().width, s.canvasSize.x, 0.5f);
        EXPECT_NEAR(rt->rect().height, s.canvasSize.y, 0.5f);
        const auto corners = rt->GetWorldCorners();
        // World units are screen pixels.
        EXPECT_NEAR(corners[0].x, 0, 0.01f);
        EXPECT_NEAR(corners[0].y, 0, 0.01f);
        EXPECT_NEAR(corners[2].x, s.w, 0.01f);
        EXPECT_NEAR(corners[2].y, s.h, 0.01f);
    }
}

TEST_F(CanvasOnScreen, ChangingScaleMarksGraphicsForRebuild) {
    engine::Image* image = MakeImage("A", 100, 100, 50, 50);
    eng->Tick();
    // Building the mesh clears the dirty mark, so the mark found after the resize must come from
    // the change of scale.
    image->mesh();  // built
    ASSERT_FALSE(image->verticesDirty());
    platform->SetScreenSize(540, 960);
    eng->Tick();
    EXPECT_TRUE(image->verticesDirty());
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
}

}  // namespace
