#include "puzzle/model/HintSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>
#include <random>
#include <vector>

namespace puzzle {
namespace {

using Tubes = std::vector<std::vector<uint8_t>>;

Board Make(const Tubes& tubes, int capacity = 4) {
    return Board(std::vector<int>(tubes.size(), capacity), tubes);
}

// The reference: breadth-first over every legal pour, boards told apart by their exact cells
// (no hash, no tube symmetry, no pruning). Pours from `start` to the nearest won board, or -1
// when no won board can be reached.
int Distance(const Board& start) {
    auto key = [](const Board& b) {
        const auto c = b.cells();
        return std::vector<uint8_t>(c.begin(), c.end());
    };
    std::map<std::vector<uint8_t>, int> seen{{key(start), 0}};
    std::queue<Board> open;
    open.push(start);
    while (!open.empty()) {
        const Board b = open.front();
        open.pop();
        const int d = seen[key(b)];
        if (b.isWon()) {
            return d;
        }
        for (int from = 0; from < b.tubeCount(); ++from) {
            for (int to = 0; to < b.tubeCount(); ++to) {
                Board next = b;
                if (next.pour(from, to) > 0 && seen.emplace(key(next), d + 1).second) {
                    open.push(next);
                }
            }
        }
    }
    return -1;
}

// Every first pour that starts a shortest solution, by the reference.
std::vector<Move> ShortestFirstMoves(const Board& board, int distance) {
    std::vector<Move> moves;
    for (int from = 0; from < board.tubeCount(); ++from) {
        for (int to = 0; to < board.tubeCount(); ++to) {
            Board next = board;
            if (next.pour(from, to) > 0 && Distance(next) == distance - 1) {
                moves.push_back({from, to});
            }
        }
    }
    return moves;
}

// The hint against the reference: the verdict, a line that pours at every step and wins, and
// as many pours as the shortest solution, starting with one of its first moves.
void ExpectMatchesReference(const Board& board, const Hint& hint) {
    const int distance = Distance(board);
    if (distance < 0) {
        EXPECT_EQ(hint.verdict, Hint::Verdict::Lost) << board.toString();
        EXPECT_TRUE(hint.line.empty());
        return;
    }
    if (distance == 0) {
        EXPECT_EQ(hint.verdict, Hint::Verdict::Won) << board.toString();
        return;
    }
    ASSERT_EQ(hint.verdict, Hint::Verdict::Shortest) << board.toString();
    EXPECT_EQ(hint.movesLeft(), distance) << board.toString();
    Board replay = board;
    for (const Move& m : hint.line) {
        ASSERT_GT(replay.pour(m.from, m.to), 0)
            << board.toString() << " step " << m.from << ">" << m.to;
    }
    EXPECT_TRUE(replay.isWon()) << board.toString();
    const std::vector<Move> firsts = ShortestFirstMoves(board, distance);
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), hint.move()), firsts.end())
        << board.toString();
    EXPECT_LE(PoursLowerBound(board), distance) << board.toString();
}

struct Position {
    const char* name;
    Tubes tubes;
    int capacity;
    int distance;                // by the reference; -1 = lost
    std::vector<Move> notFirst;  // tempting pours that do not start a shortest solution
};

void PrintTo(const Position& p, std::ostream* os) {
    *os << p.name;
}

class HintTable : public testing::TestWithParam<Position> {};

