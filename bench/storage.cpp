// Save and load of each record and of a 100 KB text through StorageTool, and the same operations
// done by Mono's BinaryFormatter in the same run (the C# peer of the tests, compiled here with
// mcs), with the ratio of the two. Our saves flush the file to the disk before they rename it
// into place; the peer's plain saves do not, so its flushed saves are measured too. A progress
// record's save is also set beside the bare system calls of a durable save of the same bytes.
//
//   bench_storage [--mono-iterations=N] [--compare-rounds=N] [google benchmark flags]
//
// Index: our saves and loads (BM_save_*, BM_load_*), encoding and decoding (BM_encode_user,
// BM_decode_*), the bare durable save (BM_bare_save_user), then the Mono peer's runs and the
// comparison beside them (main, bottom).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "storage/LocalSetting.h"
#include "storage/StorageTool.h"
#include "storage/UserData.h"
#include "storage/nrbf/NrbfReader.h"

namespace fs = std::filesystem;

namespace {

UserData BenchUser() {
    UserData u = UserData::CreateDefault();
    u.Level = 42;
    u.GapDays = 7;
    u.HasShowRate = true;
    return u;
}

LocalSetting BenchSetting() {
    LocalSetting s;
    s.Sound = s.Music = s.Vibration = true;
    s.Language = LanguageType::German;
    return s;
}

const std::string& Text100k() {
    static const std::string text(100 * 1024, 'a');
    return text;
}

void BM_save_user(benchmark::State& state) {
    const UserData user = BenchUser();
    for (auto _ : state) {
        StorageTool::SaveClassToLocal(user);
    }
}
void BM_load_user(benchmark::State& state) {
    StorageTool::SaveClassToLocal(BenchUser());
    UserData user;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StorageTool::LoadClassFromLocal(user));
    }
}
void BM_save_setting(benchmark::State& state) {
    const LocalSetting setting = BenchSetting();
    for (auto _ : state) {
        StorageTool::SaveClassToLocal(setting);
    }
}
void BM_load_setting(benchmark::State& state) {
    StorageTool::SaveClassToLocal(BenchSetting());
    LocalSetting setting;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StorageTool::LoadClassFromLocal(setting));
    }
}
void BM_save_text100k(benchmark::State& state) {
    for (auto _ : state) {
        StorageTool::SaveFileToLocal("text", Text100k());
    }
}
void BM_load_text100k(benchmark::State& state) {
    StorageTool::SaveFileToLocal("text", Text100k());
    std::string text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StorageTool::LoadFileFromLocal("text", text));
    }
}
// The encoding alone, without the file system.
void BM_encode_user(benchmark::State& state) {
    const UserData user = BenchUser();
    for (auto _ : state) {
        benchmark::DoNotOptimize(StorageTool::SerialiseRecord(user));
    }
}
template <class T>
void Decode(benchmark::State& state, const T& record) {
    const std::string bytes = StorageTool::SerialiseRecord(record);
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    for (auto _ : state) {
        const Tools::Nrbf::Document doc = Tools::Nrbf::Reader::Decode(span);
        benchmark::DoNotOptimize(T::FromRecord(doc, RecordFields::Root(doc, T::TypeName)));
    }
}
void BM_decode_user(benchmark::State& state) {
    Decode(state, BenchUser());
}
void BM_decode_setting(benchmark::State& state) {
    Decode(state, BenchSetting());
}

// The floor of a durable save: `bytes` written to a temporary file, fdatasync, renamed over
// the target, and the folder fsync'ed, with nothing else. False when a call failed.
bool BareSave(const fs::path& folder, const std::string& bytes) {
    const std::string temp = (folder / "bare.data.tmp").string();
    const std::string target = (folder / "bare.data").string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fdatasync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), target.c_str()) != 0) {
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return false;
    }
    const bool synced = ::fsync(dir) == 0;
    return ::close(dir) == 0 && synced;
}

