// How long the level solver takes on the shipped level set: all of it, and per level by the
// number of colours; and how long replaying every stored solution takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "levelgen/Generator.h"
#include "levelgen/LevelSet.h"
#include "puzzle/model/Solver.h"

namespace {

using namespace levelgen;

// Loads the shipped levels once, turns the usable ones into boards, and times solving, replaying
// and generating on top of that. Levels() builds the shared data on its first call, and the
// solving and replaying benchmarks call it ahead of their timed loops, so loading is not measured.
// Solving works on the boards, as one list or grouped by colour count, while replaying goes back
// to the level set itself. Generating needs none of the shared data. PerLevel turns the time of a
// pass into a time per level.
struct Shipped {
    LevelSet set;
    ColourClasses colours;
    std::vector<Board> boards;
    std::map<int, std::vector<Board>> byColours;
};

// A function-local static, so the lambda runs once and later callers get the same read-only data.
const Shipped& Levels() {
    static const Shipped shipped = [] {
        Shipped s;
        std::vector<Problem> problems;
        s.set = LoadLevelSet(TINTORA_RESOURCES_DIR, problems);
        if (auto palette = LoadPalette(TINTORA_RESOURCES_DIR, problems)) {
            s.colours = ColourClasses(*palette);
        }
        for (const Problem& p : problems) {
            std::fprintf(stderr, "%s\n", p.toString().c_str());
        }
        for (size_t i = 0; i < s.set.stages.size(); ++i) {
            for (size_t k = 0; k < s.set.stages[i].levels.size(); ++k) {
                const LevelData& level = s.set.stages[i].levels[k];
                // A level that is malformed or has shape problems is left out, so ToBoard sees
                // just those that passed both checks. The malformed test comes first and spares
                // such a level the shape check.
                if (s.set.Malformed(i, k) || !ShapeProblems(level, s.colours).empty()) {
                    continue;
                }
                s.boards.push_back(ToBoard(level, s.colours));
                s.byColours[s.boards.back().colourCount()].push_back(s.boards.back());
            }
        }
        // Ends the program when nothing is usable, since the benchmarks divide by the number of
        // boards.
        if (s.boards.empty()) {
            std::fprintf(stderr, "no shipped levels below %s\n", TINTORA_RESOURCES_DIR);
            std::exit(1);
        }
        return s;
    }();
    return shipped;
}

void PerLevel(benchmark::State& state, size_t levels) {
    state.counters["levels"] = static_cast<double>(levels);
    // The rate flag multiplies the count by the iterations and divides by the time; the invert
    // flag turns levels per second into seconds per level. For 100 levels, 10 iterations and 2 s:
    // 100 * 10 / 2 = 500 per second, shown as 0.002 s.
    state.counters["per_level"] = benchmark::Counter(
        static_cast<double>(levels),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SolveShippedSet(benchmark::State& state) {
    const Shipped& s = Levels();
    const Solver solver;
    size_t expanded = 0, unsolved = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counters describe one pass over the set and do not grow with
        // the iteration count.
        expanded = 0;
        unsolved = 0;
        for (const Board& board : s.boards) {
            const SolveResult result = solver.solve(board);
            expanded += result.expanded;
            unsolved += result.solved() ? 0 : 1;
            benchmark::DoNotOptimize(result.steps.data());
        }
    }
    PerLevel(state, s.boards.size());
    state.counters["expanded_per_level"] = static_cast<double>(expanded) / s.boards.size();
    state.counters["unsolved"] = static_cast<double>(unsolved);
}
BENCHMARK(BM_SolveShippedSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SolveByColours(benchmark::State& state) {
    const Shipped& s = Levels();
    const auto it = s.byColours.find(static_cast<int>(state.range(0)));
    // The registered range runs from 3 to kMaxColours without regard to the levels present, so a
    // count may have no group. A group that exists holds at least one board, which keeps the
    // division below away from zero.
    if (it == s.byColours.end()) {
        state.SkipWithError("no shipped level has that many colours");
        return;
    }
    const Solver solver;
    size_t expanded = 0;
    for (auto _ : state) {
        expanded = 0;
        for (const Board& board : it->second) {
            const SolveResult result = solver.solve(board);
            expanded += result.expanded;
            benchmark::DoNotOptimize(result.steps.data());
        }
    }
    PerLevel(state, it->second.size());
    state.counters["expanded_per_level"] = static_cast<double>(expanded) / it->second.size();
}
BENCHMARK(BM_SolveByColours)->DenseRange(3, kMaxColours)->Unit(benchmark::kMillisecond);

void BM_ReplayShippedSet(benchmark::State& state) {
    const Shipped& s = Levels();
    for (auto _ : state) {
        // A fresh list per pass, so that findings do not pile up from one iteration to the next.
        std::vector<Problem> problems;
        const CheckSummary summary = CheckLevelSet(s.set, s.colours, problems);
        benchmark::DoNotOptimize(summary.replayed);
    }
    PerLevel(state, s.boards.size());
}
BENCHMARK(BM_ReplayShippedSet)->Unit(benchmark::kMillisecond);

void BM_GenerateOneLevel(benchmark::State& state) {
    GeneratorOptions options;
    const int number = static_cast<int>(state.range(0));
    int attempt = 0;
    for (auto _ : state) {
        // Each iteration passes the next attempt number, so the result is an average over
        // different attempts at one level number. Counting restarts at 0 whenever the function is
        // entered, so runs of equal length cover the same attempts.
        benchmark::DoNotOptimize(GenerateLevel(number, options, attempt++).data.steps.size());
    }
}
BENCHMARK(BM_GenerateOneLevel)->Arg(20)->Arg(300)->Arg(1500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
