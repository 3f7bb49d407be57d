/*
 * Checks the rules of the puzzle's board without the engine: which pours are legal and how much
 * they move, when a board is won, and which boards count as the same. Tables of small boards drive
 * the pour rule and the target's half of it, and each legal pour is also taken back to show that
 * nothing is lost. The remaining tests cover the properties a search relies on: a hash that
 * ignores tube order, restoring a board from copied cells, and a move list without pointless
 * swaps. Every test builds its own boards, so they can run in any order.
 */
#include "puzzle/model/Board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/model/Solver.h"

namespace puzzle {
namespace {

// Tubes bottom-up, capacity 4 unless given.
Board Make(std::vector<std::vector<uint8_t>> tubes, int capacity = 4) {
    // Gives every tube the same capacity. A list shorter than that leaves free slots on top, and
    // an empty list is an empty tube.
    return Board(std::vector<int>(tubes.size(), capacity), tubes);
}

// The cases the game's tubes meet, each as one pour on a small board.
struct PourCase {
    const char* name;
    std::vector<std::vector<uint8_t>> tubes;
    int from, to;
    int moved;                                // 0 = refused
    // Left empty for refused pours, which are compared with the board from before instead.
    std::vector<std::vector<uint8_t>> after;  // the board after the pour
    bool wonAfter = false;                    // the pour sorts the board
    std::vector<int> capacities = {};         // per tube; 4 each when empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PourCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const PourCase& c, std::ostream* os) {
    *os << c.name;
}

class PourRule : public testing::TestWithParam<PourCase> {};

// Asks for the amount first, then pours, then takes the pour back. The questions must come before
// the pour, because it changes the board in place.
TEST_P(PourRule, MovesTheTopRunOrWhatFits) {
    const PourCase& c = GetParam();
    Board board = c.capacities.empty() ? Make(c.tubes) : Board(c.capacities, c.tubes);
    const Board before = board;
    EXPECT_EQ(board.pourAmount(c.from, c.to), c.moved);
    // The target's half of the rule agrees: it takes what fits of the source's top colour.
    const int fit = board.fitAmount(c.from, c.to);
    // When nothing fits, the && skips accepts and top. Otherwise the colour decides, and both
    // halves together must give the same verdict as pourAmount.
    EXPECT_EQ(fit > 0 && board.accepts(c.to, board.top(c.from), fit), c.moved > 0);
    EXPECT_EQ(board.pour(c.from, c.to), c.moved);
    if (c.moved == 0) {
        EXPECT_EQ(board, before);
    } else {
        EXPECT_EQ(fit, c.moved);
        EXPECT_EQ(board.tubes(), c.after);
        EXPECT_EQ(board.isWon(), c.wonAfter);
        // The amount has to be passed in, because the board no longer shows it. In the first case
        // {3, 1} becomes {3, 1, 1, 1}, and nothing there tells that two of the three 1s are new.
        board.unpour(c.from, c.to, c.moved);
        EXPECT_EQ(board, before) << "taking the pour back restores the board";
        EXPECT_EQ(board.toString(), before.toString()) << "free slots included";
    }
}

// The amount is the smaller of the source's top run and the target's free slots: three 1s over two
// free slots move 2, and a tube of capacity 2 that holds one segment takes 1 of a run of three.
// The lambda at the end turns each name into part of the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Board, PourRule,
    testing::Values(
        PourCase{"RunOfThreeIntoTwoFreeSlotsMovesTwo",
                 {{2, 1, 1, 1}, {3, 1}},
                 0,
                 1,
                 2,
                 {{2, 1}, {3, 1, 1, 1}}},
        PourCase{"EmptyTargetTakesAnyColour", {{2, 3}, {}}, 0, 1, 1, {{2}, {3}}},
        PourCase{"WholeRunMovesIntoEmpty", {{2, 3, 3, 3}, {}}, 0, 1, 3, {{2}, {3, 3, 3}}},
        PourCase{"CompleteTubeEmptiesIntoEmptyTube",
                 {{4, 4, 4, 4}, {}},
                 0,
                 1,
                 4,
                 {{}, {4, 4, 4, 4}},
                 true},
        PourCase{"DifferentTopColourRefuses", {{2, 3}, {1, 2}}, 0, 1, 0, {}},
        PourCase{"FullTargetRefuses", {{1}, {2, 3, 3, 1}}, 0, 1, 0, {}},
        PourCase{"EmptySourceRefuses", {{}, {1}}, 0, 1, 0, {}},
        PourCase{"ATubeNeverPoursIntoItself", {{1, 2}, {}}, 0, 0, 0, {}},
        PourCase{"OnlyTheTopRunMovesNotTheSameColourBelowAGap",
                 {{1, 2, 1}, {1}},
                 0,
                 1,
                 1,
                 {{1, 2}, {1, 1}}},
        PourCase{
            "SameColourOnTopTakesTheWholeRun", {{3, 2, 2}, {1, 2}}, 0, 1, 2, {{3}, {1, 2, 2, 2}}},
        PourCase{
            "OneFreeSlotTakesOneOfTheRun", {{2, 2, 2}, {1, 1, 2}}, 0, 1, 1, {{2, 2}, {1, 1, 2, 2}}},
        PourCase{"FullTargetOfTheSameColourRefuses", {{1, 2}, {3, 2, 2, 2}}, 0, 1, 0, {}},
        PourCase{"SmallerTargetTakesWhatItsCapacityLeaves",
                 {{1, 3, 3, 3}, {3}},
                 0,
                 1,
                 1,
                 {{1, 3, 3}, {3, 3}},
                 false,
                 {4, 2}},
        PourCase{"LastPourSortsTheBoard",
                 {{1, 1, 1}, {1}, {2, 2, 2, 2}},
                 1,
                 0,
                 1,
                 {{1, 1, 1, 1}, {}, {2, 2, 2, 2}},
                 true},
        PourCase{"EmptyingIntoEmptyOnlySwapsAnUnsortedBoardStaysUnsorted",
                 {{1, 1, 1, 1}, {}, {2, 1, 2}},
                 0,
                 1,
                 4,
                 {{}, {1, 1, 1, 1}, {2, 1, 2}}},
        PourCase{"FillingATubeFullOfOneColourLeavesOthersUnsorted",
                 {{2, 2, 2}, {2}, {1, 1}},
                 1,
                 0,
                 1,
                 {{2, 2, 2, 2}, {}, {1, 1}}}),
    [](const testing::TestParamInfo<PourCase>& info) { return std::string(info.param.name); });

struct TakesCase {
    const char* name;
    std::vector<uint8_t> tube;  // bottom-up, capacity 4
    uint8_t colour;
    int amount;
    bool takes;
};

class TargetTakes : public testing::TestWithParam<TakesCase> {};

TEST_P(TargetTakes, EmptyTakesAnythingOthersTheirTopColourWithRoom) {
    const TakesCase& c = GetParam();
    // The board has a single tube, so no source is involved and only the target's side is tested.
    EXPECT_EQ(Make({c.tube}).accepts(0, c.colour, c.amount), c.takes);
}

// The answer covers the whole amount, while a pour moves whatever fits. {1, 2} has two free slots,
// so two more 2s are taken but three are refused outright.
INSTANTIATE_TEST_SUITE_P(Board, TargetTakes,
                         testing::Values(TakesCase{"EmptyTakesAnyColour", {}, 7, 1, true},
                                         TakesCase{"EmptyTakesAWholeTubeful", {}, 7, 4, true},
                                         TakesCase{"SameTopWithRoom", {1, 2}, 2, 2, true},
                                         TakesCase{"SameTopWithoutRoomForAll", {1, 2}, 2, 3, false},
                                         TakesCase{"OtherTop", {1, 2}, 1, 1, false},
                                         TakesCase{"Full", {2, 2, 2, 2}, 2, 1, false}),
                         [](const testing::TestParamInfo<TakesCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Board, WonWhenEveryTubeIsEmptyOrFullOfOneColour) {
    EXPECT_TRUE(Make({{1, 1, 1, 1}, {}, {2, 2, 2, 2}}).isWon());
    EXPECT_FALSE(Make({{1, 1, 1}, {1}}).isWon()) << "one colour but not full is not sorted";
    // Both tubes are full here, so only the mixed colours keep the board from being won.
    EXPECT_FALSE(Make({{1, 1, 1, 2}, {2, 2, 2, 1}}).isWon());
    EXPECT_TRUE(Board({2, 3}, {{5, 5}, {6, 6, 6}}).isWon()) << "capacities may differ";
}

TEST(Board, CanonicalHashIgnoresTubeOrderButNotContents) {
    const Board a = Make({{1, 2}, {2, 1}, {}});
    const Board swapped = Make({{}, {2, 1}, {1, 2}});
    // Holds the same number of 1s and 2s as the first board and differs only in the order inside
    // one tube, so a hash that merely counted colours would fail here.
    const Board other = Make({{2, 1}, {2, 1}, {}});
    EXPECT_EQ(a.canonicalHash(), swapped.canonicalHash());
    EXPECT_NE(a.canonicalHash(), other.canonicalHash());
    EXPECT_NE(Board({4, 5}, {{1}, {}}).canonicalHash(), Board({4, 5}, {{}, {1}}).canonicalHash())
        << "the same segment in a tube of another size is another board";
}

TEST(Board, RejectsContentsThatNoTubeCanHold) {
    // In turn: three segments for a capacity of two, a 0 among the segments, which is no colour,
    // and two capacities for one tube.
    EXPECT_THROW(Board({2}, {{1, 1, 1}}), std::invalid_argument);
    EXPECT_THROW(Board({3}, {{1, 0, 1}}), std::invalid_argument);
    EXPECT_THROW(Board({3, 3}, {{1}}), std::invalid_argument);
}

TEST(Board, CellCopiesRestoreTheSameBoard) {
    Board board = Make({{1, 2, 2}, {3}, {}});
    // The copy belongs to the test, so the pour below cannot change it.
    const std::vector<uint8_t> copy(board.cells().begin(), board.cells().end());
    const Board before = board;
    board.pour(0, 2);
    // Without a real change in between, the final comparison would hold even if loadCells did
    // nothing. The pour moves both 2s into the empty tube.
    ASSERT_NE(board, before);
    board.loadCells(copy);
    EXPECT_EQ(board, before);
}

TEST(UsefulMoves, LeavesOutOnlyPoursThatSwapTwoTubes) {
    // Tube 0 is one colour: pouring it into either empty tube only swaps tubes, onto tube 1 it
    // helps. Tube 1 may pour onto tube 0 or into the first empty tube; the second empty tube is
    // the first one's twin.
    const Board board = Make({{1, 1}, {2, 1}, {}, {}});
    const std::vector<Move> moves = UsefulMoves(board);
    const std::vector<Move> expected = {{0, 1}, {1, 0}, {1, 2}};
    // Comparing vectors also fixes the order: by source tube, then by target. {0, 2} and {0, 3}
    // are missing as swaps, and {1, 3} as the twin of {1, 2}.
    EXPECT_EQ(moves, expected);
    // Leaving pours out must not let an illegal one in, so each listed move has to shift at least
    // one segment.
    for (const Move& m : moves) {
        EXPECT_GT(board.pourAmount(m.from, m.to), 0);
    }
}

}  // namespace
}  // namespace puzzle
