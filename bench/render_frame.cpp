// The rendered frame: one still frame of the puzzle screen (backdrop and N tubes) drawn by the
// window backend with SDL's software renderer at 1080 x 1920 and presented, beside a bare SDL
// program in the same process that copies one full-screen texture and draws N tube quads.
//
// Runs under Xvfb: without a display the program starts itself again through xvfb-run (Debian
// package xvfb) and says so when xvfb-run is missing. Wall time on a shared machine is noisy:
// each figure is the minimum (and the median beside it) of kFrames frames, the game's and the
// bare program's measured alternately in one process.
//
// Counters per tube count: game_ms, bare_ms (minimum frame times), ratio = game_ms / bare_ms,
// and the goals: goal_ms (8) and goal_ratio (2); beside the true floor of a still frame, one
// full-screen copy and a present (floor_ms, floor_ratio, goal_floor_ratio 2).
//
// BM_PourFrames/<renderer>: every frame of a stream of pours on a 14-tube level, drawn and
// presented in the window with the renderer asked for (software; auto, as the game chooses;
// accelerated, whatever OpenGL SDL finds): median, p99 and maximum frame time, goal 16.7 ms (no
// frame of a pour misses a 60 Hz display).
//
// With TINTORA_BENCH_SCREENSHOTS=DIR it also writes the game's window as drawn (game_N.png, N
// tubes) and as drawn without kept picture groups (game_N_direct.png) into DIR, to be looked at
// and compared.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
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

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFrames = 40;
constexpr double kGoalMs = 8.0;
constexpr double kGoalRatio = 2.0;
constexpr double kGoalFloorRatio = 2.0;
constexpr double kGoalPourFrameMs = 16.7;

using Clock = std::chrono::steady_clock;

struct Times {
    double minMs = 0;
    double medianMs = 0;
};

template <class Frame>
Times TimeFrames(Frame&& frame) {
    for (int i = 0; i < 5; ++i)
        frame();
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void Prepare() {
    bench::PrepareGame("render");
}

// The game's puzzle screen in a window of the window backend.
struct GameWindow {
    engine::SdlPlatform* platform = nullptr;
    engine::UIRenderSystem* ui = nullptr;
    PuzzleHost* host = nullptr;
    std::unique_ptr<engine::Engine> engine;

    explicit GameWindow(
        int tubes, engine::RendererPreference renderer = engine::RendererPreference::Software) {
        Prepare();
        engine::RendererChoiceOptions options;
        options.preference = renderer;
        auto window = engine::SdlPlatform::Create(kWidth, kHeight, "bench", options);
        if (!window)
            return;
        platform = window.get();
        engine = std::make_unique<engine::Engine>(std::move(window));
        engine->SetFixedDeltaTime(1.0 / 60);
        ui = static_cast<engine::UIRenderSystem*>(
            engine->AddSystem(std::make_unique<engine::UIRenderSystem>(*engine)));
        engine::SdlPlatform* p = platform;
        ui->SetOutput(&p->renderer(), [p] { p->Present(); });
        host = PuzzleHost::Create();
        if (host == nullptr) {
            engine.reset();
            return;
        }
        engine->Tick();  // the screen opens its first level here
        host->manager()->EnterLevel(5, bench::TubesLevel(tubes, "bench-render"));
        for (int i = 0; i < 120; ++i)  // the level's entry animation
            engine->Tick();
    }
    ~GameWindow() {
        PageMgr::Clear();
        engine.reset();
    }
    bool ok() const { return engine != nullptr; }

    // Draws the screen into the window (without presenting it) and writes the window's pixels.
    bool SavePng(const std::string& path) {
        engine::Renderer& renderer = platform->renderer();
        ui->RenderTo(renderer);
        const int w = renderer.OutputWidth(), h = renderer.OutputHeight();
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot == nullptr) {
            return false;
        }
        const bool saved = SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                shot->pixels, shot->pitch) == 0 &&
                           IMG_SavePNG(shot, path.c_str()) == 0;
        SDL_FreeSurface(shot);
        return saved;
    }
};

// The floor: a bare SDL window copying one full-screen picture and drawing `tubes` textured,
// blended quads of a tube's size (none: one copy and a present).
struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* backdrop = nullptr;
    SDL_Texture* tube = nullptr;
    int tubes = 0;

    explicit BareWindow(int n) : tubes(n) {
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                  kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr)
            return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer == nullptr)
            return;
        std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::fill_n(pixels.begin() + static_cast<long>(y) * kWidth, kWidth,
                        0xFF000000u | static_cast<Uint32>(0x1B + y * 8 / kHeight) << 16 |
                            static_cast<Uint32>(0x1F + y * 49 / kHeight) << 8 |
                            static_cast<Uint32>(0x4B + y * 47 / kHeight));
        backdrop = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                     kWidth, kHeight);
        SDL_UpdateTexture(backdrop, nullptr, pixels.data(), kWidth * 4);
        constexpr int tw = 120, th = 400;
        std::vector<Uint32> glass(static_cast<size_t>(tw) * th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                glass[static_cast<size_t>(y) * tw + x] =
                    (x < 8 || x >= tw - 8 || y >= th - 8) ? 0xE0FFFFFFu : 0x30FFFFFFu;
        tube =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        SDL_UpdateTexture(tube, nullptr, glass.data(), tw * 4);
        SDL_SetTextureBlendMode(tube, SDL_BLENDMODE_BLEND);
    }
    ~BareWindow() {
        if (tube != nullptr)
            SDL_DestroyTexture(tube);
        if (backdrop != nullptr)
            SDL_DestroyTexture(backdrop);
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
    }
    bool ok() const { return backdrop != nullptr && tube != nullptr; }

    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
        }
        SDL_RenderCopy(renderer, backdrop, nullptr, nullptr);
        const int perRow = tubes <= 8 ? 4 : 6;
        for (int t = 0; t < tubes; ++t) {
            const SDL_Rect dst{60 + (t % perRow) * 165, 500 + (t / perRow) * 470, 120, 400};
            SDL_RenderCopy(renderer, tube, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
    }
};

