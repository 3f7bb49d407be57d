// Level look-up speed: LocalConfigMgr::GetLevel for a level in stages of 100, 1,000 and 10,000
// levels. The store keeps the parsed stage and checks with one fstat that its file is
// unchanged, so a look-up should cost the same in every stage: BM_LookUpFlatness gives each
// stage's look-up (minimum over rounds of 2,000 look-ups, alternating with the stage of 100,
// the anchor) beside the goal (below 1 us, and flat: a ratio to the anchor near 1). The first
// look-up in a stage ("FirstLookUp", a fresh store each time) reads and parses the stage.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/resources/Resources.h"
#include "levelstore/LocalConfigMgr.h"
#include "storage/StorageTool.h"

namespace {

// A level the size of the shipped late levels: 14 tubes of 4 slots, 12 colours, 40 steps.
std::string LevelJson(std::mt19937& rng, const std::string& id) {
    std::uniform_int_distribution<int> colour(1, 12);
    std::uniform_int_distribution<int> tube(0, 13);
    std::string text = R"({"puzzle_id":")" + id + R"(","tubes":[)";
    for (int t = 0; t < 14; ++t) {
        text += t ? ",[" : "[";
        for (int s = 0; s < 4; ++s) {
            text += (s ? "," : "") + std::to_string(t < 12 ? colour(rng) : 0);
        }
        text += "]";
    }
    text += R"(],"steps":[)";
    for (int s = 0; s < 40; ++s) {
        text +=
            (s ? ",[" : "[") + std::to_string(tube(rng)) + "," + std::to_string(tube(rng)) + "]";
    }
    return text + "]}";
}

class LevelSet {
  public:
    LevelSet() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tintora-bench-levels-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_root = pattern;
        setenv("XDG_DATA_HOME", (m_root / "xdg").c_str(), 1);
        std::filesystem::create_directories(StorageTool::cfg_BasePath());
        const std::filesystem::path resources = m_root / "res";
        std::filesystem::create_directories(resources / "data/stages");

        std::mt19937 rng(7);
        auto writeStage = [&](const std::string& id, int levels) {
            std::string text = R"({"stage_id":")" + id + R"(","levels":[)";
            for (int i = 0; i < levels; ++i) {
                text += (i ? "," : "") + LevelJson(rng, id + "-" + std::to_string(i));
            }
            std::ofstream(resources / "data/stages" / (id + ".json")) << text << "]}";
        };
        writeStage("stage_100", 100);
        writeStage("stage_1000", 1000);
        writeStage("stage_10000", 10000);
        std::ofstream(resources / "data/mapdata.json")
            << R"({"update_at":"1","stages":[)"
            << R"({"stage_id":"stage_100","level_count":100,"url":"data/stages/stage_100"},)"
            << R"({"stage_id":"stage_1000","level_count":1000,"url":"data/stages/stage_1000"},)"
            << R"({"stage_id":"stage_10000","level_count":10000,"url":"data/stages/stage_10000"}]})";
        engine::Resources::SetRoot(resources.string());
        m_mgr.InitConfig();
    }
    ~LevelSet() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    LocalConfigMgr& mgr() { return m_mgr; }

  private:
    std::filesystem::path m_root;
    LocalConfigMgr m_mgr;
};

LevelSet& Set() {
    static LevelSet set;
    return set;
}

void BM_GetLevel_StageOf100(benchmark::State& state) {
    LocalConfigMgr& mgr = Set().mgr();
    for (auto _ : state) {
        LevelData level = mgr.GetLevel(50);
        benchmark::DoNotOptimize(level);
    }
    if (mgr.stageDesc.stage_id != "stage_100") {
        state.SkipWithError("wrong stage");
    }
}
BENCHMARK(BM_GetLevel_StageOf100)->Unit(benchmark::kMicrosecond);

void BM_GetLevel_StageOf1000(benchmark::State& state) {
    LocalConfigMgr& mgr = Set().mgr();
    for (auto _ : state) {
        LevelData level = mgr.GetLevel(600);
        benchmark::DoNotOptimize(level);
    }
    if (mgr.stageDesc.stage_id != "stage_1000") {
        state.SkipWithError("wrong stage");
    }
}
BENCHMARK(BM_GetLevel_StageOf1000)->Unit(benchmark::kMicrosecond);

// Microseconds per look-up of `level`: the minimum over rounds of 2,000 look-ups.
double LookUpMicros(LocalConfigMgr& mgr, int level) {
    constexpr int kLookUps = 2000;
    mgr.GetLevel(level);  // the stage read once
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookUps; ++i) {
            LevelData data = mgr.GetLevel(level);
            benchmark::DoNotOptimize(data);
        }
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kLookUps);
    }
    return best;
}

// Look-ups in a stage of `levels` levels beside look-ups in the stage of 100 (the anchor).
void BM_LookUpFlatness(benchmark::State& state) {
    const auto levels = static_cast<int>(state.range(0));
    LocalConfigMgr& mgr = Set().mgr();
    // A level in the middle of the stage: stage_100 holds 1-100, stage_1000 101-1100 ...
    const int level = levels == 100 ? 50 : levels == 1000 ? 600 : 1100 + 5000;
    for (auto _ : state) {
        double stage = 1e30, anchor = 1e30;
        for (int round = 0; round < 3; ++round) {
            stage = std::min(stage, LookUpMicros(mgr, level));
            anchor = std::min(anchor, LookUpMicros(mgr, 50));
        }
        state.counters["lookup_us"] = stage;
        state.counters["anchor_100_us"] = anchor;
        state.counters["ratio"] = stage / anchor;
        state.counters["goal_us"] = 1.0;
    }
}
BENCHMARK(BM_LookUpFlatness)
    ->ArgName("levels")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A fresh store that has loaded the working map but read no stage yet.
void FirstLookUp(benchmark::State& state, int level) {
    LevelSet& set = Set();
    for (auto _ : state) {
        state.PauseTiming();
        auto mgr = std::make_unique<LocalConfigMgr>();
        mgr->LoadMapData();
        state.ResumeTiming();
        LevelData data = mgr->GetLevel(level);
        benchmark::DoNotOptimize(data);
        state.PauseTiming();
        mgr.reset();
        state.ResumeTiming();
    }
    (void)set;
}
void BM_GetLevel_StageOf100_FirstLookUp(benchmark::State& state) {
    FirstLookUp(state, 50);
}
BENCHMARK(BM_GetLevel_StageOf100_FirstLookUp)->Unit(benchmark::kMicrosecond);
void BM_GetLevel_StageOf1000_FirstLookUp(benchmark::State& state) {
    FirstLookUp(state, 600);
}
BENCHMARK(BM_GetLevel_StageOf1000_FirstLookUp)->Unit(benchmark::kMicrosecond);

// The stored-file read alone, for comparison: the part of a look-up spent in the file store.
void BM_LoadStoredStageOf1000(benchmark::State& state) {
    Set();
    for (auto _ : state) {
        std::string text;
        StorageTool::LoadFileFromLocal("cache/cfg/stage_1000", text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LoadStoredStageOf1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
