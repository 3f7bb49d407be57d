// A full level-set update over loopback: the shipped 2,000 levels (20 stages) published on the
// development server, announced with a new stamp and fetched by LocalConfigMgr through the CDN
// loader into "cache/savecfg/", with frames paced at 60 per second. Reported:
//   fetch_store_s      from the decision to the last stage stored
//   longest_frame_ms   the longest frame (engine tick) while the update ran
//   idle_frame_ms      the longest frame of as many frames without an update
//   ..._cpu_ms         the same by the main thread's CPU time
//   p99_...            the 99th percentile of the frame times, which a busy shared machine
//                      disturbs less than the longest one
//   curl_s             the same 21 files copied by one curl run
// The stage routine looks for each stage's answer every 0.3 s, so the fetch takes at least
// 0.3 s per stage whatever the network does.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "levelstore/CDNLoader.h"
#include "levelstore/CdnConfig.h"
#include "levelstore/LocalConfigMgr.h"
#include "levelstore/WaterAssetLoader.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "storage/StorageTool.h"
#include "tests/support/DevServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct Published {
    std::string mapUrl;
    std::vector<std::string> urls;  // the map's and every stage's CDN address
};

// The shipped set under levels/<stamp>/ of `folder`, its map's stage addresses on the storage.
Published Publish(const fs::path& folder, const std::string& base, const std::string& stamp) {
    const fs::path shipped = fs::path(TINTORA_RESOURCES_DIR) / "data";
    nlohmann::json map = nlohmann::json::parse(ReadFile(shipped / "mapdata.json"));
    const std::string storage = base + "storage/v0/b/tintora-levels.appspot.com/o/";
    Published out;
    map["update_at"] = stamp;
    for (auto& stage : map["stages"]) {
        const std::string id = stage["stage_id"];
        const std::string name = "levels/" + stamp + "/" + id;
        WriteFile(folder / name, ReadFile(shipped / "stages" / (id + ".json")));
        stage["url"] = storage + "levels%2F" + stamp + "%2F" + id + "?alt=media&token=t";
        out.urls.push_back(base + "cdn-main/" + name);
    }
    const std::string mapName = "levels/" + stamp + "/mapdata";
    WriteFile(folder / mapName, map.dump());
    out.mapUrl = storage + "levels%2F" + stamp + "%2Fmapdata?alt=media&token=t";
    out.urls.push_back(base + "cdn-main/" + mapName);
    return out;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Frame times: by the clock on the wall, and by the main thread's own CPU time.
struct Frames {
    std::vector<double> wall;
    std::vector<double> cpu;
    static double Max(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    static double P99(std::vector<double> v) {
        if (v.empty()) {
            return 0;
        }
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * 99 / 100)];
    }
};

// One frame paced at 60 per second.
void Frame(engine::Engine& engine, Frames& frames) {
    const auto start = Clock::now();
    const double cpu = ThreadCpuMs();
    engine.Tick();
    frames.cpu.push_back(ThreadCpuMs() - cpu);
    frames.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
}

void BM_LevelSetUpdate(benchmark::State& state) {
    char pattern[] = "/tmp/tintora-bench-update-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    engine::Debug::SetConsoleOutput(false);
    testsupport::DevServerProcess::Options options;
    options.levels = (root / "served").string();
    fs::create_directories(options.levels);
    testsupport::DevServerProcess server(options);
    if (!server.Running()) {
        state.SkipWithError(("no development server: " + server.Error()).c_str());
        return;
    }
    const std::string base = server.BaseUrl();
    CdnConfig::Init(nlohmann::json{
        {"replace", {base + "storage/v0/b/tintora-levels.appspot.com/o/"}},
        {"main", base + "cdn-main/"},
        {"fallback", base + "cdn-fallback/"},
        {"retry", 3},
        {"timeout", 90}}.dump());
    double fetch = 0;
    Frames updating;
    Frames idle;
    double curl = 0;
    int run = 0;
    for (auto _ : state) {
        const std::string stamp = "1900000000" + std::to_string(++run);
        const Published published = Publish(options.levels, base, stamp);
        auto engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        engine->SetFixedDeltaTime(1.0 / 60);
        LocalConfigMgr* store = LocalConfigMgr::Instance();
        store->InitConfig();
        ZorviFramework::FirebaseUtil::SetInitialized(true);
        ZorviFramework::FirebaseUtil::SetActivatedValue(
            ConfigManager::LevelsConfigKey,
            nlohmann::json{{"update_at", stamp}, {"url", published.mapUrl}}.dump());

        // The game has been running for a while when a win starts an update.
        Frames warmUp;
        for (int i = 0; i < 30; ++i) {
            Frame(*engine, warmUp);
        }
        const auto start = Clock::now();
        store->CheckIsNeedUpdate();
        int frames = 0;
        while (store->IsUpdating() && frames < 60 * 120) {
            Frame(*engine, updating);
            ++frames;
        }
        fetch = std::max(fetch, std::chrono::duration<double>(Clock::now() - start).count());
        for (int i = 0; i < frames; ++i) {
            Frame(*engine, idle);
        }
        std::string mapText;
        StorageTool::LoadFileFromLocal("cache/savecfg/mapdata", mapText);
        if (!store->CheckLocalConfigValied(MapData::Parse(mapText), "cache/savecfg/")) {
            state.SkipWithError("the downloaded set is incomplete");
            break;
        }
        engine.reset();

        std::string command = "curl -s --fail";
        const fs::path copies = root / ("curl-" + stamp);
        fs::create_directories(copies);
        for (size_t i = 0; i < published.urls.size(); ++i) {
            command += " -o " + (copies / std::to_string(i)).string() + " " + published.urls[i];
        }
        const auto curlStart = Clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        curl = std::max(curl, std::chrono::duration<double>(Clock::now() - curlStart).count());
    }
    state.counters["fetch_store_s"] = fetch;
    state.counters["longest_frame_ms"] = Frames::Max(updating.wall);
    state.counters["idle_frame_ms"] = Frames::Max(idle.wall);
    state.counters["longest_frame_cpu_ms"] = Frames::Max(updating.cpu);
    state.counters["idle_frame_cpu_ms"] = Frames::Max(idle.cpu);
    state.counters["p99_frame_ms"] = Frames::P99(updating.wall);
    // Which frame the longest one was (counted over the runs; 0 = the first of the first run).
    state.counters["longest_frame_at"] = static_cast<double>(
        std::max_element(updating.wall.begin(), updating.wall.end()) - updating.wall.begin());
    state.counters["p99_idle_frame_ms"] = Frames::P99(idle.wall);
    state.counters["curl_s"] = curl;
    ZorviFramework::FirebaseUtil::SetInitialized(false);
    fs::remove_all(root);
}

BENCHMARK(BM_LevelSetUpdate)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
