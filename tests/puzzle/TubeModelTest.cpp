// The tube's contents and pour rule: set-up from level data, the full test, the pour decision
// and the colour already on its way to a tube.

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "services/remoteconfig/ConfigManager.h"

namespace puzzle_test {
namespace {

using Ids = std::vector<int>;

// Exercises a tube's model: the slots built from level data, colour comparison, the tilt angles
// per fill level and the decision whether one tube may pour into another. The set-up and angle
// tests run from tables of cases, while the pour tests enter a level and drive its tubes directly.
// IsCanPour does more than answer: when it accepts, it also pushes a record and marks the target
// as awaiting colour. PourColor then starts the transfer, and Settle runs frames until the
// segments have landed, so checks made before Settle see the planned state and checks after it the
// real one.
struct SetupCase {
    const char* name;
    std::vector<int32_t> data;  // top slot first, as in the level files
    // Expected result of Contents: the data reversed, with 0 wherever the palette has no colour
    // for the id.
    Ids bottomUp;
    // Counts taken slots, not recognised colours. An id the palette lacks still takes a slot, so
    // {0, 999, 1} gives 2 here although Contents shows a single colour.
    int curColors;
    bool empty;
    // Needs both no free slot and a single colour: {2, 2, 2, 2} is full, while {1, 2, 2, 2} and
    // {0, 2, 2, 2} are not.
    bool full;
};

class TubeSetup : public PuzzleWorld, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(TubeSetup, BuildsSlotsBottomUpAndCountsState) {
    const SetupCase& c = GetParam();
    // The extra tube of four zeros gives the level one tube whose state is known, so the manager's
    // totals depend on the case under test alone.
    Enter(MakeLevel({c.data, {0, 0, 0, 0}}));
    EXPECT_EQ(Contents(0), c.bottomUp);
    EXPECT_EQ(Tube(0).ChunkNum, static_cast<int>(c.data.size()));
    EXPECT_EQ(Tube(0).curColors, c.curColors);
    // With no pour planned yet, the planned count and the real count agree.
    EXPECT_EQ(Tube(0).priColors, c.curColors);
    EXPECT_EQ(Tube(0).isEmpty, c.empty);
    EXPECT_EQ(Tube(0).isFull, c.full);
    // The empty second tube always counts as empty.
    EXPECT_EQ(manager->EmptyTubes, (c.empty ? 1 : 0) + 1);
    EXPECT_EQ(manager->FullTubes, c.full ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TubeSetup,
    ::testing::Values(
        SetupCase{"MixedWithFreeSlots", {0, 0, 3, 3, 5}, {5, 3, 3, 0, 0}, 3, false, false},
        SetupCase{"AllZerosIsEmpty", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, true, false},
        SetupCase{"OneColourWithFreeSlotIsNotFull", {0, 2, 2, 2}, {2, 2, 2, 0}, 3, false, false},
        SetupCase{"OneColourFullIsFull", {2, 2, 2, 2}, {2, 2, 2, 2}, 4, false, true},
        SetupCase{"FullOfTwoColoursIsNotFull", {1, 2, 2, 2}, {2, 2, 2, 1}, 4, false, false},
        SetupCase{"IdBeyondPaletteIsEmptyColour", {0, 999, 1}, {1, 0, 0}, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The tolerance lies between 1e-6 and 1e-4 per channel, and alpha takes part: 0.99 against 1 makes
// the colours differ.
TEST(TubeColours, EqualByValueWithinTolerance) {
    const engine::Color a{0.5f, 0.25f, 0.125f, 1};
    EXPECT_TRUE(TubeController::ColorEquals(a, a));
    EXPECT_TRUE(TubeController::ColorEquals(a, {0.5f + 1e-6f, 0.25f, 0.125f, 1}));
    EXPECT_FALSE(TubeController::ColorEquals(a, {0.5f + 1e-4f, 0.25f, 0.125f, 1}));
    EXPECT_FALSE(TubeController::ColorEquals(a, {0.5f, 0.25f, 0.125f, 0.99f}));
}

struct AnglesCase {
    int capacity;
    std::vector<float> angles;
};

class TiltAngles : public ::testing::TestWithParam<AnglesCase> {};

// The index is the number of filled slots, so a capacity of 5 needs six angles, from 90 for an
// empty tube to 55 for a full one.
TEST_P(TiltAngles, OneEntryPerFillLevelFromEmpty) {
    const auto& c = GetParam();
    const std::vector<float> got = TubeController::AutoComputeStepAngle(c.capacity);
    ASSERT_EQ(got.size(), c.angles.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], c.angles[i], 0.01f) << i;
}

// Capacities 3 and 7 are evenly spaced: (90 - 55) / 3 is about 11.67, giving 78.33 and 66.67.
// Capacities 4 and 5 have uneven steps.
INSTANTIATE_TEST_SUITE_P(Capacities, TiltAngles,
                         ::testing::Values(AnglesCase{5, {90, 85.2f, 78.2f, 71, 63, 55}},
                                           AnglesCase{4, {90, 84, 75, 65, 55}},
                                           AnglesCase{3, {90, 78.33f, 66.67f, 55}},
                                           AnglesCase{7, {90, 85, 80, 75, 70, 65, 60, 55}}));

// ---- the pour decision ------------------------------------------------------------------------

class PourRule : public PuzzleWorld {};

// The source offers a run of three reds and the target, with red on top of blue, has two free
// slots, so the smaller number, 2, is moved and recorded.
TEST_F(PourRule, RunOfThreeIntoTwoPlannedSlotsMovesTwo) {
    Enter(MakeLevel({{0, Red, Red, Red}, {0, 0, Red, Blue}}));
    ASSERT_TRUE(Tube(0).IsCanPour(&Tube(1)));
    EXPECT_EQ(Tube(0).MatchCount, 2);
    ASSERT_EQ(manager->RecordList.size(), 1u);
    EXPECT_EQ(manager->RecordList.top().MatchCount, 2);
    EXPECT_EQ(manager->RecordList.top().InitTube, 0);
    EXPECT_EQ(manager->RecordList.top().TargetTube, 1);
    // Set by the decision alone; PourColor has not been called.
    EXPECT_TRUE(Tube(1).isPreAddColor);
}

TEST_F(PourRule, EmptyTargetAcceptsAnyColourDifferentTopRefusesAndLowers) {
    Enter(MakeLevel({{0, 0, Blue, Red}, {0, 0, 0, 0}, {0, 0, 0, Green}}));
    EXPECT_TRUE(Tube(1).CheckCapacity(1, ConfigManager::GetColor(Blue)));
    EXPECT_TRUE(Tube(1).CheckCapacity(4, ConfigManager::GetColor(Yellow)));

    // The tube has to be up before the refusal, or the lowering checked below could not be seen.
    ASSERT_TRUE(Tube(0).SetSelected(true));
    Settle();
    const float lifted = Tube(0).transform()->position().y;
    EXPECT_FALSE(Tube(0).IsCanPour(&Tube(2)));
    EXPECT_TRUE(manager->RecordList.empty());
    Settle();
    EXPECT_LT(Tube(0).transform()->position().y, lifted);
    EXPECT_FLOAT_EQ(Tube(0).transform()->position().y, Tube(0).pos.y);
}

TEST_F(PourRule, PlannedFullTargetRefusesWhileItsSegmentIsOnTheWay) {
    Enter(MakeLevel({{0, 0, 0, Red}, {0, Red, Red, Red}, {0, 0, 0, Red}}));
    // Accepting takes the last free slot in the plan, so the planned remainder drops to 0 while
    // the real one stays at 1 until the segment lands.
    ASSERT_TRUE(Tube(0).IsCanPour(&Tube(1)));
    Tube(0).PourColor();
    EXPECT_EQ(Tube(1).RemainedChunkNum(), 0);
    EXPECT_EQ(Tube(1).RealRemainedChunkNum(), 1);
    // Red on red would match, so the refusal comes from the planned capacity.
    EXPECT_FALSE(Tube(2).IsCanPour(&Tube(1)));
    EXPECT_EQ(manager->RecordList.size(), 1u);
}

TEST_F(PourRule, SecondPourIntoEmptyTubeMustMatchTheColourOnItsWay) {
    Enter(MakeLevel({{0, 0, 0, Red}, {0, 0, 0, Blue}, {0, 0, 0, Red}, {0, 0, 0, 0}}));
    // The first tap selects the source, and its lift has to finish before the second tap picks the
    // target.
    manager->TubeClicked(&Tube(0));
    Settle();
    manager->TubeClicked(&Tube(3));  // red is on its way to the empty tube 3
    ASSERT_TRUE(Tube(0).IsAnimationing());
    // The target's slots still look empty here, so a rule that read them alone would let any
    // colour in. IncomingColor is what tells red from blue.
    ASSERT_EQ(Tube(3).curColors, 0) << "its first segment has not arrived yet";
    ASSERT_TRUE(Tube(3).IncomingColor().has_value());

    EXPECT_FALSE(Tube(1).IsCanPour(&Tube(3))) << "blue must not follow red into tube 3";
    EXPECT_EQ(manager->RecordList.size(), 1u);

    ASSERT_TRUE(Tube(2).IsCanPour(&Tube(3))) << "more red may follow";
    EXPECT_EQ(manager->RecordList.size(), 2u);
    // The accepted answer only planned this move; the pour has to be started separately.
    Tube(2).PourColor();
    Settle();
    EXPECT_EQ(Contents(3), (Ids{Red, Red, 0, 0}));
    EXPECT_EQ(Contents(1), (Ids{Blue, 0, 0, 0}));
    // Once the last segment has landed, the slots themselves hold the colour and the marks for a
    // pending pour are gone.
    EXPECT_FALSE(Tube(3).IncomingColor().has_value());
    EXPECT_FALSE(Tube(3).isPreAddColor);
}

}  // namespace
}  // namespace puzzle_test
