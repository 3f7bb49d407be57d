// The puzzle's frame cost, headless: one frame of a 14-tube level while a tube pours (the
// engine's frame alone, and with the interface's draw list built as a window would), and
// automatic play of the first 100 shipped levels at a step of 1/60 s (wall time and how many
// times faster than real time).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIRenderSystem.h"
#include "hooks/PuzzleHost.h"
#include "levelstore/LocalConfigMgr.h"
#include "puzzle/GameManager.h"
#include "puzzle/TubeController.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"

namespace {

// Times headless frames by ticking an engine on a null platform at a fixed 1/60 s step. PourFrame
// clicks tubes between timed frames to start one pour after another, and its two callers differ in
// whether the draw list is built inside the timed part. The autoplay run hands control to the host
// and ticks until the host reports that it has finished. Both build their own World, which
// prepares the game's data before it creates the engine and the puzzle host.
void Prepare() {
    bench::PrepareGame("puzzle");
}

// The engine owns the render system and `render` only borrows it, so that pointer is valid until
// the engine is reset. The constructor's tick runs the host's first frame before a benchmark
// touches the manager.
struct World {
    World() {
        Prepare();
        auto p = std::make_unique<engine::NullPlatform>(1080, 1920);
        engine = std::make_unique<engine::Engine>(std::move(p));
        engine->SetFixedDeltaTime(1.0 / 60);
        render = static_cast<engine::UIRenderSystem*>(
            engine->AddSystem(std::make_unique<engine::UIRenderSystem>(*engine)));
        host = PuzzleHost::Create();
        engine->Tick();
    }
    ~World() {
        // Pages are cleared while the engine still exists; the reset after it takes the engine
        // away.
        PageMgr::Clear();
        engine.reset();
    }
    std::unique_ptr<engine::Engine> engine;
    engine::UIRenderSystem* render = nullptr;
    PuzzleHost* host = nullptr;
};

void PourFrame(benchmark::State& state, bool buildDrawList) {
    World world;
    GameManager* m = world.host->manager();
    const LevelData level = bench::TubesLevel(14, "bench-14");
    m->EnterLevel(5, level);
    world.engine->Tick();
    int source = 0;
    auto startPour = [&] {
        // Starts the level afresh once more than 20 records have built up, which bounds the list
        // however long the benchmark runs.
        if (m->RecordList.size() > 20) {
            m->EnterLevel(5, level);
            world.engine->Tick();
        }
        // Pour the top of a filled tube into an empty one, or back.
        for (int tries = 0; tries < 14 && m->IsAnimationing() == false; ++tries) {
            // Tubes 0 to 11 are the sources and 12 and 13 the targets. From 0 the first source is
            // 1, whose target is 12 + 1 % 2 = 13; if 13 already holds colours, 12 + (1 - 1) = 12
            // is taken instead.
            source = (source + 1) % 12;
            TubeController* from = m->Tubes[static_cast<size_t>(source)];
            TubeController* to = m->Tubes[12 + static_cast<size_t>(source % 2)];
            if (to->curColors > 0)
                to = m->Tubes[12 + static_cast<size_t>(1 - source % 2)];
            m->TubeClicked(from);
            m->TubeClicked(to);
            // Two clicks that start no animation lead back to the level's opening arrangement, so
            // the next try does not build on them.
            if (!m->IsAnimationing()) {
                m->EnterLevel(5, level);
                world.engine->Tick();
            }
        }
    };
    startPour();
    for (auto _ : state) {
        if (!m->IsAnimationing()) {
            // The clicks and a possible level restart stay outside the measured time, which then
            // covers the tick and, if asked for, the draw list.
            state.PauseTiming();
            startPour();
            state.ResumeTiming();
        }
        world.engine->Tick();
        if (buildDrawList)
            benchmark::DoNotOptimize(world.render->BuildDrawList());
    }
}

void BM_PourFrame14Tubes(benchmark::State& state) {
    PourFrame(state, false);
}
void BM_PourFrame14TubesWithDrawList(benchmark::State& state) {
    PourFrame(state, true);
}

void BM_Autoplay100Levels(benchmark::State& state) {
    for (auto _ : state) {
        Prepare();
        PlayerGlobalData::Instance().SetLevel(1);
        World world;
        // The constructor has already ticked once, so the game time played is taken as a
        // difference from here.
        const double gameStart = world.engine->clock().time;
        const auto wallStart = std::chrono::steady_clock::now();
        world.host->StartAutoplay(100, false);
        long frames = 0;
        while (world.host->autoplayRunning()) {
            world.engine->Tick();
            ++frames;
        }
        // Covers the autoplay alone, whereas the benchmark's own time also includes preparing the
        // data and building the World.
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double game = world.engine->clock().time - gameStart;
        state.counters["levels_won"] = world.host->autoplayWon();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["game_s"] = game;
        state.counters["wall_s"] = wall;
        // With 6000 frames of 1/60 s the game time is 100 s; played in 2 s of wall time, that
        // gives 50.
        state.counters["x_realtime"] = game / wall;
    }
}

}  // namespace

BENCHMARK(BM_PourFrame14Tubes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PourFrame14TubesWithDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Autoplay100Levels)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
