// The colour palette: reading the asset and the fallback to entry 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "levels/ColorData.h"
#include "services/remoteconfig/ConfigManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Exercises the colour palette at two levels. The first tests use ColorData directly, for look-ups
// by id and for Parse with its error text. The later ones go through ConfigManager, which reads
// Config/ColorData.asset.json below the Resources root. That root and the loaded palette are
// shared by the whole process, so a test sets the root, calls ReloadColorData and only then reads
// colours, and the fixture puts the shipped root back afterwards.
const engine::Color kEmpty{0, 0, 0, 0};
const engine::Color kRed{0.9f, 0.1f, 0.1f, 1};
const engine::Color kBlue{0.1f, 0.2f, 0.9f, 1};

TEST(ColorData, IdsOutsideThePaletteShowAsEntryZero) {
    ColorData palette;
    // Three entries make 0 to 2 the valid ids, so 3 is the first id past the end and has to give
    // the same result as 99 or the int limits.
    palette.colorList = {kEmpty, kRed, kBlue};
    struct Case {
        int id;
        engine::Color expected;
    };
    const std::vector<Case> cases = {
        {0, kEmpty},
        {1, kRed},
        {2, kBlue},
        {3, kEmpty},
        {99, kEmpty},
        {-1, kEmpty},
        {-2147483647 - 1, kEmpty},
        {2147483647, kEmpty},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(palette.GetColor(c.id), c.expected) << "id " << c.id;
    }
    // Colours compare by value: an id beyond the palette equals the empty slot.
    EXPECT_EQ(palette.GetColor(7), palette.GetColor(0));
    // Shows that the comparison can tell colours apart; if it called everything equal, the checks
    // above would prove nothing.
    EXPECT_NE(palette.GetColor(1), palette.GetColor(0));
}

TEST(ColorData, AnEmptyPaletteShowsEveryIdAsClear) {
    // With no entry 0 to fall back on, the look-up must not index the list at all.
    ColorData palette;
    EXPECT_EQ(palette.GetColor(0), engine::Color::clear());
    EXPECT_EQ(palette.GetColor(5), engine::Color::clear());
}

TEST(ColorData, ReadsArraysAndChannelObjects) {
    std::string error;
    // One document mixes both entry forms, spells the list's name with a capital C and carries an
    // unknown member, which has to be ignored.
    auto palette = ColorData::Parse(
        R"({"ColorList":[[0,0,0,0],[0.9,0.1,0.1,1],{"r":0.1,"g":0.2,"b":0.9,"a":1},[0.5,0.5,0.5]],
            "comment":"ours"})",
        &error);
    ASSERT_TRUE(palette) << error;
    ASSERT_EQ(palette->colorList.size(), 4u);
    EXPECT_EQ(palette->colorList[0], kEmpty);
    EXPECT_EQ(palette->colorList[1], kRed);
    EXPECT_EQ(palette->colorList[2], kBlue);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(palette->colorList[3], (engine::Color{0.5f, 0.5f, 0.5f, 1})) << "alpha defaults to 1";
}

TEST(ColorData, RefusesEntriesThatAreNotColours) {
    // Each row pairs a document with the path its error must begin with. Indexes count from 0, so
    // the two-channel second entry is colorList[1], and an object without blue is reported at its
    // missing member b.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"colorList":[[0,0,0,0],[1,1]]})", "colorList[1]"},
        {R"({"colorList":[[0,0,0,0,0]]})", "colorList[0]"},
        {R"({"colorList":[[0,"x",0,0]]})", "colorList[0][1]"},
        {R"({"colorList":[{"r":1,"g":1}]})", "colorList[0].b"},
        {R"({"colorList":["red"]})", "colorList[0]"},
        {R"({"colorList":5})", "colorList"},
    };
    for (const auto& [text, where] : cases) {
        std::string error;
        EXPECT_FALSE(ColorData::Parse(text, &error)) << text;
        // Searching backwards from position 0 can match only at the start, so the result is 0 when
        // the error begins with the path and npos otherwise.
        EXPECT_EQ(error.rfind(where, 0), 0u) << text << " -> " << error;
    }
}

}  // namespace

