// What the ads cost a frame, headless, with the interface's draw list built as a window
// would: the game screen alone, and the same screen with the banner strip shown and a
// rewarded test ad open above it (its countdown running). Both in one run:
//   build/bench/bench_ads_frame

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIRenderSystem.h"
#include "hooks/PuzzleHost.h"
#include "sdk/ads/MediationSdk.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"

namespace {

void Prepare() {
    bench::PrepareGame("ads");
}

struct World {
    explicit World(bool withAds) {
        Prepare();
        auto& sdk = ads::MediationSdk::Instance();
        sdk.Reset();
        engine =
            std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>(1080, 1920));
        engine->SetFixedDeltaTime(1.0 / 60);
        render = static_cast<engine::UIRenderSystem*>(
            engine->AddSystem(std::make_unique<engine::UIRenderSystem>(*engine)));
        PuzzleHost::Create();
        engine->Tick();
        if (!withAds)
            return;
        ads::AdNetworkConfig config;
        config.load_seconds = 0;
        config.rewarded_seconds = 1e6;  // the countdown runs for the whole measurement
        sdk.Configure(config);
        sdk.SetSdkKey("bench");
        sdk.InitializeSdk();
        engine->Tick();
        sdk.CreateBanner("banner", ads::BannerPosition::BottomCenter);
        sdk.LoadRewardedAd("rewarded");
        engine->Tick();
        sdk.ShowBanner("banner");
        sdk.ShowRewardedAd("rewarded");
        engine->Tick();
        engine->Tick();
    }
    ~World() {
        PageMgr::Clear();
        engine.reset();
        ads::MediationSdk::Instance().Reset();
    }
    std::unique_ptr<engine::Engine> engine;
    engine::UIRenderSystem* render = nullptr;
};

void BM_GameScreenFrame(benchmark::State& state) {
    const bool withAds = state.range(0) != 0;
    World world(withAds);
    const auto& sdk = ads::MediationSdk::Instance();
    if (withAds && !(sdk.shownAd() && sdk.banner() && sdk.banner()->visible)) {
        state.SkipWithError("the test ad or the banner is not showing");
        return;
    }
    for (auto _ : state) {
        world.engine->Tick();
        benchmark::DoNotOptimize(world.render->BuildDrawList());
    }
    state.SetLabel(withAds ? "banner + rewarded test ad" : "no ads");
}

}  // namespace

BENCHMARK(BM_GameScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
