// The level controller plays by its board model: a tap pair pours exactly what the model says,
// a pour the model refuses shakes and records nothing, undo takes the model back with the
// tubes, and the win is the model's.

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "puzzle/model/Board.h"

namespace puzzle_test {
namespace {

using Ids = std::vector<int>;

// Plays levels through taps and undo and compares the tubes on screen with the controller's board
// model. A pour is a pair of taps, source then target. The model changes at the second tap while
// the tubes catch up as the pour plays, so tests read the model and the record stack before Settle
// and the tube contents after it. The helpers snapshot the contents by tube index and check the
// segment counts against the model, which holds only once no pour is running.
class BoardFollow : public PuzzleWorld {
  protected:
    std::vector<Ids> AllContents() const {
        std::vector<Ids> out;
        for (size_t i = 0; i < manager->Tubes.size(); ++i)
            out.push_back(Contents(static_cast<int>(i)));
        return out;
    }
    // Every tube shows as many segments as the board model holds for it.
    void ExpectScreenMatchesModel() const {
        // The size check comes first because an ASSERT leaves this helper at once, which keeps the
        // loop from asking for a tube that does not exist. Only counts are compared here, so
        // colours need a separate check of the contents.
        const puzzle::Board& board = manager->BoardModel();
        ASSERT_EQ(board.tubeCount(), static_cast<int>(manager->Tubes.size()));
        for (int t = 0; t < board.tubeCount(); ++t) {
            EXPECT_EQ(Tube(t).curColors, board.count(t)) << "tube " << t;
            EXPECT_EQ(Tube(t).priColors, board.count(t)) << "tube " << t;
        }
    }
};

// The two lists run in opposite directions: level {0, 0, Blue, Red} has Red at the bottom and Blue
// on top, and shows as {Red, Blue, 0, 0}. A refused case leaves the final contents empty, since
// the test then compares with the snapshot taken before the taps.
struct TapCase {
    const char* name;
    std::vector<std::vector<int32_t>> level;  // top slot first
    int from, to;
    int moved;               // what the model says; 0 = refused
    std::vector<Ids> after;  // bottom-up, once the pour has finished
};

// GoogleTest finds this by argument lookup and prints the case name in failures; without it the
// struct would appear as raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapPour : public BoardFollow, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapPour, MovesWhatTheModelSaysOrShakesAndRecordsNothing) {
    const TapCase& c = GetParam();
    Enter(MakeLevel(c.level));
    const std::vector<Ids> before = AllContents();
    // Taken before the taps, because the model's count for the target already includes the pour
    // right after the second tap.
    const int targetHeld = Tube(c.to).curColors;
    // The table's amount picks the branch below, so it must agree with the model before anything
    // is tapped.
    ASSERT_EQ(manager->BoardModel().pourAmount(c.from, c.to), c.moved);

