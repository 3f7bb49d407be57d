// levelgen: generates the shipped level set, checks it, solves level files and designs the
// palette. Run without arguments for the commands.
//
// Index: the command line (Parse, Number, Resources, Report); check; generate (with the stale
// stages removed and the report written); solve; publish; palette; main.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "levelgen/Generator.h"
#include "levelgen/LevelSet.h"
#include "levelgen/Palette.h"
#include "levelgen/Progress.h"
#include "levelgen/Publish.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace fs = std::filesystem;
using namespace levelgen;

namespace {

constexpr const char* kUsage = R"(usage: levelgen <command> [options]

commands:
  generate   make the level set and write it below the resources
             --seed N (1) --levels N (2000) --stage-size N (100) --candidates N (10)
             --threads N (all cores) --update-at MS (1650241434419) --report FILE.csv
             --no-progress
             (the default stamp is the one the built-in level-set descriptor announces, so a
             game without remote values never starts a download)
  check      replay every stored solution of the shipped set; exit 1 on any problem
  solve FILE solve every level of a stage file (stored steps are ignored) and print the steps
  publish OUT --stamp S
             write a level set for the development server below OUT: the map and stages as
             file-storage objects with download tokens, and descriptor.json announcing it;
             --storage-prefix URL (the build's storage address), --levels N to publish N
             newly generated levels (with --seed, --stage-size) instead of the shipped set
  palette    design the palette and show how far apart its colours stay; --write stores it,
             --shipped shows the stored palette instead
common:      --resources DIR (the game's resource root)
)";

struct Args {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
};

const std::set<std::string> kValueOptions = {
    "--seed",      "--levels", "--stage-size", "--candidates", "--threads",
    "--update-at", "--report", "--resources",  "--stamp",      "--storage-prefix"};
const std::set<std::string> kFlagOptions = {"--write", "--shipped", "--no-progress"};

bool Parse(int argc, char** argv, Args& args) {
    if (argc < 2) {
        return false;
    }
    args.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (kValueOptions.contains(a)) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelgen: %s needs a value\n", a.c_str());
                return false;
            }
            args.values[a] = argv[++i];
        } else if (kFlagOptions.contains(a)) {
            args.flags.insert(a);
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "levelgen: unknown option %s\n", a.c_str());
            return false;
        } else {
            args.positional.push_back(a);
        }
    }
    return true;
}

long long Number(const Args& args, const std::string& name, long long fallback, long long min) {
    const auto it = args.values.find(name);
    if (it == args.values.end()) {
        return fallback;
    }
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(it->second, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != it->second.size() || value < min) {
        throw std::invalid_argument(name + " wants a whole number of at least " +
                                    std::to_string(min) + ", not \"" + it->second + "\"");
    }
    return value;
}

fs::path Resources(const Args& args) {
    const auto it = args.values.find("--resources");
    return it != args.values.end() ? fs::path(it->second) : fs::path(LEVELGEN_DEFAULT_RESOURCES);
}

int Report(const std::vector<Problem>& problems) {
    for (const Problem& p : problems) {
        std::fprintf(stderr, "%s\n", p.toString().c_str());
    }
    return problems.empty() ? 0 : 1;
}

std::optional<ColourClasses> LoadColours(const fs::path& root, std::vector<Problem>& problems) {
    auto palette = LoadPalette(root, problems);
    if (!palette) {
        return std::nullopt;
    }
    return ColourClasses(*palette);
}

int Check(const Args& args) {
    const fs::path root = Resources(args);
    std::vector<Problem> problems;
    const auto colours = LoadColours(root, problems);
    if (!colours) {
        return Report(problems);
    }
    const auto started = std::chrono::steady_clock::now();
    const LevelSet set = LoadLevelSet(root, problems);
    const CheckSummary summary = CheckLevelSet(set, *colours, problems);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int status = Report(problems);
    std::printf(
        "%d stages, %d levels, %d stored solutions replayed to a win, %zu problems "
        "(%.2fs)\n",
        summary.stages, summary.levels, summary.replayed, problems.size(), seconds);
    return status;
}

void RemoveStaleStages(const fs::path& root, const MapData& map) {
    std::set<fs::path> keep;
    for (const StageDesc& s : map.stages) {
        keep.insert(fs::weakly_canonical(TextResourceFile(root, s.url)));
    }
    const fs::path dir = root / "data" / "stages";
    if (!fs::is_directory(dir)) {
        return;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with("stage_") && name.ends_with(".json") &&
            !keep.contains(fs::weakly_canonical(entry.path()))) {
            fs::remove(entry.path());
        }
    }
}

