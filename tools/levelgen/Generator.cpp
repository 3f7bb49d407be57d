/*
 * Turns a seed and options into a playable level set. GenerateLevels shares the level numbers
 * among threads; for each, GenerateLevel asks PlanFor for a target score, draws random boards,
 * solves and measures them, and keeps the one closest to the target. The first two levels are
 * fixed layouts with random colours. Since each level's randomness derives from the seed and its
 * own number, the thread count does not affect the result. BuildLevelSet then cuts the finished
 * list into stages and fills the map.
 */
#include "levelgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "levelgen/Random.h"

namespace levelgen {

namespace {

// Colour bands of the curve: from `first` on, levels have `colours` colours and aim at a
// score rising from `scoreFrom` to the next band's `scoreFrom` (the last band to `scoreTo`).
// The scores sit inside what random levels of that many colours measure, so a candidate close
// to the target is found among a handful.
struct Band {
    int first;
    int colours;
    double scoreFrom;
};
constexpr Band kBands[] = {{3, 3, 6},   {7, 4, 10},   {13, 5, 13},  {36, 6, 20},
                           {91, 7, 30}, {201, 8, 42}, {401, 9, 62}, {751, 10, 80}};
constexpr double kLastScore = 97;
constexpr int kTrivialAllowedUpTo = 10;
constexpr double kBreatherEase = 0.8;

// Shuffles the ids from 1 to paletteSize - 1 and keeps the first count; 0 is left out because it
// marks an empty slot in a tube. A small palette gives fewer ids than asked for, which RandomBoard
// refuses.
std::vector<int> PickColours(int count, int paletteSize, Random& random) {
    std::vector<int> ids;
    for (int id = 1; id < paletteSize; ++id) {
        ids.push_back(id);
    }
    for (int i = static_cast<int>(ids.size()) - 1; i > 0; --i) {
        std::swap(ids[i], ids[random.below(i + 1)]);
    }
    ids.resize(std::min<size_t>(count, ids.size()));
    return ids;
}

LevelData Stored(const Board& board, const std::vector<Move>& steps) {
    LevelData data;
    data.tubes = ToTubes(board);
    data.steps = StoredSteps(steps);
    return data;
}

}  // namespace

// Finds the level's band and interpolates its score. Level 20 lies in the band from 13 to 36: 7/23
// of the way from 13 to 20 gives about 15.1, and as a multiple of ten it is eased by 0.8 to about
// 12.1.
LevelPlan PlanFor(int level, int totalLevels) {
    LevelPlan plan;
    const int bands = static_cast<int>(std::size(kBands));
    int b = 0;
    while (b + 1 < bands && level >= kBands[b + 1].first) {
        ++b;
    }
    const Band& band = kBands[b];
    // The last band has no successor, so it ends just past the final level; the lower limit keeps
    // the divisor below at 1 or more for short sets.
    const int end = b + 1 < bands ? kBands[b + 1].first : std::max(totalLevels + 1, band.first + 1);
    const double to = b + 1 < bands ? kBands[b + 1].scoreFrom : kLastScore;
    const double along =
        std::clamp(static_cast<double>(level - band.first) / (end - band.first), 0.0, 1.0);
    plan.colours = band.colours;
    plan.targetScore = band.scoreFrom + (to - band.scoreFrom) * along;
    plan.mayBeTrivial = level <= kTrivialAllowedUpTo;
    plan.breather = level > kTrivialAllowedUpTo && level % 10 == 0;
    if (plan.breather) {
        plan.targetScore *= kBreatherEase;
    }
    return plan;
}

LevelData TutorialLevel(int level, const std::vector<int>& colourIds) {
    LevelData data;
    if (level == 1) {
        const int a = colourIds.at(0);
        data.tubes = {{0, 0, a, a}, {0, 0, a, a}};
        data.steps = {{0, 1}};
    } else if (level == 2) {
        const int a = colourIds.at(0), b = colourIds.at(1);
        // Steps stay empty here; GenerateLevel fills them from the solver.
        data.tubes = {{b, b, a, a}, {a, a, b, b}, {0, 0, 0, 0}};
    } else {
        throw std::invalid_argument("only levels 1 and 2 are tutorial levels");
    }
    return data;
}

Board RandomBoard(const LevelPlan& plan, const std::vector<int>& colourIds, uint64_t seed) {
    // The loop below redraws until no filled tube is complete, so it needs enough colours and
    // slots for a mixed tube to be possible.
    if (static_cast<int>(colourIds.size()) < plan.colours || plan.colours < 2 ||
        plan.capacity < 2) {
        throw std::invalid_argument("a random level needs two or more colours and slots");
    }
    Random random(seed);
    const int tubes = plan.colours + plan.spareTubes;
    std::vector<int> capacities(tubes, plan.capacity);
    while (true) {
        std::vector<uint8_t> segments;
        for (int c = 0; c < plan.colours; ++c) {
            segments.insert(segments.end(), plan.capacity, static_cast<uint8_t>(colourIds[c]));
        }
        for (int i = static_cast<int>(segments.size()) - 1; i > 0; --i) {
            std::swap(segments[i], segments[random.below(i + 1)]);
        }
        std::vector<std::vector<uint8_t>> contents(tubes);
        for (int t = 0; t < plan.colours; ++t) {
            contents[t].assign(segments.begin() + t * plan.capacity,
                               segments.begin() + (t + 1) * plan.capacity);
        }
        Board board(capacities, contents);
        bool anyComplete = false;
        for (int t = 0; t < plan.colours; ++t) {
            anyComplete = anyComplete || board.isComplete(t);
        }
        if (!anyComplete) {
            return board;
        }
    }
}

GeneratedLevel GenerateLevel(int number, const GeneratorOptions& options, int attempt) {
    GeneratedLevel out;
    out.number = number;
    // Spacing the numbers by 1024 gives each attempt its own stream: level 5 uses 5120 first and
    // 5121 when drawn again.
    Random random(Random::derive(options.seed, static_cast<uint64_t>(number) * 1024 + attempt));
    const Solver solver(options.solver);

    if (number <= 2) {
        out.data = TutorialLevel(number, PickColours(2, options.paletteSize, random));
        const Board board = ToBoard(out.data, ColourClasses());
        out.solve = solver.solve(board);
        if (number == 2) {
            out.data.steps = StoredSteps(out.solve.steps);
        }
        out.difficulty = Measure(board, StepsOf(out.data), options.players, random.next());
        out.candidates = 1;
        return out;
    }

    const LevelPlan plan = PlanFor(number, options.levels);
    bool found = false;
    int eligible = 0;
    double bestGap = 0;
    // Two limits apply: maxCandidates bounds all boards drawn, candidates those that passed both
    // filters.
    for (int tries = 0; tries < options.maxCandidates && eligible < options.candidates; ++tries) {
        const std::vector<int> colours = PickColours(plan.colours, options.paletteSize, random);
        const Board board = RandomBoard(plan, colours, random.next());
        SolveResult solved = solver.solve(board);
        // Drawn before the solved check, so a rejected board uses up as many random values as an
        // accepted one.
        const uint64_t playSeed = random.next();
        ++out.candidates;
        if (!solved.solved()) {
            continue;
        }
        const Difficulty d = Measure(board, solved.steps, options.players, playSeed);
        if (!plan.mayBeTrivial && d.stuckRate == 0) {
            continue;  // nobody could go wrong: too easy this far into the game
        }
        ++eligible;
        const double gap = std::abs(d.score - plan.targetScore);
        // On equal gaps the earlier board stays.
        if (!found || gap < bestGap) {
            found = true;
            bestGap = gap;
            out.data = Stored(board, solved.steps);
            out.difficulty = d;
            // The move must come last, because Stored still reads the steps.
            out.solve = std::move(solved);
        }
    }
    if (!found) {
        throw std::runtime_error("no fitting level found for level " + std::to_string(number));
    }
    return out;
}

std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options) {
    std::vector<GeneratedLevel> levels(options.levels);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex reportLock;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            // The atomic counter gives each index to one thread, which writes only that element,
            // so levels needs no lock.
            for (int i = next++; i < options.levels; i = next++) {
                levels[i] = GenerateLevel(i + 1, options);
                const int finished = ++done;
                // The lock keeps callbacks from overlapping, but counts may arrive out of order
                // because done is raised before it.
                if (options.progress) {
                    std::lock_guard lock(reportLock);
                    options.progress(finished, options.levels);
                }
            }
        } catch (...) {
            std::lock_guard lock(reportLock);
            failure = std::current_exception();
            // Makes the other workers stop after their current level.
            next = options.levels;
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 threads means 3 started here.
    for (int t = 1; t < std::max(options.threads, 1); ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& w : workers) {
        w.join();
    }
    // Rethrown only after the joins, since destroying a joinable thread ends the program.
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Two levels with the same tubes (in any order) would play alike: draw the later again.
    std::unordered_set<uint64_t> seen;
    // Runs on one thread in level order, so which duplicate is redrawn does not depend on timing.
    for (GeneratedLevel& level : levels) {
        for (int attempt = 1;
             !seen.insert(ToBoard(level.data, ColourClasses()).canonicalHash()).second; ++attempt) {
            level = GenerateLevel(level.number, options, attempt);
        }
    }
    return levels;
}

