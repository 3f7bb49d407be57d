// The online start-up's cost per frame: one frame of the game (the first level on screen, the
// interface's draw list built) without any online work, beside the same frame while the cloud
// start-up runs against the development server on loopback (dependency check, registration,
// sign-in, push registration and device upload, remote-configuration fetch and activation;
// started afresh whenever it has finished, so that every measured frame has it running).
// Both are measured in one run as CPU time of the main thread, so the server's own threads do
// not count. The difference is the start-up's share of a frame.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "devserver/DevServer.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIRenderSystem.h"
#include "hooks/PuzzleHost.h"
#include "sdk/cloud/CloudAuth.h"
#include "sdk/cloud/CloudOptions.h"
#include "services/backend/OvraConfig.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"

namespace {

using ZorviFramework::FirebaseUtil;
using ZorviFramework::Ovra::OvraConfig;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct World {
    World() {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("tintora-bench-online-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::ApplicationConfig config = engine::Application::config();
        config.dataDir = dir.string();
        engine::Application::Configure(config);
        engine::Debug::SetConsoleOutput(false);
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        ConfigManager::ReloadColorData();
        engine::RegisterUIComponents();
        engine::PlayerPrefs::Open((dir / "prefs.sqlite").string());
        PlayerGlobalData::Instance().InitUserData();

        server = std::make_unique<devserver::DevServer>(devserver::ServerOptions{});
        if (server->Bind() > 0)
            serverThread = std::thread([this] { server->Run(); });

        auto p = std::make_unique<engine::NullPlatform>(1080, 1920);
        eng = std::make_unique<engine::Engine>(std::move(p));
        eng->SetFixedDeltaTime(1.0 / 60);
        eng->AddSystem(std::make_unique<engine::UIRenderSystem>(*eng));
        host = PuzzleHost::Create();
        eng->Tick();
    }
    ~World() {
        PageMgr::Clear();
        eng.reset();
        server->Stop();
        if (serverThread.joinable())
            serverThread.join();
        engine::PlayerPrefs::Close();
    }
    // A first start of the cloud services: no account, not signed in, nothing fetched.
    void StartOnline() {
        FirebaseUtil::ResetForTests();
        cloud::CloudAuth::SignOut();
        OvraConfig::ResetProcessForTests();
        OvraConfig::SetOvraUrl(server->BaseUrl() + "ovra/");
        OvraConfig::OVRA_UID("");
        cloud::Configure({0, server->BaseUrl() + "cloud/", server->BaseUrl() + "remote-config"});
        FirebaseUtil::InitFirebase([] { FirebaseUtil::InitRemoteConfig(nullptr); });
    }
    bool OnlineDone() const {
        return FirebaseUtil::CurrentUser().has_value() &&
               FirebaseUtil::IsFetchRemoteConfigSuccess() && !OvraConfig::OVRA_PUSH_TOKEN().empty();
    }
    std::unique_ptr<devserver::DevServer> server;
    std::thread serverThread;
    std::unique_ptr<engine::Engine> eng;
    PuzzleHost* host = nullptr;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FrameOffline(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        world.eng->Tick();
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
}

void BM_FrameDuringOnlineStartup(benchmark::State& state) {
    World& world = TheWorld();
    int startups = 0;
    double cpu = 0;
    long frames = 0;
    world.StartOnline();
    for (auto _ : state) {
        if (world.OnlineDone()) {
            state.PauseTiming();
            ++startups;
            world.StartOnline();
            state.ResumeTiming();
        }
        const double start = ThreadCpuSeconds();
        world.eng->Tick();
        const double spent = ThreadCpuSeconds() - start;
        state.SetIterationTime(spent);
        cpu += spent;
        ++frames;
        // Frames come about 1/60 s apart on a device; a short pause lets answers arrive.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.counters["startups_completed"] = startups;
    if (startups > 0) {
        // A whole start-up's CPU on the main thread, and the frames it took on loopback.
        state.counters["cpu_us_per_startup"] = cpu * 1e6 / startups;
        state.counters["frames_per_startup"] = static_cast<double>(frames) / startups;
    }
}

}  // namespace

BENCHMARK(BM_FrameOffline)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameDuringOnlineStartup)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);
BENCHMARK(BM_FrameOffline)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