void WriteReport(const fs::path& file, const std::vector<GeneratedLevel>& levels,
                 const std::vector<StageData>& stages, int total) {
    std::ofstream out(file);
    out << "level,puzzle_id,colours,tubes,steps,stuck_rate,branching,score,target,breather,"
           "expanded,dead_ends,candidates\n";
    size_t stage = 0, inStage = 0;
    for (const GeneratedLevel& g : levels) {
        const LevelPlan plan = PlanFor(g.number, total);
        const int colours = ToBoard(g.data, ColourClasses()).colourCount();
        out << g.number << ',' << stages[stage].levels[inStage].puzzle_id << ',' << colours << ','
            << g.data.tubes.size() << ',' << g.data.steps.size() << ',' << g.difficulty.stuckRate
            << ',' << g.difficulty.branching << ',' << g.difficulty.score << ','
            << (g.number <= 2 ? 0.0 : plan.targetScore) << ',' << (plan.breather ? 1 : 0) << ','
            << g.solve.expanded << ',' << g.solve.deadEnds << ',' << g.candidates << '\n';
        if (++inStage == stages[stage].levels.size()) {
            ++stage;
            inStage = 0;
        }
    }
}

int Generate(const Args& args) {
    const fs::path root = Resources(args);
    std::vector<Problem> problems;
    const auto palette = LoadPalette(root, problems);
    if (!palette) {
        Report(problems);
        std::fprintf(stderr, "levelgen: write the palette first: levelgen palette --write\n");
        return 1;
    }
    GeneratorOptions options;
    options.seed = static_cast<uint64_t>(Number(args, "--seed", 1, 0));
    options.levels = static_cast<int>(Number(args, "--levels", 2000, 3));
    options.candidates = static_cast<int>(Number(args, "--candidates", 10, 1));
    options.threads = static_cast<int>(
        Number(args, "--threads", std::max(1u, std::thread::hardware_concurrency()), 1));
    options.paletteSize = static_cast<int>(palette->size());
    const int stageSize = static_cast<int>(Number(args, "--stage-size", 100, 1));
    const std::string updateAt = std::to_string(Number(args, "--update-at", 1650241434419, 0));
    if (options.paletteSize - 1 < kMaxColours) {
        std::fprintf(stderr, "levelgen: the palette holds %d colours, the levels need %d\n",
                     options.paletteSize - 1, kMaxColours);
        return 1;
    }

    Progress progress(stderr, "levels");
    if (!args.flags.contains("--no-progress")) {
        options.progress = [&](int done, int total) { progress.update(done, total); };
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<GeneratedLevel> levels = GenerateLevels(options);
    if (options.progress) {
        progress.finish();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    MapData map;
    std::vector<StageData> stages;
    BuildLevelSet(levels, stageSize, updateAt, map, stages);
    WriteLevelSet(root, map, stages);
    RemoveStaleStages(root, map);
    if (const auto it = args.values.find("--report"); it != args.values.end()) {
        WriteReport(it->second, levels, stages, options.levels);
    }
    std::printf("generated %d levels in %zu stages in %.1fs on %d threads\n", options.levels,
                stages.size(), seconds, options.threads);

    // Every band of ten levels: mean colours, pours and score, to see the curve.
    std::printf("levels     colours  pours  stuck  score\n");
    for (size_t first = 0; first < levels.size(); first += levels.size() / 20 + 1) {
        const size_t last = std::min(levels.size(), first + levels.size() / 20 + 1);
        double colours = 0, pours = 0, stuck = 0, score = 0;
        for (size_t i = first; i < last; ++i) {
            colours += ToBoard(levels[i].data, ColourClasses()).colourCount();
            pours += levels[i].data.steps.size();
            stuck += levels[i].difficulty.stuckRate;
            score += levels[i].difficulty.score;
        }
        const double n = static_cast<double>(last - first);
        std::printf("%4zu-%-4zu  %6.1f  %5.1f  %5.2f  %5.1f\n", first + 1, last, colours / n,
                    pours / n, stuck / n, score / n);
    }

    // Read back what was written, exactly as the check does.
    problems.clear();
    const LevelSet written = LoadLevelSet(root, problems);
    const CheckSummary summary = CheckLevelSet(written, ColourClasses(*palette), problems);
    std::printf("written set: %d levels, %d replayed to a win\n", summary.levels, summary.replayed);
    return Report(problems);
}

int Solve(const Args& args) {
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "levelgen: solve wants one stage file\n");
        return 2;
    }
    const std::string file = args.positional[0];
    std::vector<Problem> problems;
    ColourClasses colours;
    if (fs::exists(PaletteFile(Resources(args)))) {
        if (const auto loaded = LoadColours(Resources(args), problems)) {
            colours = *loaded;
        }
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(Problem{file, 0, {}, "cannot read the file"});
        return Report(problems);
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<bool> malformed;
    const auto stage = ParseStage(text.str(), file, 1, problems, &malformed);
    if (!stage) {
        return Report(problems);
    }
    const Solver solver;
    for (size_t i = 0; i < stage->levels.size(); ++i) {
        const LevelData& level = stage->levels[i];
        const int number = static_cast<int>(i) + 1;
        if (malformed[i]) {
            continue;
        }
        if (const auto shape = ShapeProblems(level, colours); !shape.empty()) {
            for (const std::string& reason : shape) {
                problems.push_back(Problem{file, number, level.puzzle_id, reason});
            }
            continue;
        }
        SolveResult result;
        try {
            result = solver.solve(ToBoard(level, colours));
        } catch (const std::exception& e) {
            problems.push_back(Problem{file, number, level.puzzle_id, e.what()});
            continue;
        }
        if (!result.solved()) {
            problems.push_back(Problem{file, number, level.puzzle_id,
                                       result.status == SolveResult::Status::Unsolvable
                                           ? "no sequence of pours wins this level"
                                           : "the search gave up before finding a solution"});
            continue;
        }
        std::string steps;
        for (const Move& m : result.steps) {
            steps += (steps.empty() ? "[" : ",[") + std::to_string(m.from) + "," +
                     std::to_string(m.to) + "]";
        }
        std::printf("level %d (%s): %zu pours, %zu states expanded, %zu dead ends: [%s]\n", number,
                    level.puzzle_id.c_str(), result.steps.size(), result.expanded, result.deadEnds,
                    steps.c_str());
    }
    return Report(problems);
}

int Publish(const Args& args) {
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "levelgen: publish wants one output folder\n");
        return 2;
    }
    const auto stamp = args.values.find("--stamp");
    if (stamp == args.values.end()) {
        std::fprintf(stderr, "levelgen: publish wants --stamp S\n");
        return 2;
    }
    PublishOptions options;
    options.stamp = stamp->second;
    const auto prefix = args.values.find("--storage-prefix");
    options.storagePrefix = prefix != args.values.end()
                                ? prefix->second
                                : std::string(RemoteConfigSettings::StoragePrefix);

    const fs::path root = Resources(args);
    std::vector<Problem> problems;
    MapData map;
    std::vector<StageData> stages;
    if (args.values.contains("--levels")) {
        const auto palette = LoadPalette(root, problems);
        if (!palette) {
            return Report(problems);
        }
        GeneratorOptions generator;
        generator.seed = static_cast<uint64_t>(Number(args, "--seed", 1, 0));
        generator.levels = static_cast<int>(Number(args, "--levels", 0, 3));
        generator.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        generator.paletteSize = static_cast<int>(palette->size());
        BuildLevelSet(GenerateLevels(generator),
                      static_cast<int>(Number(args, "--stage-size", 100, 1)), options.stamp, map,
                      stages);
    } else {
        const LevelSet set = LoadLevelSet(root, problems);
        if (!problems.empty()) {
            return Report(problems);
        }
        map = set.map;
        stages = set.stages;
    }
    const PublishResult result = PublishLevelSet(args.positional[0], map, stages, options);
    std::printf("published %zu stages, %d levels, stamp %s: %s; descriptor.json announces it\n",
                stages.size(), result.levels, options.stamp.c_str(), result.mapName.c_str());
    return 0;
}

