// The pour as it plays out frame by frame: approach, tilt steps that hand one segment each to
// the target, the return, and the counts of full and empty tubes along the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PuzzleFixture.h"
#include "puzzle/ColorChunk.h"

namespace puzzle_test {
namespace {

using Ids = std::vector<int>;

// Drives single pours by calling TubeClicked directly, without pointer events, so no frames pass
// between a click and the checks on its immediate effects.
class PourAnimation : public PuzzleWorld {
  protected:
    // Lifts `from`, taps `to`, and runs until the pour is over, noting the frames at which
    // the target's segment count changed and the angles the source went through.
    void Pour(int from, int to) {
        // Waits for the lift to finish before clicking the target, so the frame numbers count from
        // the start of the pour and do not include the lift.
        manager->TubeClicked(&Tube(from));
        Settle();
        const int before = Tube(to).curColors;
        manager->TubeClicked(&Tube(to));
        arrivals.clear();
        // Starting values that any real angle replaces. If the source never rotates they stay in
        // place and the range checks fail.
        minAngle = 1e9f;
        maxAngle = -1e9f;
        int last = before;
        // Ten seconds at 60 frames a second is the upper limit; normally the loop ends as soon as
        // nothing animates.
        for (int frame = 0; frame < 600; ++frame) {
            Frames(1);
            // Angles are read only while the source is tilting, so the upright rest position does
            // not enter the range.
            if (Tube(from).isRotating) {
                minAngle = std::min(minAngle, Tube(from).CurrentAngle());
                maxAngle = std::max(maxAngle, Tube(from).CurrentAngle());
            }
            if (Tube(to).curColors != last) {
                last = Tube(to).curColors;
                arrivals.push_back(frame);
            }
            if (!manager->IsAnimationing())
                break;
        }
    }
    std::vector<int> arrivals;
    float minAngle = 0, maxAngle = 0;
};

// The run arrives as three separate changes of the target's count, one for each tilt step, and not
// as one jump at the end.
TEST_F(PourAnimation, RunOfThreeMovesInThreeStepsOfTwoThirdsOfASecond) {
    Enter(MakeLevel({{0, Red, Red, Red}, {0, 0, 0, 0}, {0, 0, Blue, Green}}));
    Pour(0, 1);
    ASSERT_EQ(arrivals.size(), 3u);
    // 60 / 1.5 gives 40 frames. The checks allow 2 frames either way for where a step falls
    // between ticks.
    const int step = static_cast<int>(60 / 1.5f);  // frames of one tilt step
    EXPECT_NEAR(arrivals[1] - arrivals[0], step, 2);
    EXPECT_NEAR(arrivals[2] - arrivals[1], step, 2);
    EXPECT_EQ(Contents(0), (Ids{0, 0, 0, 0}));
    EXPECT_EQ(Contents(1), (Ids{Red, Red, Red, 0}));
    EXPECT_EQ(Tube(1).priColors, 3);
    EXPECT_EQ(Tube(0).priColors, 0);
    // Every segment of the target ends at full height with its wave closed.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(Tube(1).Slots()[k]->height(), Tube(1).colorChunkHeight);
        EXPECT_FALSE(Tube(1).Slots()[k]->IsWaveOpen());
    }
}

// The pour moves the smaller of the run's length and the free slots: three reds meet two slots, so
// two move. The record holds the number moved, not the length of the run.
TEST_F(PourAnimation, RunOfThreeIntoTwoFreeSlotsLeavesOneBehind) {
    Enter(MakeLevel({{0, Red, Red, Red}, {0, 0, Red, Blue}, {0, 0, Blue, Green}}));
    Pour(0, 1);
    EXPECT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(Contents(0), (Ids{Red, 0, 0, 0}));
    EXPECT_EQ(Contents(1), (Ids{Blue, Red, Red, Red}));
    EXPECT_EQ(manager->RecordList.top().MatchCount, 2);
}

struct TiltCase {
    const char* name;
    // Listed from the top down. The first angle is where the drain of the top segment starts and
    // the second where it ends, in degrees.
    std::vector<int32_t> source;
    float from, to;
};

// Combines the pour helper with parameters; the plain interface is used because the fixture
// already derives from a test class.
class TiltRange : public PourAnimation, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltRange, DrainsTheTopSegmentBetweenItsFillLevelAngles) {
    Enter(MakeLevel({GetParam().source, {0, 0, 0, 0}, {0, 0, Blue, Green}}));
    Pour(0, 1);
    // The start is sampled once per frame, so the first reading may already lie past it and gets
    // the wider tolerance. The end angle is reached exactly and gets a narrow one.
    EXPECT_NEAR(minAngle, GetParam().from, 0.6f);
    EXPECT_NEAR(maxAngle, GetParam().to, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Capacity4, TiltRange,
    ::testing::Values(TiltCase{"HoldingFour", {Blue, Green, Yellow, Red}, 55, 65},
                      TiltCase{"HoldingOne", {0, 0, 0, Red}, 84, 90}),
    [](const auto& info) { return std::string(info.param.name); });

// The two counts change at different moments: the source stops being full as soon as the pour is
// accepted, but it becomes empty only after its last segment has left.
TEST_F(PourAnimation, CompleteTubeLeavesFullCountAtOnceAndTargetEntersItWhenFilled) {
    Enter(MakeLevel({{Red, Red, Red, Red}, {0, 0, 0, 0}, {0, 0, Blue, Green}}));
    ASSERT_EQ(manager->FullTubes, 1);
    ASSERT_EQ(manager->EmptyTubes, 1);
    manager->TubeClicked(&Tube(0));
    Settle();
    manager->TubeClicked(&Tube(1));
    EXPECT_EQ(manager->FullTubes, 0) << "the source leaves the full count when the pour starts";
    EXPECT_FALSE(Tube(0).isFull);
    int sourceEmptyFrame = -1, targetFullFrame = -1;
    for (int frame = 0; frame < 900 && manager->IsAnimationing(); ++frame) {
        Frames(1);
        if (sourceEmptyFrame < 0 && Tube(0).isEmpty)
            sourceEmptyFrame = frame;
        if (targetFullFrame < 0 && Tube(1).isFull)
            targetFullFrame = frame;
    }
    // Four segments at 40 frames each take about 160 frames of tilting, so an early change of the
    // empty count would fall well below 100.
    EXPECT_GT(sourceEmptyFrame, 100) << "empty only at the end of the last tilt step";
    // The target may be marked full up to two frames before the source is marked empty, but not
    // earlier.
    EXPECT_GE(targetFullFrame, sourceEmptyFrame - 2);
    EXPECT_EQ(manager->FullTubes, 1);
    EXPECT_EQ(manager->EmptyTubes, 1);
    EXPECT_EQ(Contents(1), (Ids{Red, Red, Red, Red}));
    EXPECT_TRUE(Logged("1 => 水倒满了"));
}

// Both pours go to the neighbour on the right, so the position of the source alone explains the
// different sides. With five tubes in one row, tube 0 stands at the left edge and tube 2 in the
// middle.
TEST_F(PourAnimation, SourceByTheLeftEdgeTiltsLeftEvenTowardsATubeOnItsRight) {
    Enter(MakeLevel(
        {{0, 0, 0, Red}, {0, 0, 0, 0}, {0, 0, 0, Blue}, {0, 0, 0, 0}, {0, 0, Green, Yellow}}));
    manager->TubeClicked(&Tube(0));
    Settle();
    manager->TubeClicked(&Tube(1));
    Frames(2);
    EXPECT_FLOAT_EQ(Tube(0).CurRotate.y, Tube(0).ToLeft.y);
    Settle();
    manager->TubeClicked(&Tube(2));
    Settle();
    manager->TubeClicked(&Tube(3));
    Frames(2);
    EXPECT_FLOAT_EQ(Tube(2).CurRotate.y, Tube(2).ToRight.y) << "in the middle it tilts right";
    Settle();
    // Back at rest, unmirrored, where it started.
    EXPECT_FLOAT_EQ(Tube(2).transform()->position().x, Tube(2).pos.x);
    EXPECT_NEAR(Tube(2).CurrentAngle(), 0, 1e-4f);
}

TEST_F(PourAnimation, TubeThatIsFillingOrAwaitingAPourDoesNotLift) {
    Enter(MakeLevel({{0, Red, Red, Red}, {0, 0, 0, 0}, {0, 0, Blue, Green}}));
    manager->TubeClicked(&Tube(0));
    Settle();
    manager->TubeClicked(&Tube(1));
    // Checked before any frame has run: the target is reserved by the click itself, not by the
    // arrival of the first segment.
    EXPECT_FALSE(Tube(1).SetSelected(true)) << "a pour into it is pending";
    for (int i = 0; i < 600 && !Tube(1).isAddColoring; ++i)
        Frames(1);
    ASSERT_TRUE(Tube(1).isAddColoring);
    EXPECT_FALSE(Tube(1).SetSelected(true)) << "it is filling";
    // Between the segments of one pour it stays marked as receiving.
    bool liftable = false;
    // The reservation must hold for as long as the source tilts, including the moments between two
    // segments when nothing is being filled.
    while (manager->IsAnimationing()) {
        Frames(1);
        if (Tube(0).isRotating && !Tube(1).isPreAddColor)
            liftable = true;
    }
    EXPECT_FALSE(liftable);
    EXPECT_TRUE(Tube(1).SetSelected(true)) << "once the pour is over it lifts again";
}

// A refused pour: the lifted tube goes down with a short sideways shake and ends exactly at
// home; the tapped tube is lifted as before. An accepted pour does not shake.
struct RefusedPour {
    const char* name;
    LevelData level;
    int from, to;
    bool refused;
};

TEST_F(PourAnimation, RefusedPoursShakeTheLoweredTubeOnly) {
    const RefusedPour cases[] = {
        {"colour differs", MakeLevel({{0, 0, Red, Red}, {0, 0, Blue, Blue}, {0, 0, 0, 0}}), 0, 1,
         true},
        {"target full", MakeLevel({{0, 0, 0, Red}, {Blue, Blue, Green, Red}, {0, 0, 0, 0}}), 0, 1,
         true},
        {"source empty", MakeLevel({{0, 0, 0, 0}, {0, 0, Blue, Red}, {0, 0, 0, 0}}), 0, 1, true},
        {"accepted", MakeLevel({{0, 0, Red, Red}, {0, 0, 0, Red}, {0, 0, 0, 0}}), 0, 1, false},
    };
    // All cases run in the same world, and each Enter() replaces the board left by the one before.
    for (const RefusedPour& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.level);
        TapTube(c.from);
        Settle();
        TapTube(c.to);
        float widest = 0;
        bool shook = false;
        for (int frame = 0; frame < 30; ++frame) {
            shook = shook || Tube(c.from).IsShaking();
            // An accepted pour carries the source sideways to its target, so the distance from
            // home says something about the shake only when the pour is refused.
            if (c.refused)
                widest = std::max(
                    widest, std::fabs(Tube(c.from).transform()->position().x - Tube(c.from).pos.x));
            Frames(1);
        }
        Settle();
        EXPECT_EQ(shook, c.refused);
        EXPECT_FALSE(Tube(c.to).IsShaking());
        if (c.refused) {
            // The limit grows with the board's scale, since the positions are measured on the
            // screen.
            EXPECT_GT(widest, 4.0f * manager->Scale()) << "the shake is too small to see";
            EXPECT_EQ(manager->selectedTube, &Tube(c.to));
            EXPECT_FLOAT_EQ(Tube(c.to).transform()->position().y, Tube(c.to).selectPos.y);
        }
        // Holds for both outcomes: neither the shake nor the trip to the target may leave the tube
        // off its place.
        EXPECT_FLOAT_EQ(Tube(c.from).transform()->position().x, Tube(c.from).pos.x);
        EXPECT_FLOAT_EQ(Tube(c.from).transform()->position().y, Tube(c.from).pos.y);
    }
}

}  // namespace
}  // namespace puzzle_test