TEST_P(HintTable, FirstMoveOfAShortestSolution) {
    const Position& p = GetParam();
    const Board board = Make(p.tubes, p.capacity);
    ASSERT_EQ(Distance(board), p.distance) << "the table's own figure";
    const Hint hint = FindHint(board);
    ExpectMatchesReference(board, hint);
    for (const Move& m : p.notFirst) {
        Board next = board;
        ASSERT_GT(next.pour(m.from, m.to), 0) << "a tempting pour is a legal one";
        EXPECT_NE(Distance(next), p.distance - 1) << "the reference agrees it is a detour";
        EXPECT_NE(hint.move(), m);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HintSearch, HintTable,
    testing::Values(
        Position{"AlreadyWon", {{1, 1, 1, 1}, {}, {2, 2, 2, 2}}, 4, 0, {}},
        Position{"OnePourWins", {{1, 1, 1}, {1}, {2, 2, 2, 2}}, 4, 1, {}},
        // Joining the lone 2 on top of the other 2 looks right and loses the level: the
        // shortest line first pours one 2 of the second tube into a mouth with one free slot.
        Position{"JoiningTheRunsIsADetour",
                 {{3, 3, 2}, {1, 1, 2, 2}, {3, 3, 2}, {1, 1}},
                 4,
                 6,
                 {{0, 2}, {2, 0}}},
        Position{"SplitTheRunFirst",
                 {{1, 1, 2}, {3, 3, 1}, {3, 3, 2}, {1, 2, 2}},
                 4,
                 7,
                 {{0, 2}, {2, 0}, {0, 3}}},
        Position{
            "ThreeColoursTwoSpare", {{1, 2, 3, 1}, {3, 1, 2, 3}, {2, 3, 1, 2}, {}, {}}, 4, 10, {}},
        Position{"NoFreeSlotAnywhere", {{1, 2, 1, 2}, {2, 1, 2, 1}}, 4, -1, {}},
        Position{"OneFreeSlotNoMatchingTop", {{3, 1, 2, 2}, {1, 3, 3, 1}, {1, 2, 3}}, 4, -1, {}},
        Position{"LostAfterWandering", {{3, 1, 3}, {2, 1, 1}, {}, {4, 4, 3}, {2, 4, 2}}, 3, -1, {}},
        Position{"ThreeSlotTubes", {{1, 2, 1}, {2, 1, 2}, {}}, 3, 5, {}},
        Position{"ColourFillsTwoTubes", {{1, 1}, {1}, {1}}, 2, 1, {}}));

TEST(HintSearch, RandomSmallBoardsMatchTheReference) {
    std::mt19937 random(24);
    int lost = 0, solved = 0;
    for (int round = 0; round < 400; ++round) {
        const int colours = 2 + static_cast<int>(random() % 3);
        const int capacity = 3 + static_cast<int>(random() % 2);
        const int tubes = colours + 1 + static_cast<int>(random() % 2);
        std::vector<uint8_t> segments;
        for (int c = 1; c <= colours; ++c) {
            segments.insert(segments.end(), capacity, static_cast<uint8_t>(c));
        }
        std::shuffle(segments.begin(), segments.end(), random);
        Tubes layout(tubes);
        for (uint8_t s : segments) {
            size_t t = random() % layout.size();
            while (static_cast<int>(layout[t].size()) >= capacity) {
                t = (t + 1) % layout.size();
            }
            layout[t].push_back(s);
        }
        const Board board = Make(layout, capacity);
        const Hint hint = FindHint(board);
        ExpectMatchesReference(board, hint);
        lost += hint.verdict == Hint::Verdict::Lost ? 1 : 0;
        solved += hint.verdict == Hint::Verdict::Shortest ? 1 : 0;
    }
    EXPECT_GT(lost, 10) << "the random boards include lost ones";
    EXPECT_GT(solved, 100);
}

TEST(HintSearch, TubesOfDifferentSizes) {
    // Six pours; only the two pours between the half-full tube and the three-slot tube start
    // one, the pours into the small empty tube do not.
    const Board board({4, 4, 2, 3}, {{1, 2, 1, 2}, {2, 1}, {}, {1}});
    const Hint hint = FindHint(board);
    ExpectMatchesReference(board, hint);
    EXPECT_TRUE(hint.move() == (Move{1, 3}) || hint.move() == (Move{3, 1}));
}

TEST(HintSearch, PastTheBudgetAWinningLineThatIsNotCalledShortest) {
    const Board board = Make({{1, 2, 3, 1}, {3, 1, 2, 3}, {2, 3, 1, 2}, {}, {}});
    HintOptions options;
    options.stateBudget = 3;
    const Hint hint = FindHint(board, options);
    ASSERT_EQ(hint.verdict, Hint::Verdict::Winnable);
    EXPECT_FALSE(hint.shortest());
    Board replay = board;
    for (const Move& m : hint.line) {
        ASSERT_GT(replay.pour(m.from, m.to), 0);
    }
    EXPECT_TRUE(replay.isWon());
    EXPECT_GE(hint.movesLeft(), Distance(board));

    options.fallback.clear();
    const Hint none = FindHint(board, options);
    EXPECT_EQ(none.verdict, Hint::Verdict::Unknown);
    EXPECT_FALSE(none.found());
    EXPECT_EQ(none.move(), (Move{-1, -1}));
}

TEST(HintSearch, ALostBoardIsNotCalledLostWhenTheBudgetRunsOut) {
    // Lost, but with room to wander: a proof must see every board, so a small budget with no
    // fallback may only say it does not know.
    const Board board = Make({{3, 1, 3}, {2, 1, 1}, {}, {4, 4, 3}, {2, 4, 2}}, 3);
    ASSERT_EQ(Distance(board), -1);
    const Hint full = FindHint(board);
    EXPECT_EQ(full.verdict, Hint::Verdict::Lost);
    EXPECT_GT(full.expanded, 5u);
    HintOptions options;
    options.stateBudget = 5;
    options.fallback.clear();
    EXPECT_EQ(FindHint(board, options).verdict, Hint::Verdict::Unknown);
}

TEST(HintSearch, BoundNeverExceedsTheShortestSolution) {
    // A colour that fills two tubes: runs less colours would claim a pour is still needed.
    EXPECT_EQ(PoursLowerBound(Make({{1, 1}, {1, 1}}, 2)), 0);
    EXPECT_EQ(PoursLowerBound(Make({{1, 2}, {2, 1}, {}}, 2)), 2);
    EXPECT_EQ(PoursLowerBound(Make({{1, 1, 1}, {1}, {2, 2, 2, 2}})), 1);
}

}  // namespace
}  // namespace puzzle
