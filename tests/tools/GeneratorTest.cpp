/*
 * Checks level generation from the plan of a single level up to the finished stages. PlanFor sets
 * the colours, tubes and target score for a level number, and RandomBoard turns a plan, colour ids
 * and a seed into a board. The GenerateLevels tests then hold whole runs against the same PlanFor
 * and replay the stored steps through ReplayProblem. Results must depend on the seed and not on
 * the thread count. The last test covers how BuildLevelSet cuts a list of levels into numbered
 * stages.
 */
#include "levelgen/Generator.h"

#include <gtest/gtest.h>

#include <map>

namespace levelgen {
namespace {

// Passed to PlanFor along with the level number, because a plan depends on the length of the whole
// run too.
constexpr int kTotal = 2000;

// Starts at 3 because the first two levels are tutorials. With two spare tubes and at most 12
// tubes in all, a plan may have up to 10 colours.
TEST(PlanFor, ColoursRiseToTheMostTheTwoRowsShowWell) {
    int previous = 0;
    for (int level = 3; level <= kTotal; ++level) {
        const LevelPlan plan = PlanFor(level, kTotal);
        EXPECT_GE(plan.colours, previous) << "level " << level;
        EXPECT_LE(plan.colours + plan.spareTubes, 12) << "level " << level;
        EXPECT_EQ(plan.spareTubes, 2);
        EXPECT_EQ(plan.capacity, 4);
        previous = plan.colours;
    }
    EXPECT_EQ(PlanFor(3, kTotal).colours, 3);
    EXPECT_EQ(PlanFor(kTotal, kTotal).colours, kMaxColours);
}

TEST(PlanFor, TargetRisesWithoutJumpsAndBreathersDipGently) {
    double previous = PlanFor(3, kTotal).targetScore;
    for (int level = 3; level <= kTotal; ++level) {
        const LevelPlan plan = PlanFor(level, kTotal);
        EXPECT_EQ(plan.breather, level > 10 && level % 10 == 0) << "level " << level;
        if (plan.breather) {
            // A breather is measured against the mean of its neighbours: with a mean of 10 its
            // target must lie between 7 and 10. At level 2000 the right neighbour is 2001, so
            // PlanFor must also answer one past the total.
            const double around =
                (PlanFor(level - 1, kTotal).targetScore + PlanFor(level + 1, kTotal).targetScore) /
                2;
            EXPECT_LT(plan.targetScore, around);
            EXPECT_GT(plan.targetScore, around * 0.7) << "a breather, not a restart";
            // Leaves previous at the last ordinary level, so 21 is compared with 19 and the dip at
            // 20 counts neither as a fall nor as a jump.
            continue;
        }
        EXPECT_GE(plan.targetScore, previous) << "level " << level;
        EXPECT_LT(plan.targetScore - previous, 1.1) << "level " << level;
        previous = plan.targetScore;
    }
    EXPECT_TRUE(PlanFor(10, kTotal).mayBeTrivial);
    EXPECT_FALSE(PlanFor(11, kTotal).mayBeTrivial);
}

// The 7 colours and the plan's default 2 spares give 9 tubes. The ids have gaps, which shows that
// the board uses the ids it is given rather than 1 to 7.
TEST(RandomBoard, FullShuffledTubesThenEmptySpares) {
    LevelPlan plan;
    plan.colours = 7;
    const std::vector<int> ids = {2, 4, 5, 7, 8, 11, 12};
    for (uint64_t seed = 0; seed < 50; ++seed) {
        const Board board = RandomBoard(plan, ids, seed);
        ASSERT_EQ(board.tubeCount(), 9);
        std::map<int, int> segments;
        for (int t = 0; t < board.tubeCount(); ++t) {
            EXPECT_EQ(board.capacity(t), 4);
            if (t < plan.colours) {
                EXPECT_EQ(board.count(t), 4);
                EXPECT_FALSE(board.isComplete(t)) << "seed " << seed << ": a tube starts sorted";
            } else {
                EXPECT_EQ(board.count(t), 0);
            }
            for (int s = 0; s < board.count(t); ++s) {
                ++segments[board.at(t, s)];
            }
        }
        // Equal sizes plus four segments for each id rule out a foreign colour: 7 ids times 4
        // segments fill the 7 coloured tubes exactly.
        ASSERT_EQ(segments.size(), ids.size());
        for (int id : ids) {
            EXPECT_EQ(segments[id], 4) << "colour " << id;
        }
    }
    // The seed alone decides the board: repeating 9 gives an equal one, while 10 gives another.
    EXPECT_EQ(RandomBoard(plan, ids, 9), RandomBoard(plan, ids, 9));
    EXPECT_NE(RandomBoard(plan, ids, 9), RandomBoard(plan, ids, 10));
}

TEST(TutorialLevels, LevelOneIsWonByPouringTubeZeroIntoTubeOne) {
    const LevelData level = TutorialLevel(1, {3, 5});
    Board board = ToBoard(level, ColourClasses());
    EXPECT_FALSE(board.isWon());
    // pour returns a positive number when something moved, so this also proves that the pour was
    // legal.
    EXPECT_GT(board.pour(0, 1), 0);
    EXPECT_TRUE(board.isWon());
    EXPECT_EQ(StepsOf(level), (std::vector<Move>{{0, 1}}));
}

TEST(TutorialLevels, LevelTwoTeachesTheEmptyTubeAndTheSameColour) {
    const LevelData level = TutorialLevel(2, {3, 5});
    const Board board = ToBoard(level, ColourClasses());
    EXPECT_EQ(board.tubeCount(), 3);
    EXPECT_EQ(board.count(2), 0);
    EXPECT_EQ(UsefulMoves(board), (std::vector<Move>{{0, 2}, {1, 2}}))
        << "at first the only way on is into the empty tube";
    const SolveResult solved = Solver().solve(board);
    ASSERT_TRUE(solved.solved());
    EXPECT_EQ(solved.steps.size(), 3u);
}

// A short run of 16 levels. Seed and thread count are parameters so that a test can change one and
// hold the rest.
GeneratorOptions Small(uint64_t seed, int threads) {
    GeneratorOptions options;
    options.seed = seed;
    options.levels = 16;
    options.candidates = 3;
    options.threads = threads;
    return options;
}

TEST(GenerateLevels, SameSeedSameLevelsWhateverTheThreads) {
    const auto one = GenerateLevels(Small(7, 1));
    const auto three = GenerateLevels(Small(7, 3));
    const auto other = GenerateLevels(Small(8, 2));
    ASSERT_EQ(one.size(), 16u);
    ASSERT_EQ(three.size(), 16u);
    bool anyDifferent = false;
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].data.tubes, three[i].data.tubes) << "level " << i + 1;
        EXPECT_EQ(one[i].data.steps, three[i].data.steps) << "level " << i + 1;
        // One differing level is enough, since two seeds may still agree on some levels.
        anyDifferent = anyDifferent || one[i].data.tubes != other[i].data.tubes;
    }
    EXPECT_TRUE(anyDifferent) << "another seed gives other levels";
}

