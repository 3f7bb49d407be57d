/*
 * Checks colour distance and colour-blindness simulation first on known values, then on the
 * palette the game ships. The early tests pin DeltaE2000, ToLab, Difference and Simulate to
 * reference numbers and ratios, and one test holds SpreadColours to its drift limit and to its
 * seed. The ShippedPalette tests build on those functions: SetUp loads the palette afresh for each
 * test and splits off the liquids, which are then measured against each other, against the
 * backgrounds and by lightness. A change to the shipped palette can therefore fail here with no
 * change to the code.
 */
#include "levelgen/ColourVision.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "levelgen/LevelSet.h"
#include "levelgen/Palette.h"

namespace levelgen {
namespace {

struct DeltaCase {
    Lab x, y;
    double expected;
};

// Reference pairs published with the CIEDE2000 formula (Sharma, Wu and Dalal, 2005); they
// cover the hue wrap-around, the neutral axis and large differences.
class DeltaE2000Reference : public testing::TestWithParam<DeltaCase> {};

TEST_P(DeltaE2000Reference, MatchesThePublishedValue) {
    const DeltaCase& c = GetParam();
    // The expected values carry four decimals, so the tolerance is one unit in the last of them.
    EXPECT_NEAR(DeltaE2000(c.x, c.y), c.expected, 1e-4);
    EXPECT_NEAR(DeltaE2000(c.y, c.x), c.expected, 1e-4) << "symmetric";
}

INSTANTIATE_TEST_SUITE_P(
    ColourVision, DeltaE2000Reference,
    testing::Values(DeltaCase{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
                    DeltaCase{{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
                    DeltaCase{{50, 0, 0}, {50, -1, 2}, 2.3669},
                    DeltaCase{{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
                    DeltaCase{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
                    DeltaCase{{50, 2.5, 0}, {61, -5, 29}, 22.8977},
                    DeltaCase{{50, 2.5, 0}, {56, -27, -3}, 31.9030},
                    DeltaCase{{50, 2.5, 0}, {58, 24, 15}, 19.4535},
                    DeltaCase{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}));

TEST(ColourVision, LabOfKnownColours) {
    // White must land on the top of the neutral axis, L 100 with a and b at 0. This fails if the
    // white point used for the conversion does not match that of sRGB.
    const Lab white = ToLab(FromHex(0xFFFFFF));
    EXPECT_NEAR(white.L, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
    const Lab red = ToLab(FromHex(0xFF0000));
    EXPECT_NEAR(red.L, 53.24, 0.05);
    EXPECT_NEAR(red.a, 80.09, 0.1);
    EXPECT_NEAR(red.b, 67.20, 0.1);
}

TEST(ColourVision, RedAndGreenMergeForRedGreenDichromats) {
    // A red and a green of similar lightness that anyone else tells apart easily.
    const Rgba red = FromHex(0xD62728), green = FromHex(0x2CA02C);
    // The limits below are relative to this distance, so they test how much contrast is lost and
    // not an absolute value. If it were 60, a deuteranope would have to see less than 20 and a
    // protanope less than 30.
    const double normal = Difference(red, green, Vision::Normal);
    EXPECT_GT(normal, 40);
    EXPECT_LT(Difference(red, green, Vision::Deuteranopia), normal / 3);
    EXPECT_LT(Difference(red, green, Vision::Protanopia), normal / 2);
    // Blue against yellow stays apart for both.
    const Rgba blue = FromHex(0x1F4FFF), yellow = FromHex(0xFFE040);
    for (Vision v : kVisions) {
        EXPECT_GT(Difference(blue, yellow, v), 50) << VisionName(v);
    }
    // Greys are left alone.
    const Rgba grey = FromHex(0x808080);
    for (Vision v : kVisions) {
        // The grey is simulated once and then compared under normal vision, so the result is the
        // shift caused by the simulation alone.
        EXPECT_LT(Difference(grey, Simulate(grey, v), Vision::Normal), 0.5) << VisionName(v);
    }
}

TEST(ColourVision, SpreadingPushesCloseColoursApartWithinTheirDrift) {
    const std::vector<Rgba> anchors = {FromHex(0xD62728), FromHex(0x2CA02C), FromHex(0x1F4FFF)};
    const std::vector<Rgba> backgrounds = Backgrounds();
    // The 12 is the drift each colour may make from its anchor, measured as Difference under
    // normal vision and checked in the loop below. The last argument is the seed.
    const std::vector<Rgba> spread = SpreadColours(anchors, backgrounds, 12, 3000, 5);
    ASSERT_EQ(spread.size(), anchors.size());
    EXPECT_GT(Separation(spread, backgrounds), Separation(anchors, backgrounds) + 5);
    for (size_t i = 0; i < anchors.size(); ++i) {
        // The small slack absorbs floating-point rounding for a colour that ends up exactly on the
        // limit.
        EXPECT_LE(Difference(spread[i], anchors[i], Vision::Normal), 12.0 + 1e-9);
    }
    EXPECT_EQ(SpreadColours(anchors, backgrounds, 12, 3000, 5), spread)
        << "same seed, same colours";
}

// The palette the game ships must stay readable for red-green colour-blind players.
class ShippedPalette : public testing::Test {
  protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can index
    // palette[0] without checking it again. The order matters too: the optional is checked before
    // it is dereferenced, and the palette before begin() + 1 is formed.
    void SetUp() override {
        std::vector<Problem> problems;
        auto loaded = LoadPalette(TINTORA_RESOURCES_DIR, problems);
        ASSERT_TRUE(loaded.has_value()) << (problems.empty() ? "" : problems[0].toString());
        palette = *loaded;
        ASSERT_FALSE(palette.empty());
        liquids.assign(palette.begin() + 1, palette.end());
    }
    std::vector<Rgba> palette;
    // The palette without its entry 0, so liquids[i] has the colour id i + 1 in level files.
    std::vector<Rgba> liquids;
};

TEST_F(ShippedPalette, HasTwelveLiquidsAfterATransparentEmptyColour) {
    // Twelve is a minimum; a larger palette passes as well.
    EXPECT_GE(liquids.size(), 12u);
    EXPECT_EQ(palette[0].a, 0.0);
    for (const Rgba& c : liquids) {
        EXPECT_EQ(c.a, 1.0) << ToHex(c);
    }
}

TEST_F(ShippedPalette, EveryPairStaysApartForNormalDeuteranAndProtanVision) {
    constexpr double kMinPair = 14;        // CIEDE2000 between any two liquids
    constexpr double kMinBackground = 16;  // between a liquid and the background
    // The assessment holds one closest pair and one closest background per vision, in the order of
    // kVisions, which is why a single index v serves both.
    const PaletteAssessment a = Assess(liquids, Backgrounds());
    for (size_t v = 0; v < kVisions.size(); ++v) {
        const auto& pair = a.closestPair[v];
        EXPECT_GE(pair.distance, kMinPair)
            << VisionName(kVisions[v]) << ": " << ToHex(liquids[pair.first]) << " and "
            << ToHex(liquids[pair.second]);
        const auto& bg = a.closestBackground[v];
        // Here first is the index of the liquid, so the message can name the colour that has to
        // change.
        EXPECT_GE(bg.distance, kMinBackground)
            << VisionName(kVisions[v]) << ": " << ToHex(liquids[bg.first]) << " on the background";
    }
}

TEST_F(ShippedPalette, LightnessVariesAsWellAsHue) {
    // The bands are below 55, from 55 to below 80, and 80 upwards, so a lightness of exactly 55
    // counts as middle. The conditional below yields the counter itself, which is then
    // incremented. The three minimums add up to nine, which leaves three of twelve liquids free to
    // fall in any band.
    int dark = 0, middle = 0, light = 0;
    for (const Rgba& c : liquids) {
        const double l = ToLab(c).L;
        (l < 55 ? dark : l < 80 ? middle : light) += 1;
    }
    EXPECT_GE(dark, 3);
    EXPECT_GE(middle, 3);
    EXPECT_GE(light, 3);
}

}  // namespace
}  // namespace levelgen