void BM_RenderedFrame(benchmark::State& state) {
    const int tubes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        GameWindow game(tubes);
        if (!game.ok()) {
            state.SkipWithError("cannot open the game's window");
            return;
        }
        BareWindow bare(tubes);
        BareWindow floor(0);
        if (!bare.ok() || !floor.ok()) {
            state.SkipWithError("cannot open the bare window");
            return;
        }
        // Alternate the three so that a busy moment of the machine falls on all.
        Times g{1e9, 0}, b{1e9, 0}, f{1e9, 0};
        for (int round = 0; round < 3; ++round) {
            const Times gt = TimeFrames([&] { game.engine->Tick(); });
            const Times bt = TimeFrames([&] { bare.Frame(); });
            const Times ft = TimeFrames([&] { floor.Frame(); });
            if (gt.minMs < g.minMs)
                g = gt;
            if (bt.minMs < b.minMs)
                b = bt;
            if (ft.minMs < f.minMs)
                f = ft;
        }
        state.counters["game_ms"] = g.minMs;
        state.counters["game_median_ms"] = g.medianMs;
        state.counters["bare_ms"] = b.minMs;
        state.counters["ratio"] = g.minMs / b.minMs;
        state.counters["goal_ms"] = kGoalMs;
        state.counters["goal_ratio"] = kGoalRatio;
        state.counters["floor_ms"] = f.minMs;
        state.counters["floor_ratio"] = g.minMs / f.minMs;
        state.counters["goal_floor_ratio"] = kGoalFloorRatio;
        if (const char* dir = std::getenv("TINTORA_BENCH_SCREENSHOTS")) {
            const std::string base = std::string(dir) + "/game_" + std::to_string(tubes);
            bool saved = game.SavePng(base + ".png");
            game.platform->renderer().SetGroupsKept(false);
            saved = game.SavePng(base + "_direct.png") && saved;
            game.platform->renderer().SetGroupsKept(true);
            if (!saved) {
                std::fprintf(stderr, "bench_render_frame: cannot write %s*.png\n", base.c_str());
            }
        }
    }
}
BENCHMARK(BM_RenderedFrame)
    ->ArgName("tubes")
    ->Arg(4)
    ->Arg(8)
    ->Arg(12)
    ->Arg(14)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PourFrames(benchmark::State& state, engine::RendererPreference renderer) {
    constexpr int kPours = 24;
    for (auto _ : state) {
        GameWindow game(2, renderer);
        if (!game.ok()) {
            state.SkipWithError("cannot open the game's window");
            return;
        }
        GameManager* m = game.host->manager();
        const LevelData level = bench::TubesLevel(14, "bench-pour");
        m->EnterLevel(5, level);
        for (int i = 0; i < 120; ++i)
            game.engine->Tick();
        std::vector<double> ms;
        int source = 0;
        for (int pour = 0; pour < kPours; ++pour) {
            if (m->RecordList.size() > 20) {
                m->EnterLevel(5, level);
                for (int i = 0; i < 120; ++i)
                    game.engine->Tick();
            }
            // The top of a filled tube into an empty one (or onto the same colour there).
            for (int tries = 0; tries < 14 && !m->IsAnimationing(); ++tries) {
                source = (source + 1) % 12;
                m->TubeClicked(m->Tubes[static_cast<size_t>(source)]);
                m->TubeClicked(m->Tubes[12 + static_cast<size_t>(source % 2)]);
                if (!m->IsAnimationing())
                    m->TubeClicked(m->Tubes[12 + static_cast<size_t>(1 - source % 2)]);
            }
            for (int frame = 0; frame < 600 && m->IsAnimationing(); ++frame) {
                const auto start = Clock::now();
                game.engine->Tick();
                ms.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        }
        if (ms.empty()) {
            state.SkipWithError("no pour was started");
            return;
        }
        std::sort(ms.begin(), ms.end());
        state.counters["frames"] = static_cast<double>(ms.size());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
        state.counters["goal_max_ms"] = kGoalPourFrameMs;
        const engine::RendererChoice& choice = game.platform->rendererChoice();
        state.SetLabel(choice.name +
                       (choice.glRenderer.empty() ? "" : " (" + choice.glRenderer + ")"));
    }
}
BENCHMARK_CAPTURE(BM_PourFrames, software, engine::RendererPreference::Software)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PourFrames, auto, engine::RendererPreference::Auto) -> Iterations(1)
    -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PourFrames, accelerated, engine::RendererPreference::Accelerated)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
        if (std::getenv("TINTORA_BENCH_UNDER_XVFB") != nullptr) {
            std::puts("bench_render_frame: skipped: xvfb-run started no display");
            return 0;
        }
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            std::puts(
                "bench_render_frame: skipped: no display and xvfb-run is not installed "
                "(Debian package xvfb)");
            return 0;
        }
        ::setenv("TINTORA_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char*> args;
        std::string a0 = "xvfb-run", a1 = "-a", a2 = "-s", a3 = "-screen 0 1280x2048x24";
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        for (std::string* s : {&a0, &a1, &a2, &a3, &self})
            args.push_back(s->data());
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        std::fflush(stdout);
        ::execvp("xvfb-run", args.data());
        std::perror("bench_render_frame: cannot start xvfb-run");
        return 1;
    }
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
