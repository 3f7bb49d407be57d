// Start-up: the time from starting the tintora process to its first frame with the game
// screen shown, and the peak resident memory of that process, beside the floor: a bare SDL
// program that only opens a window and presents one frame (bench_bare_sdl).
//
// Each iteration starts a fresh process. The game runs the script "frames 1 / state / quit"
// from standard input; the clock stops when its state line (written right after the first
// frame was drawn and presented) arrives. The bare program writes "presented" after its
// frame. Peak memory is the child's maximum resident set size (wait4), in MiB.
//
// BM_StartupRatio/<variant> gives the game's and the floor's minimum over alternating launches,
// their ratio and the goal. Variants (BM_GameFirstFrame/..., BM_BareFirstFrame/...):
//   headless           the game with --headless (no window), warm data directory
//   headless_first     the same with an empty data directory each time (first launch: the
//                      level set is copied, the records are made)
//   window_offscreen   the window backend on SDL's "offscreen" video driver (no display)
//   window_x11         the window backend on the X display in DISPLAY (e.g. Xvfb through
//                      bench/startup.sh); skipped without a display
// bench/startup.sh runs this under Xvfb and adds /usr/bin/time -v figures.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path GameBinary() {
    if (const char* bin = std::getenv("TINTORA_BIN")) {
        return bin;
    }
    return BenchDir().parent_path() / "app" / "tintora" / "tintora";
}

fs::path BareBinary() {
    return BenchDir() / "bench_bare_sdl";
}

fs::path TempDir(const std::string& what) {
    std::random_device rd;
    fs::path dir =
        fs::temp_directory_path() / ("tintora-bench-" + what + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

struct Launch {
    bool ok = false;
    std::string error;
    double secondsToFirstFrame = 0;
    double peakMiB = 0;
};

// Starts `argv` with `extraEnv` added, writes `input` to its standard input, and times the
// arrival of its first line of standard output.
Launch Measure(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const std::string& input) {
    Launch result;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        result.error = "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, args;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        result.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return result;
    }
    if (!input.empty()) {
        (void)!write(in[1], input.data(), input.size());
    }
    close(in[1]);

    std::string line;
    char c = 0;
    bool gotLine = false;
    while (read(out[0], &c, 1) == 1) {
        if (c == '\n') {
            gotLine = true;
            break;
        }
        line.push_back(c);
    }
    const auto firstLine = std::chrono::steady_clock::now();
    char drain[4096];
    while (read(out[0], drain, sizeof drain) > 0) {
    }
    close(out[0]);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!gotLine) {
        result.error = argv[0] + std::string(" wrote no line (exit status ") +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return result;
    }
    result.ok = true;
    result.secondsToFirstFrame = std::chrono::duration<double>(firstLine - start).count();
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

constexpr const char* kScript = "frames 1\nstate\nquit\n";

enum class Mode { Headless, HeadlessFirst, WindowOffscreen, WindowX11 };

std::vector<std::string> DriverEnv(Mode mode) {
    if (mode == Mode::WindowOffscreen) {
        return {"SDL_VIDEODRIVER=offscreen"};
    }
    if (mode == Mode::WindowX11) {
        return {"SDL_VIDEODRIVER=x11"};
    }
    return {};
}

bool NeedsDisplay(Mode mode, benchmark::State& state) {
    if (mode == Mode::WindowX11 && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display (run under xvfb-run, see bench/startup.sh)");
        return false;
    }
    return true;
}

void Report(benchmark::State& state, double peakSum, int runs) {
    if (runs > 0) {
        state.counters["peak_rss_MiB"] = peakSum / runs;
    }
}

void BM_GameFirstFrame(benchmark::State& state, Mode mode) {
    if (!NeedsDisplay(mode, state)) {
        return;
    }
    const fs::path dir = TempDir("game");
    auto args = [&](const fs::path& data) {
        std::vector<std::string> a = {GameBinary().string(), "--data-dir", data.string(),
                                      "--script", "-"};
        if (mode == Mode::Headless || mode == Mode::HeadlessFirst) {
            a.emplace_back("--headless");
        } else {
            // The bare program's window size (the game would fit its window to the display).
            a.insert(a.end(), {"--screen", "540x960"});
        }
        return a;
    };
    const fs::path warm = dir / "warm";
    if (mode != Mode::HeadlessFirst) {
        // One start beforehand, so that the runs measured find the records and the level set.
        Measure(args(warm), DriverEnv(mode), kScript);
    }
    double peakSum = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::path data = warm;
        if (mode == Mode::HeadlessFirst) {
            data = dir / ("first-" + std::to_string(runs));
        }
        const Launch l = Measure(args(data), DriverEnv(mode), kScript);
        if (!l.ok) {
            state.SkipWithError(l.error.c_str());
            break;
        }
        state.SetIterationTime(l.secondsToFirstFrame);
        peakSum += l.peakMiB;
        ++runs;
    }
    Report(state, peakSum, runs);
    fs::remove_all(dir);
}