// Stage 2, level 7 gives "s02-007".
std::string PuzzleId(int stage, int levelInStage) {
    char text[32];
    std::snprintf(text, sizeof text, "s%02d-%03d", stage, levelInStage);
    return text;
}

std::string StageId(int stage) {
    char text[32];
    std::snprintf(text, sizeof text, "stage_%03d", stage);
    return text;
}

// Replaces whatever map and stages held. With stageSize 20, index 20 opens stage 2 and becomes its
// level 1; the last stage may be shorter.
void BuildLevelSet(const std::vector<GeneratedLevel>& levels, int stageSize,
                   const std::string& updateAt, MapData& map, std::vector<StageData>& stages) {
    if (stageSize <= 0) {
        throw std::invalid_argument("a stage holds at least one level");
    }
    map = MapData{updateAt, {}};
    stages.clear();
    for (size_t i = 0; i < levels.size(); ++i) {
        const int stage = static_cast<int>(i) / stageSize + 1;
        if (stages.size() < static_cast<size_t>(stage)) {
            stages.push_back(StageData{StageId(stage), {}});
            map.stages.push_back(StageDesc{StageId(stage), 0, "data/stages/" + StageId(stage)});
        }
        LevelData level = levels[i].data;
        level.puzzle_id = PuzzleId(stage, static_cast<int>(stages.back().levels.size()) + 1);
        stages.back().levels.push_back(std::move(level));
        ++map.stages.back().level_count;
    }
}

}  // namespace levelgen