namespace {

class PaletteAsset : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = TestEnvironment::MakeTempDir("tintora-palette");
        // The folder has to exist before WritePalette runs, because an output stream does not
        // create folders.
        std::filesystem::create_directories(m_root / "Config");
        engine::Resources::SetRoot(m_root.string());
    }
    void TearDown() override {
        // The root goes back before the reload; in the other order ConfigManager would keep the
        // temporary palette for the tests that follow.
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        ConfigManager::ReloadColorData();
        std::error_code ec;
        // The error_code overload reports a failed delete through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(m_root, ec);
    }
    void WritePalette(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a reload reads it.
        std::ofstream(m_root / "Config/ColorData.asset.json") << text;
    }
    std::filesystem::path m_root;
};

TEST_F(PaletteAsset, TheGameWideAccessorReadsThePaletteAsset) {
    WritePalette(R"({"colorList":[[0,0,0,0],[0.9,0.1,0.1,1],[0.1,0.2,0.9,1]]})");
    ConfigManager::ReloadColorData();
    EXPECT_EQ(ConfigManager::ColorData().colorList.size(), 3u);
    EXPECT_EQ(ConfigManager::GetColor(1), kRed);
    EXPECT_EQ(ConfigManager::GetColor(2), kBlue);
    EXPECT_EQ(ConfigManager::GetColor(3), kEmpty);
    EXPECT_EQ(ConfigManager::GetColor(-1), kEmpty);
}

TEST_F(PaletteAsset, AMissingOrUnusablePaletteFallsBackToTheBuiltInOneAndSaysSo) {
    // The null entry means no file at all, and its cast gives the list one element type. The last
    // document is well formed but holds only the empty slot, which is refused as well.
    for (const char* text :
         {static_cast<const char*>(nullptr), "{\"colorList\":[[1,\"x\",0]]}", "not json",
          "{\"colorList\":[]}", "{}", "{\"colorList\":[[0,0,0,0]]}"}) {
        std::filesystem::remove(m_root / "Config/ColorData.asset.json");
        if (text != nullptr) {
            WritePalette(text);
        }
        // Capturing starts anew in each round, so an error logged for an earlier text cannot
        // satisfy the count below.
        LogCapture log;
        ConfigManager::ReloadColorData();
        // Levels stay playable: the colours still differ (an all-clear palette wins every
        // level at once).
        EXPECT_EQ(ConfigManager::GetColor(1), ColorData::BuiltIn().colorList[1])
            << (text ? text : "missing");
        EXPECT_NE(ConfigManager::GetColor(1), ConfigManager::GetColor(2));
        EXPECT_GE(log.Count(engine::LogType::Error), 1u) << (text ? text : "missing");
    }
}

TEST(ShippedPalette, IsTheBuiltInOne) {
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    ConfigManager::ReloadColorData();
    const ColorData& shipped = ConfigManager::ColorData();
    const ColorData builtIn = ColorData::BuiltIn();
    EXPECT_FALSE(builtIn.Validate().has_value());
    // The loop indexes both lists by the shipped size, so the test stops here if they differ.
    ASSERT_EQ(shipped.colorList.size(), builtIn.colorList.size());
    for (std::size_t i = 0; i < shipped.colorList.size(); ++i) {
        // Channels may differ by up to 0.001: 0.9 against 0.9004 passes, 0.9 against 0.902 fails.
        EXPECT_NEAR(shipped.colorList[i].r, builtIn.colorList[i].r, 1e-3f) << i;
        EXPECT_NEAR(shipped.colorList[i].g, builtIn.colorList[i].g, 1e-3f) << i;
        EXPECT_NEAR(shipped.colorList[i].b, builtIn.colorList[i].b, 1e-3f) << i;
        EXPECT_NEAR(shipped.colorList[i].a, builtIn.colorList[i].a, 1e-3f) << i;
    }
}

TEST(ShippedPalette, LoadsWithTheEmptyColourFirst) {
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    ConfigManager::ReloadColorData();
    const ColorData& palette = ConfigManager::ColorData();
    ASSERT_GE(palette.colorList.size(), 2u);
    EXPECT_EQ(palette.colorList[0].a, 0.0f) << "entry 0 is the empty slot";
    // The size is the first id past the end; with 9 entries, id 9 falls back to entry 0.
    EXPECT_EQ(ConfigManager::GetColor(static_cast<int>(palette.colorList.size())),
              palette.colorList[0]);
}

}  // namespace