void BM_BareFirstFrame(benchmark::State& state, Mode mode) {
    if (!NeedsDisplay(mode, state)) {
        return;
    }
    double peakSum = 0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<std::string> bare = {BareBinary().string()};
        if (mode == Mode::Headless || mode == Mode::HeadlessFirst) {
            bare.emplace_back("--software");
        }
        const Launch l = Measure(bare, DriverEnv(mode), "");
        if (!l.ok) {
            state.SkipWithError(l.error.c_str());
            break;
        }
        state.SetIterationTime(l.secondsToFirstFrame);
        peakSum += l.peakMiB;
        ++runs;
    }
    Report(state, peakSum, runs);
}

// The game beside its floor in one run, launches alternating so that a busy moment of the
// machine falls on both: the minimum time to the first frame of each over `rounds` launches,
// their ratio and the goal (2x the bare program headless, 1.5x windowed). Headless the floor is
// the bare program drawing one frame in software without a window (--software).
void BM_StartupRatio(benchmark::State& state, Mode mode) {
    if (!NeedsDisplay(mode, state)) {
        return;
    }
    const bool headless = mode == Mode::Headless || mode == Mode::HeadlessFirst;
    const fs::path dir = TempDir("ratio");
    std::vector<std::string> bare = {BareBinary().string()};
    if (headless) {
        bare.emplace_back("--software");
    }
    auto game = [&](const fs::path& data) {
        std::vector<std::string> a = {GameBinary().string(), "--data-dir", data.string(),
                                      "--script", "-"};
        if (headless) {
            a.emplace_back("--headless");
        } else {
            a.insert(a.end(), {"--screen", "540x960"});
        }
        return a;
    };
    const fs::path warm = dir / "warm";
    if (mode != Mode::HeadlessFirst) {
        Measure(game(warm), DriverEnv(mode), kScript);
    }
    constexpr int kRounds = 15;
    double gameBest = 1e9, bareBest = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const fs::path data =
                mode == Mode::HeadlessFirst ? dir / ("first-" + std::to_string(round)) : warm;
            const Launch g = Measure(game(data), DriverEnv(mode), kScript);
            const Launch b = Measure(bare, DriverEnv(mode), "");
            if (!g.ok || !b.ok) {
                state.SkipWithError((g.ok ? b.error : g.error).c_str());
                fs::remove_all(dir);
                return;
            }
            gameBest = std::min(gameBest, g.secondsToFirstFrame * 1000);
            bareBest = std::min(bareBest, b.secondsToFirstFrame * 1000);
        }
    }
    state.counters["game_ms"] = gameBest;
    state.counters["bare_ms"] = bareBest;
    state.counters["ratio"] = gameBest / bareBest;
    state.counters["goal_ratio"] = headless ? 2.0 : 1.5;
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_StartupRatio, headless, Mode::Headless)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, headless_first, Mode::HeadlessFirst)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, window_offscreen, Mode::WindowOffscreen)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, window_x11, Mode::WindowX11)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareFirstFrame, headless, Mode::Headless)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_GameFirstFrame, headless, Mode::Headless)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_GameFirstFrame, headless_first, Mode::HeadlessFirst)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_GameFirstFrame, window_offscreen, Mode::WindowOffscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_BareFirstFrame, window_offscreen, Mode::WindowOffscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_GameFirstFrame, window_x11, Mode::WindowX11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_BareFirstFrame, window_x11, Mode::WindowX11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();
