#include "puzzle/model/Solver.h"

#include <gtest/gtest.h>

#include <numeric>

#include "levelgen/Generator.h"

namespace levelgen {
namespace {

Board Make(std::vector<std::vector<uint8_t>> tubes, int capacity = 4) {
    return Board(std::vector<int>(tubes.size(), capacity), tubes);
}

// Replays `steps` on `start` by the pour rule; true when every step pours and the end is won.
::testing::AssertionResult WinsBy(Board board, const std::vector<Move>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Move& m = steps[i];
        if (m.from < 0 || m.to < 0 || m.from >= board.tubeCount() || m.to >= board.tubeCount()) {
            return ::testing::AssertionFailure() << "step " << i + 1 << " names a missing tube";
        }
        if (board.pour(m.from, m.to) == 0) {
            return ::testing::AssertionFailure() << "step " << i + 1 << " [" << m.from << ","
                                                 << m.to << "] refused at " << board.toString();
        }
    }
    if (!board.isWon()) {
        return ::testing::AssertionFailure() << "ends unsolved at " << board.toString();
    }
    return ::testing::AssertionSuccess();
}

struct ShortestCase {
    const char* name;
    Board board;
    size_t shortest;
};

void PrintTo(const ShortestCase& c, std::ostream* os) {
    *os << c.name;
}

class SolverShortest : public testing::TestWithParam<ShortestCase> {};

TEST_P(SolverShortest, FindsAShortestWinningSequence) {
    const ShortestCase& c = GetParam();
    const SolveResult result = Solver().solve(c.board);
    ASSERT_TRUE(result.solved());
    EXPECT_EQ(result.steps.size(), c.shortest);
    EXPECT_TRUE(WinsBy(c.board, result.steps));
}

INSTANTIATE_TEST_SUITE_P(
    Solver, SolverShortest,
    testing::Values(ShortestCase{"OnePourJoinsTwoHalves", Make({{1, 1}, {1, 1}}), 1},
                    // Sort two interleaved colours through one spare tube.
                    ShortestCase{"TwoColoursOneSpare", Make({{1, 1, 2, 2}, {2, 2, 1, 1}, {}}), 3},
                    // The spare tube sits first: stored steps must still name the real tubes.
                    ShortestCase{"SpareTubeFirst", Make({{}, {1, 1, 2, 2}, {2, 2, 1, 1}}), 3},
                    // Tubes of different sizes: the small one must end empty.
                    ShortestCase{"MixedCapacities", Board({3, 3, 2}, {{1, 2, 2}, {2, 1}, {1}}), 3}),
    [](const testing::TestParamInfo<ShortestCase>& info) { return std::string(info.param.name); });

TEST(Solver, ProvesALevelWithoutRoomUnsolvable) {
    // Every tube is full and no two tops match: nothing can ever pour.
    const SolveResult stuck = Solver().solve(Make({{1, 2}, {2, 1}}, 2));
    EXPECT_EQ(stuck.status, SolveResult::Status::Unsolvable);
    EXPECT_TRUE(stuck.steps.empty());
    EXPECT_EQ(stuck.deadEnds, 1u);

    // Pours exist but only ever shuffle through the single free slot.
    const SolveResult circles = Solver().solve(Board({3, 3, 1}, {{1, 2, 1}, {2, 1, 2}, {}}));
    EXPECT_EQ(circles.status, SolveResult::Status::Unsolvable);
}

TEST(Solver, GivesUpAtTheStateLimitInsteadOfGuessing) {
    LevelPlan plan;
    plan.colours = 8;
    const Board board = RandomBoard(plan, {1, 2, 3, 4, 5, 6, 7, 8}, 11);
    const SolveResult limited = Solver(SolverOptions{{{1.0, 5}}}).solve(board);
    EXPECT_EQ(limited.status, SolveResult::Status::LimitReached);
    EXPECT_TRUE(limited.steps.empty());
}

TEST(Solver, RefusesMoreTubesThanAStepCanName) {
    std::vector<std::vector<uint8_t>> tubes(Solver::kMaxTubes + 1);
    tubes[0] = {1, 2};
    tubes[1] = {2, 1};
    EXPECT_THROW(Solver().solve(Make(tubes)), std::invalid_argument);
}

TEST(Solver, WeightedPassesStillReturnLegalSolutions) {
    // Greedy passes take over when the exact one runs out of room; what they return is a real
    // sequence of pours all the same.
    LevelPlan plan;
    plan.colours = 9;
    for (uint64_t seed : {1u, 2u, 3u}) {
        const Board board = RandomBoard(plan, {1, 2, 3, 4, 5, 6, 7, 8, 9}, seed);
        const SolveResult result = Solver(SolverOptions{{{1.0, 50}, {8.0, 400000}}}).solve(board);
        ASSERT_TRUE(result.solved()) << "seed " << seed;
        EXPECT_EQ(result.weight, 8.0);
        EXPECT_TRUE(WinsBy(board, result.steps)) << "seed " << seed;
        EXPECT_GE(static_cast<int>(result.steps.size()), RemainingLowerBound(board));
    }
}

TEST(Solver, SolvesRandomLevelsOfEverySizeTheGameUses) {
    for (int colours = 3; colours <= kMaxColours; ++colours) {
        LevelPlan plan;
        plan.colours = colours;
        std::vector<int> ids(colours);
        std::iota(ids.begin(), ids.end(), 1);
        const Board board = RandomBoard(plan, ids, 100 + colours);
        const SolveResult result = Solver().solve(board);
        ASSERT_TRUE(result.solved()) << colours << " colours";
        EXPECT_TRUE(WinsBy(board, result.steps)) << colours << " colours";
        EXPECT_GE(static_cast<int>(result.steps.size()), RemainingLowerBound(board));
    }
}

TEST(RemainingLowerBound, CountsRunsAboveOnePerColour) {
    EXPECT_EQ(RemainingLowerBound(Make({{1, 1, 1, 1}, {}})), 0);
    EXPECT_EQ(RemainingLowerBound(Make({{1, 2, 1, 2}, {2, 1, 2, 1}, {}})), 6);
}

}  // namespace
}  // namespace levelgen
