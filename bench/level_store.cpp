// Level look-up speed: LocalConfigMgr::GetLevel for a level in a stage of 100 levels and in a
// stage of 1,000 levels. Every look-up reads the level's whole stage file from the working
// copy; the stage is parsed again only when its text differs from the last one read, so the
// first look-up in a stage ("FirstLookUp", a fresh store each time) costs more than the
// following ones in the same stage.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/resources/Resources.h"
#include "levels/LocalConfigMgr.h"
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
        std::ofstream(resources / "data/mapdata.json")
            << R"({"update_at":"1","stages":[)"
            << R"({"stage_id":"stage_100","level_count":100,"url":"data/stages/stage_100"},)"
            << R"({"stage_id":"stage_1000","level_count":1000,"url":"data/stages/stage_1000"}]})";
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