int PaletteCommand(const Args& args) {
    const fs::path root = Resources(args);
    std::vector<Rgba> palette;
    if (args.flags.contains("--shipped")) {
        std::vector<Problem> problems;
        auto loaded = LoadPalette(root, problems);
        if (!loaded) {
            return Report(problems);
        }
        palette = std::move(*loaded);
    } else {
        palette = DesignPalette();
    }
    const std::vector<Rgba> liquids(palette.begin() + std::min<size_t>(1, palette.size()),
                                    palette.end());
    for (size_t i = 0; i < liquids.size(); ++i) {
        const Lab lab = ToLab(liquids[i]);
        std::printf("%2zu %s L*%5.1f  deuteranopia %s  protanopia %s\n", i + 1,
                    ToHex(liquids[i]).c_str(), lab.L,
                    ToHex(Simulate(liquids[i], Vision::Deuteranopia)).c_str(),
                    ToHex(Simulate(liquids[i], Vision::Protanopia)).c_str());
    }
    std::printf("%s", Assess(liquids, Backgrounds()).toString(liquids).c_str());
    if (args.flags.contains("--write")) {
        const fs::path file = PaletteFile(root);
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << WritePalette(palette);
        if (!out) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!Parse(argc, argv, args)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        if (args.command == "generate") {
            return Generate(args);
        }
        if (args.command == "check") {
            return Check(args);
        }
        if (args.command == "solve") {
            return Solve(args);
        }
        if (args.command == "publish") {
            return Publish(args);
        }
        if (args.command == "palette") {
            return PaletteCommand(args);
        }
        std::fprintf(stderr, "levelgen: unknown command \"%s\"\n%s", args.command.c_str(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
}
