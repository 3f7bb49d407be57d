// Start-up: the time from starting the tintora process to its first frame with the game
// screen shown, and the peak resident memory of that process, beside the floor: a bare SDL
// program that only opens a window and presents one frame (bench_bare_sdl).
//
// Each iteration starts a fresh process. The game runs the script "state / quit" from standard
// input (a script starts once the first frame has shown the game screen with its level;
// headless_drawn: "draw_frame / state / quit", so that it draws
// its first frame off screen as its bare program does); the clock stops when its state line
// arrives (written once the first frame has been presented and the level controller has entered
// the player's level at its end). The bare program
// writes "presented" after its frame. Peak memory is the child's maximum resident set size
// (wait4), in MiB; the exit time runs from that first line to the end of the process.
//
// BM_StartupRatio/<variant> gives the game's and the floor's minimum over alternating launches,
// their ratio and the goal; windowed, also both peak memories and exit times. Windowed, the floor
// presents through the window's own pixels (bench_bare_sdl --shm), as the game does on a
// machine without a graphics card. Variants (BM_GameFirstFrame/..., BM_BareFirstFrame/...):
//   headless           the game with --headless (no window), warm data directory
//   headless_first     the same with an empty data directory each time (first launch: the
//                      level set is copied, the records are made)
//   headless_drawn     headless with the first frame drawn off screen (1080 x 1920)
//   window_offscreen   the window backend on SDL's "offscreen" video driver (no display)
//   window_x11         the window backend on the X display in DISPLAY (e.g. Xvfb through
//                      bench/startup.sh), kept up between the launches as a desktop's display
//                      is: this program holds a connection to it; skipped without a display
//   window_x11_resetting  the same without that connection. The Xvfb of xvfb-run then resets
//                      itself whenever its last client leaves, and each launch first waits for
//                      the reset the launch before it set off (about 15 ms on a quiet machine),
//                      by how much depends on how late in its exit that one let go of the
//                      display: the anchor moves with the program measured before it
// bench/startup.sh runs this under Xvfb and adds /usr/bin/time -v figures.

#include <benchmark/benchmark.h>

#include <SDL.h>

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
    double secondsToExit = 0;  // from the first line to the end of the process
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
    const auto exited = std::chrono::steady_clock::now();
    if (!gotLine) {
        result.error = argv[0] + std::string(" wrote no line (exit status ") +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return result;
    }
    result.ok = true;
    result.secondsToFirstFrame = std::chrono::duration<double>(firstLine - start).count();
    result.secondsToExit = std::chrono::duration<double>(exited - firstLine).count();
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

constexpr const char* kScript = "state\nquit\n";
constexpr const char* kDrawnScript = "draw_frame\nstate\nquit\n";

enum class Mode {
    Headless,
    HeadlessFirst,
    HeadlessDrawn,
    WindowOffscreen,
    WindowX11,
    WindowX11Resetting
};

bool OnX11(Mode mode) {
    return mode == Mode::WindowX11 || mode == Mode::WindowX11Resetting;
}