    TapTube(c.from);
    Settle();
    TapTube(c.to);
    if (c.moved == 0) {
        // The shake has to be read before Settle; afterwards the tube must be back at its resting
        // height with its contents untouched.
        EXPECT_TRUE(Tube(c.from).IsShaking());
        EXPECT_TRUE(manager->RecordList.empty());
        EXPECT_EQ(manager->excuteStep, 0);
        Settle();
        EXPECT_EQ(AllContents(), before);
        EXPECT_FLOAT_EQ(Tube(c.from).transform()->position().y, Tube(c.from).pos.y);
    } else {
        EXPECT_FALSE(Tube(c.from).IsShaking());
        ASSERT_EQ(manager->RecordList.size(), 1u);
        EXPECT_EQ(manager->RecordList.top().MatchCount, c.moved);
        EXPECT_EQ(manager->BoardModel().count(c.to), targetHeld + c.moved)
            << "the model holds the pour at once";
        Settle();
        EXPECT_EQ(AllContents(), c.after);
    }
    ExpectScreenMatchesModel();
}

// The amount moved is the smaller of the source's top run and the target's free slots: three reds
// onto a red top with two free slots move 2 and leave 1. The lambda at the end supplies the test
// names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Levels, TapPour,
    ::testing::Values(
        TapCase{"IntoEmpty",
                {{0, 0, Blue, Red}, {0, 0, 0, 0}},
                0,
                1,
                1,
                {{Red, 0, 0, 0}, {Blue, 0, 0, 0}}},
        TapCase{"OntoTheSameColour",
                {{0, Blue, Blue, Red}, {0, 0, Blue, Green}},
                0,
                1,
                2,
                {{Red, 0, 0, 0}, {Green, Blue, Blue, Blue}}},
        TapCase{"PartialFitLeavesTheRestBehind",
                {{0, Red, Red, Red}, {0, 0, Red, Blue}},
                0,
                1,
                2,
                {{Red, 0, 0, 0}, {Blue, Red, Red, Red}}},
        TapCase{"IdsOfOneColourValuePourOntoEachOther",
                // 998 and 999 lie outside the palette: both show the empty colour.
                {{0, 0, 998, Red}, {0, 0, 999, Blue}},
                0,
                1,
                1,
                {{Red, 0, 0, 0}, {Blue, 0, 0, 0}}},
        TapCase{"DifferentTopRefuses", {{0, 0, Blue, Red}, {0, 0, 0, Green}}, 0, 1, 0, {}},
        TapCase{"FullTargetRefuses", {{0, 0, 0, Red}, {Red, Red, Red, Red}}, 0, 1, 0, {}},
        TapCase{"EmptySourceRefuses", {{0, 0, 0, 0}, {0, 0, 0, Red}}, 0, 1, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFollow, RefusedDirectAskRecordsNothingAndLeavesTheModel) {
    Enter(MakeLevel({{0, 0, Blue, Red}, {0, 0, 0, Green}}));
    // A copy by value, so the comparison at the end is with the board as it was and not with the
    // live one.
    const puzzle::Board start = manager->BoardModel();
    // Asks the tube itself instead of tapping the target, so the refusal must leave no trace on
    // this way in either.
    ASSERT_TRUE(Tube(0).SetSelected(true));
    Settle();
    EXPECT_FALSE(Tube(0).IsCanPour(&Tube(1)));
    EXPECT_FALSE(Tube(0).IsCanPour(&Tube(0))) << "a tube never pours into itself";
    EXPECT_TRUE(manager->RecordList.empty());
    EXPECT_EQ(manager->BoardModel(), start);
}

TEST_F(BoardFollow, UndoTakesTheModelBackWithTheTubes) {
    Enter(MakeLevel({{0, Red, Red, Blue}, {0, 0, 0, Red}, {0, 0, 0, 0}}));
    const puzzle::Board start = manager->BoardModel();
    const std::vector<Ids> shown = AllContents();
    // The first pour moves two reds, giving tube 1 three; the second moves all three into the
    // empty tube 2. The second pour depends on the first, so undo has to run newest first.
    for (auto [from, to] : {std::pair{0, 1}, std::pair{1, 2}}) {
        TapTube(from);
        Settle();
        TapTube(to);
        Settle();
    }
    ASSERT_EQ(Contents(2), (Ids{Red, Red, Red, 0}));
    // No frames run between the trigger and the checks, so undo must put back both tubes and model
    // within the call.
    EventManager::Trigger(EventEnum::BackUpStep);
    EXPECT_EQ(Contents(1), (Ids{Red, Red, Red, 0}));
    ExpectScreenMatchesModel();
    EventManager::Trigger(EventEnum::BackUpStep);
    EXPECT_EQ(manager->BoardModel(), start) << "undo restores the model exactly";
    EXPECT_EQ(AllContents(), shown);
    ExpectScreenMatchesModel();
}

TEST_F(BoardFollow, ASecondPourIntoATubeMovesOnlyWhatThePlannedRoomTakes) {
    // Tube 2 pours one red into tube 1; before it lands, tube 0's run of three reds is asked to
    // follow into the two slots still planned free: two move, one stays.
    Enter(MakeLevel({{0, Red, Red, Red}, {0, 0, 0, Red}, {0, 0, 0, Red}}));
    TapTube(2);
    Settle();
    TapTube(1);
    Frames(2);
    ASSERT_TRUE(Tube(2).IsAnimationing());
    // The model already counts the red that is still in the air, which leaves 4 - 2 = 2 slots for
    // the next pour.
    ASSERT_EQ(manager->BoardModel().count(1), 2);
    TapTube(0);
    Settle();
    TapTube(1);
    ASSERT_EQ(manager->RecordList.size(), 2u);
    // The top of the stack is the latest pour: a run of three into two free slots records 2, the
    // amount moved and not the length of the run.
    EXPECT_EQ(manager->RecordList.top().MatchCount, 2);
    Settle();
    EXPECT_EQ(Contents(0), (Ids{Red, 0, 0, 0}));
    EXPECT_EQ(Contents(1), (Ids{Red, Red, Red, Red}));
    EXPECT_EQ(Contents(2), (Ids{0, 0, 0, 0}));
    ExpectScreenMatchesModel();
}

TEST_F(BoardFollow, TheWinIsTheModelsAndComesWhenTheScreenShowsIt) {
    Enter(MakeLevel({{0, Red, Red, Red}, {0, 0, 0, Red}, {0, 0, 0, 0}}), 7);
    TapTube(1);
    Settle();
    TapTube(0);
    // Tube 1's single red completes the four in tube 0 and leaves the others empty, so the model
    // is won at the tap. The controller reports the win only after the pour has settled, and
    // counts it once.
    ASSERT_TRUE(manager->BoardModel().isWon());
    EXPECT_FALSE(manager->IsWon()) << "the segment is still on its way";
    Settle();
    EXPECT_TRUE(manager->IsWon());
    EXPECT_EQ(manager->WinCount(), 1);
}

}  // namespace
}  // namespace puzzle_test