// The bytes a save of the bench's progress record writes.
std::string SavedUserBytes() {
    StorageTool::SaveClassToLocal(BenchUser());
    std::ifstream in(StorageTool::FilePath("UserData"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_bare_save_user(benchmark::State& state) {
    const std::string bytes = SavedUserBytes();
    const fs::path folder = StorageTool::cfg_BasePath();
    for (auto _ : state) {
        if (!BareSave(folder, bytes)) {
            state.SkipWithError("the bare save failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The disk's flush time wanders far more than the work around it, so the two are timed in
// turns, round after round, and their medians compared.
void CompareSaveWithBare(int rounds) {
    using Clock = std::chrono::steady_clock;
    const std::string bytes = SavedUserBytes();
    const fs::path folder = StorageTool::cfg_BasePath();
    const UserData user = BenchUser();
    std::vector<double> saves;
    std::vector<double> bares;
    const auto timeSave = [&] {
        const auto start = Clock::now();
        StorageTool::SaveClassToLocal(user);
        saves.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    };
    const auto timeBare = [&] {
        const auto start = Clock::now();
        const bool done = BareSave(folder, bytes);
        bares.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        return done;
    };
    for (int i = 0; i < rounds; ++i) {
        // Which goes first alternates, so that neither always follows the other's flush.
        if (i % 2 == 0) {
            timeSave();
        }
        if (!timeBare()) {
            std::fprintf(stderr, "the bare save failed\n");
            return;
        }
        if (i % 2 == 1) {
            timeSave();
        }
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double save = median(saves);
    const double bare = median(bares);
    std::printf(
        "\nsave_user %.1f us, bare write+fdatasync+rename+folder fsync of the same %zu "
        "bytes %.1f us (medians of %d rounds in turns): %.2fx (goal: at most 1.2x)\n",
        save, bytes.size(), bare, rounds, save / bare);
}

// The floor of a load: the record file opened, its size asked, its bytes read into a buffer on
// the stack and the file closed, with nothing else (no decoding, no allocation).
bool BareLoad(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    std::array<char, 4096> buffer{};
    const bool read = ::fstat(fd, &st) == 0 && st.st_size <= static_cast<off_t>(buffer.size()) &&
                      ::read(fd, buffer.data(), static_cast<std::size_t>(st.st_size)) == st.st_size;
    benchmark::DoNotOptimize(buffer);
    return ::close(fd) == 0 && read;
}

// Our load of a record beside the bare load of the same file, timed in turns (a batch of each,
// round after round) so that a busy moment of the machine falls on both: medians per load, in
// microseconds.
struct LoadFloor {
    double ours = 0;
    double bare = 0;
};

template <class T>
LoadFloor CompareLoadWithBare(const T& record, int rounds) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 50;
    StorageTool::SaveClassToLocal(record);
    const std::string path = StorageTool::FilePath(T::TypeName);
    T loaded;
    std::vector<double> ours;
    std::vector<double> bares;
    const auto time = [](std::vector<double>& into, const auto& load) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            if (!load()) {
                return false;
            }
        }
        into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                       kBatch);
        return true;
    };
    for (int i = 0; i < rounds; ++i) {
        if (!time(ours, [&] { return StorageTool::LoadClassFromLocal(loaded); }) ||
            !time(bares, [&] { return BareLoad(path); })) {
            std::fprintf(stderr, "a load failed\n");
            return {};
        }
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(ours), median(bares)};
}

BENCHMARK(BM_save_user)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bare_save_user)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_user)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save_setting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_setting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save_text100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_text100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_encode_user)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_decode_user)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_decode_setting)->Unit(benchmark::kMicrosecond);

// Keeps the time per operation of every benchmark, in microseconds.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::string name = run.benchmark_name();
            if (name.starts_with("BM_")) {
                name = name.substr(3);
            }
            results[name] = seconds * 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> results;
};

