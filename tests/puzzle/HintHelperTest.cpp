// The game side of the hint: the board handed to the search (colours compared by value, the
// extra tube once added, a pour still running counted as done), and the colour symbols'
// shapes and tones.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "PuzzleFixture.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/resources/Resources.h"
#include "puzzle/ColorChunk.h"
#include "puzzle/HintHelper.h"
#include "puzzle/model/HintSearch.h"
#include "services/remoteconfig/ConfigManager.h"

namespace puzzle_test {
namespace {

using Classes = std::vector<std::vector<uint8_t>>;

class HintBoard : public PuzzleWorld {};

TEST_F(HintBoard, ColoursBecomeClassesAndTheExtraTubeCountsOnceAdded) {
    // Tubes listed from the top slot down; 0 is a free slot.
    Enter(MakeLevel({{Red, Blue, Red, Blue}, {0, Blue, Red, Green}, {0, 0, 0, Green}}));
    const puzzle::Board board = manager->BoardModel();
    ASSERT_EQ(board.tubeCount(), 3);
    // Bottom-up, classes numbered in the order the colours first appear.
    EXPECT_EQ(board.tubes(), (Classes{{1, 2, 1, 2}, {3, 2, 1}, {3}}));
    EXPECT_EQ(board.capacity(2), 4);

    EventManager::Trigger(EventEnum::AddEmptyTube);
    const puzzle::Board more = manager->BoardModel();
    ASSERT_EQ(more.tubeCount(), 4);
    EXPECT_EQ(more.tubes().back(), std::vector<uint8_t>{});
    EXPECT_EQ(more.capacity(3), 4);
}

TEST_F(HintBoard, APourUnderWayCountsAsDone) {
    Enter(MakeLevel({{0, Red, Red, Blue}, {0, 0, Red, Blue}, {0, 0, 0, 0}}));
    TapTube(0);
    Settle();
    TapTube(2);
    Frames(3);
    ASSERT_TRUE(manager->IsAnimationing()) << "the pour has started, not finished";
    const puzzle::Board during = manager->BoardModel();
    Settle();
    const puzzle::Board after = manager->BoardModel();
    EXPECT_EQ(during, after);
    EXPECT_EQ(after.tubes(), (Classes{{1}, {1, 2}, {2, 2}}));
}

TEST_F(HintBoard, TheHintShownIsAShortestFirstMove) {
    Enter(MakeLevel({{Red, Blue, Red, Blue}, {Blue, Red, Blue, Red}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    engine::GameObject* go =
        engine::GameObject::Create(HintHelper::ObjectName, manager->gameObject());
    HintHelper* helper = go->AddComponent<HintHelper>();
    helper->RequestHint();
    // The answer comes from the worker thread: frames a millisecond apart let it arrive.
    for (int i = 0; i < 2000 && !helper->hint(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frames(1);
    }
    ASSERT_TRUE(helper->hint().has_value());
    const puzzle::Hint reference = puzzle::FindHint(manager->BoardModel());
    ASSERT_TRUE(reference.shortest());
    EXPECT_TRUE(helper->hint()->shortest);
    EXPECT_EQ(helper->hint()->movesLeft, reference.movesLeft());
    puzzle::Board next = manager->BoardModel();
    ASSERT_GT(next.pour(helper->hint()->from, helper->hint()->to), 0);
    EXPECT_EQ(puzzle::FindHint(next).movesLeft(), reference.movesLeft() - 1);
    EXPECT_FALSE(helper->deadEnd());

    // The player pours something else: the hint goes.
    TapTube(helper->hint()->from == 0 ? 1 : 0);
    Frames(2);
    EXPECT_FALSE(helper->hint().has_value());
}

TEST(ColourSymbols, OneDistinctShapePerPaletteColourInATrueContrast) {
    PrepareProcess();
    const auto& palette = ConfigManager::ColorData().colorList;
    ASSERT_GE(palette.size(), 13u) << "twelve liquids after the empty colour";
    std::set<std::string> sprites;
    auto luminance = [](const engine::Color& c) {
        auto lin = [](float v) {
            return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    for (int id = 1; id <= 12; ++id) {
        const std::string sprite = ColorChunk::SymbolSprite(id);
        EXPECT_TRUE(sprites.insert(sprite).second) << id;
        EXPECT_NE(engine::Resources::LoadSprite(sprite), nullptr) << sprite;
        const engine::Color liquid = palette[static_cast<size_t>(id)];
        const engine::Color tone = ColorChunk::SymbolTone(liquid);
        // The tone blended over the liquid as drawn, against the liquid: WCAG contrast >= 2.5.
        const engine::Color drawn{tone.r * tone.a + liquid.r * (1 - tone.a),
                                  tone.g * tone.a + liquid.g * (1 - tone.a),
                                  tone.b * tone.a + liquid.b * (1 - tone.a), 1};
        const float a = luminance(drawn), b = luminance(liquid);
        const float contrast = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
        EXPECT_GE(contrast, 2.5f) << "palette " << id;
    }
}

}  // namespace
}  // namespace puzzle_test
