// The level set the game ships: every stored solution replays to a win by the pour rule, and
// the levels keep the shape and the difficulty curve they were made with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "levelgen/Difficulty.h"
#include "levelgen/Generator.h"
#include "levelgen/LevelSet.h"

namespace levelgen {
namespace {

class ShippedLevels : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        set_ = new LevelSet(LoadLevelSet(TINTORA_RESOURCES_DIR, loadProblems_));
        auto palette = LoadPalette(TINTORA_RESOURCES_DIR, loadProblems_);
        colours_ = palette ? ColourClasses(*palette) : ColourClasses();
        paletteSize_ = palette ? static_cast<int>(palette->size()) : 0;
        for (const StageData& stage : set_->stages) {
            for (const LevelData& level : stage.levels) {
                levels_.push_back(&level);
            }
        }
    }
    static void TearDownTestSuite() {
        delete set_;
        set_ = nullptr;
        levels_.clear();
    }
    static Board BoardOf(int number) { return ToBoard(*levels_.at(number - 1), colours_); }

    static inline LevelSet* set_ = nullptr;
    static inline std::vector<Problem> loadProblems_;
    static inline ColourClasses colours_;
    static inline int paletteSize_ = 0;
    static inline std::vector<const LevelData*> levels_;
};

TEST_F(ShippedLevels, EveryStoredSolutionReplaysToAWin) {
    std::vector<Problem> problems = loadProblems_;
    const CheckSummary summary = CheckLevelSet(*set_, colours_, problems);
    for (const Problem& p : problems) {
        ADD_FAILURE() << p.toString();
    }
    EXPECT_GE(summary.levels, 2000);
    EXPECT_EQ(summary.replayed, summary.levels);
}

TEST_F(ShippedLevels, StagesOfAHundredWithPlainIds) {
    ASSERT_FALSE(set_->map.stages.empty());
    for (size_t i = 0; i < set_->map.stages.size(); ++i) {
        const StageDesc& desc = set_->map.stages[i];
        EXPECT_EQ(desc.stage_id, StageId(static_cast<int>(i) + 1));
        EXPECT_EQ(desc.url, "data/stages/" + desc.stage_id);
        EXPECT_EQ(desc.level_count, 100);
        for (size_t k = 0; k < set_->stages[i].levels.size(); ++k) {
            EXPECT_EQ(set_->stages[i].levels[k].puzzle_id,
                      PuzzleId(static_cast<int>(i) + 1, static_cast<int>(k) + 1));
        }
    }
}

TEST_F(ShippedLevels, LevelOneSuitsItsTutorial) {
    // The hand points at tube 0, then at tube 1; that first pour must win.
    Board board = BoardOf(1);
    EXPECT_EQ(board.tubeCount(), 2);
    EXPECT_FALSE(board.isWon());
    ASSERT_GT(board.pour(0, 1), 0);
    EXPECT_TRUE(board.isWon());
    EXPECT_EQ(StepsOf(*levels_[0]), (std::vector<Move>{{0, 1}}));
}

TEST_F(ShippedLevels, LevelTwoSuitsItsHint) {
    // Two colours and one empty tube: the first pour has to go into the empty tube, later ones
    // onto the same colour.
    Board board = BoardOf(2);
    EXPECT_EQ(board.colourCount(), 2);
    ASSERT_EQ(board.tubeCount(), 3);
    int intoEmpty = 0, ontoColour = 0;
    for (const Move& m : StepsOf(*levels_[1])) {
        (board.count(m.to) == 0 ? intoEmpty : ontoColour) += 1;
        ASSERT_GT(board.pour(m.from, m.to), 0);
    }
    EXPECT_TRUE(board.isWon());
    EXPECT_GE(intoEmpty, 1);
    EXPECT_GE(ontoColour, 1);
}

TEST_F(ShippedLevels, LaterLevelsAreFullShuffledTubesWithTwoSpares) {
    for (int number = 3; number <= static_cast<int>(levels_.size()); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        const Board board = BoardOf(number);
        const int colours = board.colourCount();
        ASSERT_EQ(board.tubeCount(), colours + 2);
        EXPECT_LE(board.tubeCount(), 12) << "more than two rows of six";
        std::map<int, int> segments;
        for (int t = 0; t < board.tubeCount(); ++t) {
            EXPECT_EQ(board.capacity(t), 4);
            EXPECT_EQ(board.count(t), t < colours ? 4 : 0);
            EXPECT_FALSE(board.isComplete(t)) << "tube " << t << " starts sorted";
            for (int s = 0; s < board.count(t); ++s) {
                ++segments[board.at(t, s)];
                EXPECT_LT(board.at(t, s), paletteSize_);
            }
        }
        for (const auto& [colour, count] : segments) {
            EXPECT_EQ(count, 4) << "colour " << colour;
        }
    }
}

TEST_F(ShippedLevels, NoLevelRepeats) {
    std::set<uint64_t> seen;
    for (int number = 1; number <= static_cast<int>(levels_.size()); ++number) {
        EXPECT_TRUE(seen.insert(BoardOf(number).canonicalHash()).second) << "level " << number;
    }
}

TEST_F(ShippedLevels, DifficultyRisesFromHundredToHundred) {
    // Mean colours of each block of a hundred levels never fall, nor does the mean length of
    // the stored solutions beyond noise (1 %) where the colours stay at their most.
    double previousColours = 0, previousPours = 0;
    for (size_t first = 0; first + 100 <= levels_.size(); first += 100) {
        double colours = 0, pours = 0;
        for (size_t i = first; i < first + 100; ++i) {
            colours += BoardOf(static_cast<int>(i) + 1).colourCount();
            pours += levels_[i]->steps.size();
        }
        EXPECT_GE(colours, previousColours) << "levels " << first + 1 << "-" << first + 100;
        EXPECT_GE(pours, previousPours * 0.99) << "levels " << first + 1 << "-" << first + 100;
        previousColours = colours;
        previousPours = pours;
    }
}

TEST_F(ShippedLevels, NothingTrivialAfterTheFirstTen) {
    // A sample across the whole set, each level played by two hundred casual players (other
    // ones than the generator asked): somebody must be able to go wrong.
    const CasualPlayers players{200, 250};
    for (int number = 11; number <= static_cast<int>(levels_.size()); number += 37) {
        EXPECT_GT(StuckRate(BoardOf(number), players, 99), 0) << "level " << number;
    }
}

}  // namespace
}  // namespace levelgen