// For window_x11: a connection to the display of this program's own, held while the launches
// run, so that the display never resets between them.
class DisplayKept {
  public:
    explicit DisplayKept(Mode mode) : needed_(mode == Mode::WindowX11) {
        if (needed_) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }
    }
    ~DisplayKept() {
        if (started_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    DisplayKept(const DisplayKept&) = delete;
    DisplayKept& operator=(const DisplayKept&) = delete;
    // False when the display had to be held and could not be.
    bool ok() const { return started_ || !needed_; }

  private:
    bool needed_ = false;
    bool started_ = false;
};

bool IsHeadless(Mode mode) {
    return mode == Mode::Headless || mode == Mode::HeadlessFirst || mode == Mode::HeadlessDrawn;
}

const char* ScriptFor(Mode mode) {
    return mode == Mode::HeadlessDrawn ? kDrawnScript : kScript;
}

// The floor does what the game does: headless it starts and draws nothing (or draws one frame
// in software without a window, beside a game that draws its first frame off screen); windowed
// it presents one frame through the window's own pixels.
std::vector<std::string> BareArgs(Mode mode) {
    const char* what = mode == Mode::HeadlessDrawn ? "--software"
                       : IsHeadless(mode)          ? "--start"
                                                   : "--shm";
    return {BareBinary().string(), what};
}

std::vector<std::string> DriverEnv(Mode mode) {
    if (mode == Mode::WindowOffscreen) {
        return {"SDL_VIDEODRIVER=offscreen"};
    }
    if (OnX11(mode)) {
        return {"SDL_VIDEODRIVER=x11"};
    }
    return {};
}

bool NeedsDisplay(Mode mode, benchmark::State& state) {
    if (OnX11(mode) && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display (run under xvfb-run, see bench/startup.sh)");
        return false;
    }
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    const DisplayKept display(mode);
    const fs::path dir = TempDir("game");
    auto args = [&](const fs::path& data) {
        std::vector<std::string> a = {GameBinary().string(), "--data-dir", data.string(),
                                      "--script", "-"};
        if (IsHeadless(mode)) {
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
        Measure(args(warm), DriverEnv(mode), ScriptFor(mode));
    }
    double peakSum = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::path data = warm;
        if (mode == Mode::HeadlessFirst) {
            data = dir / ("first-" + std::to_string(runs));
        }
        const Launch l = Measure(args(data), DriverEnv(mode), ScriptFor(mode));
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
    const DisplayKept display(mode);
    double peakSum = 0;
    int runs = 0;
    for (auto _ : state) {
        const Launch l = Measure(BareArgs(mode), DriverEnv(mode), "");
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
// their ratio and the goal (2x the bare program headless, 1.5x windowed). Windowed also the
// median peak memory (goal 3x the floor's) and the median exit time (goal: the floor's plus
// 30 ms).
void BM_StartupRatio(benchmark::State& state, Mode mode) {
    if (!NeedsDisplay(mode, state)) {
        return;
    }
    const bool headless = IsHeadless(mode);
    const DisplayKept display(mode);
    if (!display.ok()) {
        state.SkipWithError((std::string("cannot hold the display: ") + SDL_GetError()).c_str());
        return;
    }
    const fs::path dir = TempDir("ratio");
    const std::vector<std::string> bare = BareArgs(mode);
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
        Measure(game(warm), DriverEnv(mode), ScriptFor(mode));
    }
    constexpr int kRounds = 15;
    double gameBest = 1e9, bareBest = 1e9;
    std::vector<double> gamePeak, barePeak, gameExit, bareExit;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const fs::path data =
                mode == Mode::HeadlessFirst ? dir / ("first-" + std::to_string(round)) : warm;
            const Launch g = Measure(game(data), DriverEnv(mode), ScriptFor(mode));
            const Launch b = Measure(bare, DriverEnv(mode), "");
            if (!g.ok || !b.ok) {
                state.SkipWithError((g.ok ? b.error : g.error).c_str());
                fs::remove_all(dir);
                return;
            }
            gameBest = std::min(gameBest, g.secondsToFirstFrame * 1000);
            bareBest = std::min(bareBest, b.secondsToFirstFrame * 1000);
            gamePeak.push_back(g.peakMiB);
            barePeak.push_back(b.peakMiB);
            gameExit.push_back(g.secondsToExit * 1000);
            bareExit.push_back(b.secondsToExit * 1000);
        }
    }
    state.counters["game_ms"] = gameBest;
    state.counters["bare_ms"] = bareBest;
    state.counters["ratio"] = gameBest / bareBest;
    state.counters["goal_ratio"] = headless ? 2.0 : 1.5;
    if (!headless) {
        state.counters["game_peak_MiB"] = Median(gamePeak);
        state.counters["bare_peak_MiB"] = Median(barePeak);
        state.counters["peak_ratio"] = Median(gamePeak) / Median(barePeak);
        state.counters["goal_peak_ratio"] = 3.0;
        state.counters["game_exit_ms"] = Median(gameExit);
        state.counters["bare_exit_ms"] = Median(bareExit);
        state.counters["goal_exit_extra_ms"] = 30.0;
    }
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_StartupRatio, headless, Mode::Headless)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, headless_first, Mode::HeadlessFirst)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, headless_drawn, Mode::HeadlessDrawn)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, window_offscreen, Mode::WindowOffscreen)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, window_x11, Mode::WindowX11)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupRatio, window_x11_resetting, Mode::WindowX11Resetting)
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
