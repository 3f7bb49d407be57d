// The hint search from where players stand: positions reached by random legal pours on every
// shipped level (five a level), each searched once and timed on its own. Prints the median, the
// 99th percentile and the longest search, the states expanded, and the share of hints proven
// shortest (of the positions that can still be won).
//
// And what the search costs the frame: the main thread's CPU time of a frame of a 14-tube level
// pouring all the time, with the game screen's hint search on (each pour that comes to rest
// sends the board to its worker) and with it off.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "hooks/PuzzleHost.h"
#include "levelgen/LevelFiles.h"
#include "levelgen/LevelSet.h"
#include "puzzle/GameManager.h"
#include "puzzle/HintHelper.h"
#include "puzzle/TubeController.h"
#include "puzzle/model/HintSearch.h"
#include "ui/framework/PageMgr.h"

namespace {

using namespace levelgen;

// Samples are drawn independently, so a level can yield the same board more than once.
constexpr int kPositionsPerLevel = 5;

// Positions of random play: from the level's start, up to as many random legal pours as its
// stored solution has, stopping early at a won board.
std::vector<puzzle::Board> Positions() {
    // Both loaders are handed this one list; whatever it holds afterwards goes to stderr and does
    // not end the run.
    std::vector<Problem> problems;
    const LevelSet set = LoadLevelSet(TINTORA_RESOURCES_DIR, problems);
    ColourClasses colours;
    // Without a palette `colours` stays default-constructed, and the shape check and board
    // conversion below run with that.
    if (auto palette = LoadPalette(TINTORA_RESOURCES_DIR, problems)) {
        colours = ColourClasses(*palette);
    }
    for (const Problem& p : problems) {
        std::fprintf(stderr, "%s\n", p.toString().c_str());
    }
    // The fixed seed, together with plain remainders instead of a library distribution, repeats
    // the same positions from run to run. One generator serves all levels, so adding, removing or
    // changing a level also shifts the draws of those after it.
    std::mt19937 random(2024);
    std::vector<puzzle::Board> out;
    for (size_t s = 0; s < set.stages.size(); ++s) {
        for (size_t l = 0; l < set.stages[s].levels.size(); ++l) {
            const LevelData& level = set.stages[s].levels[l];
            // Such levels are skipped before any number is drawn, so they never reach ToBoard.
            if (set.Malformed(s, l) || !ShapeProblems(level, colours).empty()) {
                continue;
            }
            const puzzle::Board start = ToBoard(level, colours);
            // At least 1, because the remainder below divides by it. A stored solution of 12 steps
            // gives 0 to 11 pours, and 0 keeps the start position itself.
            const int length = std::max<int>(1, static_cast<int>(level.steps.size()));
            for (int i = 0; i < kPositionsPerLevel; ++i) {
                puzzle::Board board = start;
                const int pours = static_cast<int>(random() % static_cast<unsigned>(length));
                for (int p = 0; p < pours && !board.isWon(); ++p) {
                    std::vector<puzzle::Move> legal;
                    for (int from = 0; from < board.tubeCount(); ++from) {
                        for (int to = 0; to < board.tubeCount(); ++to) {
                            if (board.pourAmount(from, to) > 0) {
                                legal.push_back({from, to});
                            }
                        }
                    }
                    // A dead end is kept as a position, which is one way a lost board gets into
                    // the sample; going on would take a remainder by zero.
                    if (legal.empty()) {
                        break;
                    }
                    const puzzle::Move m = legal[random() % legal.size()];
                    board.pour(m.from, m.to);
                }
                out.push_back(board);
            }
        }
    }
    // The caller relies on a non-empty list: its percentiles and `ms.back()` have no meaning
    // without a sample.
    if (out.empty()) {
        std::fprintf(stderr, "no shipped levels below %s\n", TINTORA_RESOURCES_DIR);
        std::exit(1);
    }
    return out;
}

// The positions are built before the loop, so loading and random play stay out of the timing. Each
// search is clocked separately because the framework's own figure covers the whole pass and could
// not show a slow single search.
void BM_HintFromRandomPlay(benchmark::State& state) {
    const std::vector<puzzle::Board> positions = Positions();
    std::vector<double> ms;
    size_t expanded = 0, expandedMax = 0, shortest = 0, winnable = 0, lost = 0, unknown = 0,
           won = 0;
    for (auto _ : state) {
        // Every pass starts from zero, so the counters describe one pass over the positions, not a
        // sum.
        ms.clear();
        expanded = expandedMax = shortest = winnable = lost = unknown = won = 0;
        for (const puzzle::Board& board : positions) {
            const auto t0 = std::chrono::steady_clock::now();
            const puzzle::Hint hint = puzzle::FindHint(board);
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(hint.line.data());
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            expanded += hint.expanded;
            expandedMax = std::max(expandedMax, hint.expanded);
            switch (hint.verdict) {
                case puzzle::Hint::Verdict::Shortest:
                    ++shortest;
                    break;
                case puzzle::Hint::Verdict::Winnable:
                    ++winnable;
                    break;
                case puzzle::Hint::Verdict::Lost:
                    ++lost;
                    break;
                case puzzle::Hint::Verdict::Unknown:
                    ++unknown;
                    break;
                case puzzle::Hint::Verdict::Won:
                    ++won;
                    break;
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    // Needs `ms` sorted. With 50 samples the median is index 25 and q = 0.99 gives 49.5, cut to
    // index 49, the longest; the cap keeps larger q inside the array.
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    };
    // Lost and already won boards are left out of the share. With 97 shortest, 2 winnable and 1
    // unknown it is 97 / 100 = 0.97; with none of the three it counts as 1.
    const size_t open = shortest + winnable + unknown;
    const double share = open > 0 ? static_cast<double>(shortest) / static_cast<double>(open) : 1;
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["expanded_mean"] = static_cast<double>(expanded) / ms.size();
    state.counters["expanded_max"] = static_cast<double>(expandedMax);
    state.counters["shortest_share"] = share;
    state.counters["winnable_not_shortest"] = static_cast<double>(winnable);
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["unknown"] = static_cast<double>(unknown);
    // The goals are only printed beside the results; nothing here compares them or fails the run.
    state.counters["goal_p99_ms"] = 8;
    state.counters["goal_max_ms"] = 50;
    state.counters["goal_share"] = 0.99;
    std::printf(
        "hint search, %zu positions: median %.3f ms, p99 %.3f ms, max %.3f ms; states expanded "
        "%.0f on average, %zu at most; proven shortest %.2f %% of %zu winnable or open "
        "(%zu winnable not proven shortest, %zu open), %zu lost, %zu already won\n",
        positions.size(), at(0.5), at(0.99), ms.back(), static_cast<double>(expanded) / ms.size(),
        expandedMax, 100 * share, open, winnable, unknown, lost, won);
}
BENCHMARK(BM_HintFromRandomPlay)->Unit(benchmark::kSecond)->Iterations(1);

// Counts the calling thread's CPU time only, so neither the search worker's effort nor time spent
// waiting is included.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Both variants run this same code with the same seed and differ only in whether the search object
// is active.
void FrameWithSearch(benchmark::State& state, bool searchOn) {
    bench::PrepareGame("hint");
    auto engine =
        std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>(1080, 1920));
    engine->SetFixedDeltaTime(1.0 / 60);
    PuzzleHost* host = PuzzleHost::Create();
    engine->Tick();
    GameManager* m = host->manager();
    engine::GameObject* search = engine::GameObject::Find(HintHelper::ObjectName);
    // Looked up after the first tick; if either is absent the benchmark is reported as an error
    // instead of measuring a frame without the game screen.
    if (m == nullptr || search == nullptr) {
        state.SkipWithError("no game screen with a hint search");
        return;
    }
    // Set before the level is entered, so the entry itself already runs with the search on or off.
    search->SetActive(searchOn);
    HintHelper* helper = search->GetComponent<HintHelper>();
    const ::LevelData level = bench::TubesLevel(14, "bench-hint-14");
    m->EnterLevel(5, level);
    engine->Tick();
    std::mt19937 random(14);
    // A random legal pour whenever the tubes rest; a fresh entry when none is left.
    auto pour = [&] {
        // Tries random pairs until one starts an animation. A pair that is skipped or refused
        // still uses up a try, so at most 199 pairs are tested before the level is entered afresh,
        // as it also is once more than 30 records have built up.
        for (int tries = 0; tries < 200 && !m->IsAnimationing(); ++tries) {
            if (m->RecordList.size() > 30 || tries == 199) {
                m->EnterLevel(5, level);
                return;
            }
            TubeController* from = m->Tubes[random() % m->Tubes.size()];
            TubeController* to = m->Tubes[random() % m->Tubes.size()];
            if (from == to || from->curColors == 0)
                continue;
            m->TubeClicked(from);
            m->TubeClicked(to);
            if (m->selectedTube != nullptr)
                m->TubeClicked(m->selectedTube);  // refused: put it down again
        }
    };
    long frames = 0, searching = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Choosing and clicking happen before the CPU clock is read, so `main_thread_us` covers
        // the tick alone.
        if (!m->IsAnimationing())
            pour();
        const double t0 = ThreadSeconds();
        engine->Tick();
        cpu += ThreadSeconds() - t0;
        ++frames;
        // Sampled once after each tick; it stays 0 with the search off.
        searching += searchOn && helper != nullptr && helper->pending() ? 1 : 0;
    }
    // A mean per frame: 2 s of CPU over 20,000 frames gives 100 us. The second counter is a
    // fraction, so 5,000 frames with a search pending give 0.25.
    state.counters["main_thread_us"] = 1e6 * cpu / static_cast<double>(std::max(1L, frames));
    state.counters["frames_searching"] =
        static_cast<double>(searching) / static_cast<double>(std::max(1L, frames));
    // Runs while `engine` still exists, since that is destroyed only on return.
    PageMgr::Clear();
}

void BM_FrameSearchOff(benchmark::State& state) {
    FrameWithSearch(state, false);
}
void BM_FrameSearchOn(benchmark::State& state) {
    FrameWithSearch(state, true);
}
// A fixed count gives both variants equally many frames, about 333 s of game time at 1/60 s each.
BENCHMARK(BM_FrameSearchOff)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_FrameSearchOn)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