std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    const int raw = ::pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Runs the C# peer's timing loop; empty when Mono is not there.
std::map<std::string, double> MonoTimings(const fs::path& work, int iterations) {
    std::map<std::string, double> timings;
    int status = 0;
    RunCommand("command -v mcs >/dev/null && command -v mono >/dev/null", status);
    if (status != 0) {
        std::cerr << "mcs or mono missing: no Mono figures\n";
        return timings;
    }
    const fs::path exe = work / "Assembly-CSharp.exe";
    const std::string build =
        RunCommand("mcs -nologo -out:" + exe.string() + " " + TINTORA_SOURCE_DIR +
                       "/tests/storage/peer/StoragePeer.cs 2>&1",
                   status);
    if (status != 0) {
        std::cerr << "cannot build the Mono peer:\n" << build;
        return timings;
    }
    const fs::path data = work / "mono-data";
    fs::create_directories(data);
    std::istringstream lines(RunCommand(
        "mono " + exe.string() + " bench " + data.string() + " " + std::to_string(iterations),
        status));
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            timings[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
        }
    }
    return timings;
}

}  // namespace

int main(int argc, char** argv) {
    int monoIterations = 300;
    int compareRounds = 200;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--mono-iterations=")) {
            monoIterations = std::stoi(arg.substr(18));
        } else if (arg.starts_with("--compare-rounds=")) {
            compareRounds = std::max(1, std::stoi(arg.substr(17)));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());

    const fs::path work =
        fs::temp_directory_path() / ("tintora-bench-storage-" + std::to_string(::getpid()));
    fs::create_directories(work / "tintora");
    engine::ApplicationConfig config;
    config.dataDir = (work / "tintora").string();
    engine::Application::Configure(config);

    benchmark::Initialize(&count, args.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    CompareSaveWithBare(compareRounds);

    const std::map<std::string, double> mono = MonoTimings(work, monoIterations);
    if (!mono.empty()) {
        // Goal: decoding a record, in memory and from its file, at least 10x Mono's speed.
        std::printf("\n%-14s %12s %12s %8s %6s %18s %8s\n", "operation", "ours us/op", "mono us/op",
                    "ratio", "goal", "mono synced us/op", "ratio");
        for (const char* op : {"decode_user", "decode_setting", "save_user", "load_user",
                               "save_setting", "load_setting", "save_text100k", "load_text100k"}) {
            const auto ours = reporter.results.find(op);
            const auto theirs = mono.find(op);
            if (ours == reporter.results.end() || theirs == mono.end()) {
                continue;
            }
            const std::string name = op;
            const bool decodes =
                name.starts_with("decode_") || name == "load_user" || name == "load_setting";
            std::printf("%-14s %12.2f %12.2f %7.1fx %6s", op, ours->second, theirs->second,
                        theirs->second / ours->second, decodes ? ">=10x" : "");
            if (const auto synced = mono.find(std::string(op) + "_synced"); synced != mono.end()) {
                std::printf(" %18.2f %7.1fx", synced->second, synced->second / ours->second);
            }
            std::printf("\n");
        }
        // What no reader of the file can beat: the system calls of the bare load.
        const auto floorLine = [&](const char* op, LoadFloor floor) {
            const auto theirs = mono.find(op);
            if (floor.bare <= 0 || theirs == mono.end()) {
                return;
            }
            std::printf(
                "%s: ours %.2f us, bare open+fstat+read+close of the same file %.2f us (medians "
                "of %d rounds in turns): ours %.2fx the bare load; Mono %.1fx it, the most any "
                "reader of the file could be faster than Mono\n",
                op, floor.ours, floor.bare, compareRounds, floor.ours / floor.bare,
                theirs->second / floor.bare);
        };
        floorLine("load_user", CompareLoadWithBare(BenchUser(), compareRounds));
        floorLine("load_setting", CompareLoadWithBare(BenchSetting(), compareRounds));
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
