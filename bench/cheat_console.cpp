// What the testers' log viewer costs a frame: an engine frame with the developer overlay shown
// and the viewer full (its newest 5,000 lines kept), while 0, 100 or 2,000 lines a frame are
// logged, beside the same frame with the overlay hidden and nothing logged. Read against the
// 16.7 ms of a 60 fps frame: whether a flood of log lines can take the game off its frame rate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cheat/LogReporter.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/debuggui/DebugGui.h"
#include "engine/platform/Debug.h"

namespace {

struct ViewerWorld {
    std::unique_ptr<engine::Engine> eng;
    engine::DebugGui* gui = nullptr;
    LogReporter* reporter = nullptr;

    explicit ViewerWorld(bool shown) {
        engine::Debug::SetConsoleOutput(false);
        eng = std::make_unique<engine::Engine>(
            std::make_unique<engine::HeadlessPlatform>(1080, 1920));
        eng->SetFixedDeltaTime(1.0 / 60);
        gui = engine::DebugGui::Install(*eng, nullptr, nullptr);
        reporter = engine::GameObject::Create("Reporter")->AddComponent<LogReporter>();
        for (std::size_t i = 0; i < LogReporter::kMaxLines; ++i) {
            engine::Debug::Log("> 2026-12-25-03-40-00 [Boot]::filler line " + std::to_string(i));
        }
        gui->SetVisible(shown);
        eng->Tick();
    }
    ~ViewerWorld() { engine::Debug::SetConsoleOutput(true); }
};

void BM_FrameOverlayHidden(benchmark::State& state) {
    ViewerWorld world(false);
    for (auto _ : state) {
        world.eng->Tick();
    }
}
BENCHMARK(BM_FrameOverlayHidden)->Unit(benchmark::kMicrosecond);

void BM_FrameViewerShownWithLinesPerFrame(benchmark::State& state) {
    ViewerWorld world(true);
    const auto perFrame = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            engine::Debug::Log("> 2026-12-25-03-40-00 [Flood]::line " + std::to_string(++n));
        }
        world.eng->Tick();
    }
    state.counters["kept"] = static_cast<double>(world.reporter->FilteredLines().size());
}
BENCHMARK(BM_FrameViewerShownWithLinesPerFrame)
    ->Arg(0)
    ->Arg(100)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