TEST(GenerateLevels, LevelsFollowThePlanAndReplayToAWin) {
    GeneratorOptions options = Small(3, 2);
    const auto levels = GenerateLevels(options);
    std::set<uint64_t> seen;
    for (const GeneratedLevel& g : levels) {
        SCOPED_TRACE("level " + std::to_string(g.number));
        EXPECT_EQ(ReplayProblem(g.data, ColourClasses()), std::nullopt);
        const Board board = ToBoard(g.data, ColourClasses());
        // insert reports false in second when the hash is already in the set, so two levels with
        // the same canonicalHash fail here.
        EXPECT_TRUE(seen.insert(board.canonicalHash()).second) << "a repeated level";
        // The two tutorial levels are made by hand rather than from a plan; they are only replayed
        // and checked for repeats.
        if (g.number <= 2) {
            continue;
        }
        // Uses this run's own length, not kTotal, as the generator's plans were made for 16
        // levels.
        const LevelPlan plan = PlanFor(g.number, options.levels);
        EXPECT_EQ(board.colourCount(), plan.colours);
        EXPECT_EQ(board.tubeCount(), plan.colours + plan.spareTubes);
        for (int t = 0; t < board.tubeCount(); ++t) {
            for (int s = 0; s < board.count(t); ++s) {
                // Id 0 marks a free slot, so colours run from 1 to paletteSize - 1.
                EXPECT_GE(board.at(t, s), 1);
                EXPECT_LT(board.at(t, s), options.paletteSize);
            }
        }
        if (!plan.mayBeTrivial) {
            EXPECT_GT(g.difficulty.stuckRate, 0) << "a level nobody can get wrong";
        }
    }
}

// 250 levels at 100 to a stage give 100, 100 and 50. Puzzle numbers restart in each stage: level
// 200 is s02-100 and level 250 is s03-050.
TEST(BuildLevelSet, StagesOfFixedSizeWithStageAndPuzzleIds) {
    std::vector<GeneratedLevel> levels(250);
    for (size_t i = 0; i < levels.size(); ++i) {
        levels[i].number = static_cast<int>(i) + 1;
        levels[i].data.tubes = {{0, 0, 1, 1}, {0, 0, 1, 1}};
    }
    MapData map;
    std::vector<StageData> stages;
    BuildLevelSet(levels, 100, "1766448000000", map, stages);
    ASSERT_EQ(map.stages.size(), 3u);
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(map.update_at, "1766448000000");
    EXPECT_EQ(map.stages[2].stage_id, "stage_003");
    EXPECT_EQ(map.stages[2].url, "data/stages/stage_003");
    EXPECT_EQ(map.stages[1].level_count, 100);
    EXPECT_EQ(map.stages[2].level_count, 50);
    EXPECT_EQ(stages[2].stage_id, "stage_003");
    EXPECT_EQ(stages[0].levels[0].puzzle_id, "s01-001");
    EXPECT_EQ(stages[1].levels[99].puzzle_id, "s02-100");
    EXPECT_EQ(stages[2].levels[49].puzzle_id, "s03-050");
}

}  // namespace
}  // namespace levelgen
