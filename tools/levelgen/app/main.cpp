// levelgen: generates the shipped level set, checks it, solves level files and designs the
// palette. `levelgen --help` lists the commands.
//
// Index: the command line on CLI11 (validators, options, Number, Resources, Report); check;
// generate (with the stale stages removed and the report written); solve; publish; palette;
// main, which builds the commands.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/platform/WrappedHelp.h"

#include "levelgen/Generator.h"
#include "levelgen/LevelSet.h"
#include "levelgen/Palette.h"
#include "levelgen/Progress.h"
#include "levelgen/Publish.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace fs = std::filesystem;
using namespace levelgen;

namespace {

// The command line as given: the values of the options that take one, the switches given.
struct Args {
    std::vector<std::string> positional;
    // Keyed by the full option name, dashes included, as in values["--seed"] = "7". A missing key
    // means the option was not given, and the code that reads it supplies the default.
    std::map<std::string, std::string> values;
    // Holds a switch's name if it was given; there is no entry for a switch left off.
    std::set<std::string> flags;
};

// A whole number of at least `min`; refused by the command line otherwise.
CLI::Validator AtLeast(long long min) {
    // CLI11 takes an empty string as acceptance and any other text as the error message, which
    // reaches the user through the ParseError handler in main.
    return CLI::Validator(
        [min](std::string& text) {
            long long value = 0;
            const char* end = text.data() + text.size();
            auto [p, ec] = std::from_chars(text.data(), end, value);
            // All three tests are needed: ec catches empty text and overflow, p catches trailing
            // characters, and the last enforces the limit. With a min of 3, "3" passes while "2",
            // "3x" and "" are refused.
            if (ec != std::errc() || p != end || value < min) {
                return "wants a whole number of at least " + std::to_string(min) + ", not \"" +
                       text + "\"";
            }
            return std::string();
        },
        "");
}

// `name` with a value, kept in args.values when given.
CLI::Option* Value(CLI::App& command, Args& args, const std::string& name, const std::string& help,
                   const char* type = "TEXT") {
    // The callback runs later, during parsing, so it holds its own copy of the name but a
    // reference to args. The Args object must therefore outlive the parse.
    return command
        .add_option_function<std::string>(
            name, [&args, name](const std::string& v) { args.values[name] = v; }, help)
        ->type_name(type);
}

// Declares a numeric option; the overload below with the fallback parameter reads it back. The
// text is checked during parsing but stored as a string.
CLI::Option* Number(CLI::App& command, Args& args, const std::string& name, const std::string& help,
                    long long min) {
    return Value(command, args, name, help, "N")->check(AtLeast(min));
}

void Switch(CLI::App& command, Args& args, const std::string& name, const std::string& help) {
    command.add_flag_callback(
        name, [&args, name] { args.flags.insert(name); }, help);
}

void ResourcesOption(CLI::App& command, Args& args) {
    Value(command, args, "--resources",
          "the game's resource root (default: Resources beside levelgen, else "
          "../share/tintora/Resources, else the source tree's)",
          "DIR");
}

// The fallback is not held to the option's minimum: the check applies to text from the command
// line, not to this argument.
long long Number(const Args& args, const std::string& name, long long fallback) {
    const auto it = args.values.find(name);
    if (it == args.values.end()) {
        return fallback;
    }
    // The command line checked it (AtLeast).
    long long value = fallback;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    return value;
}

// --resources, else the game's resources where an installed levelgen finds them (beside itself,
// then ../share/tintora), else the source tree's.
fs::path Resources(const Args& args) {
    const auto it = args.values.find("--resources");
    // An explicit folder is taken as given, without the test for a data folder that the candidates
    // below must pass.
    if (it != args.values.end()) {
        return it->second;
    }
    std::error_code ec;
    // On Linux this link names the running program's file. Where it cannot be read, the error code
    // is set instead of an exception thrown, and the search falls through to the default.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path() / "Resources",
              exe.parent_path() / ".." / "share" / "tintora" / "Resources"}) {
            // A candidate must hold a data folder to be chosen. Normalising then tidies the path
            // by text alone: "/opt/bin/../share/tintora/Resources" becomes
            // "/opt/share/tintora/Resources".
            if (fs::is_directory(candidate / "data", ec)) {
                return candidate.lexically_normal();
            }
        }
    }
    return LEVELGEN_DEFAULT_RESOURCES;
}

// The return value serves as the command's exit code: 0 for an empty list, 1 otherwise. Problems
// go to standard error, which keeps standard output for results.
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

// The palette comes first because the replay needs its colour classes; without it the level files
// are not read at all.
int Check(const Args& args) {
    const fs::path root = Resources(args);
    std::vector<Problem> problems;
    const auto colours = LoadColours(root, problems);
    if (!colours) {
        return Report(problems);
    }
    // The time covers reading and checking the levels, not loading the palette.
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

// Deletes stage files that the map no longer names, such as those left over when a new set has
// fewer stages. It looks directly in data/stages and touches only regular files named
// stage_*.json, so other files there stay.
void RemoveStaleStages(const fs::path& root, const MapData& map) {
    std::set<fs::path> keep;
    for (const StageDesc& s : map.stages) {
        // Both sides of the comparison are made canonical. Otherwise a root containing ".." or a
        // symbolic link could spell one file in two ways, and a current stage would be deleted as
        // stale.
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
    // These two form a cursor into the stages that moves along with the levels. The stages must
    // hold the same levels in the same order, and none may be empty.
    size_t stage = 0, inStage = 0;
    for (const GeneratedLevel& g : levels) {
        const LevelPlan plan = PlanFor(g.number, total);
        const int colours = ToBoard(g.data, ColourClasses()).colourCount();
        // The puzzle_id comes from the built stage, the measurements from the generated level. The
        // target column is 0 for levels 1 and 2, whatever their plan says.
        out << g.number << ',' << stages[stage].levels[inStage].puzzle_id << ',' << colours << ','
            << g.data.tubes.size() << ',' << g.data.steps.size() << ',' << g.difficulty.stuckRate
            << ',' << g.difficulty.branching << ',' << g.difficulty.score << ','
            << (g.number <= 2 ? 0.0 : plan.targetScore) << ',' << (plan.breather ? 1 : 0) << ','
            << g.solve.expanded << ',' << g.solve.deadEnds << ',' << g.candidates << '\n';
        // Steps to the next stage after the last level of this one: with 100 levels per stage,
        // level 101 is stage 1, position 0. After the final level the cursor lies past the end,
        // but the loop is over by then.
        if (++inStage == stages[stage].levels.size()) {
            ++stage;
            inStage = 0;
        }
    }
}

// Generates, writes, clears out stale files, prints a summary, then loads the written set again
// and checks it. The exit code comes from that last check, so a set that was written but does not
// replay still ends in 1.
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
    options.seed = static_cast<uint64_t>(Number(args, "--seed", 1));
    options.levels = static_cast<int>(Number(args, "--levels", 2000));
    options.candidates = static_cast<int>(Number(args, "--candidates", 10));
    // hardware_concurrency may return 0 when the count is unknown, hence the lower limit of one
    // thread.
    options.threads = static_cast<int>(
        Number(args, "--threads", std::max(1u, std::thread::hardware_concurrency())));
    options.paletteSize = static_cast<int>(palette->size());
    const int stageSize = static_cast<int>(Number(args, "--stage-size", 100));
    const std::string updateAt = std::to_string(Number(args, "--update-at", 1650241434419));
    // Entry 0 is the transparent empty slot, so a palette of 13 entries offers 12 colours.
    if (options.paletteSize - 1 < kMaxColours) {
        std::fprintf(stderr, "levelgen: the palette holds %d colours, the levels need %d\n",
                     options.paletteSize - 1, kMaxColours);
        return 1;
    }

    Progress progress(stderr, "levels");
    // With the switch given, options.progress stays empty, and the test after generation then
    // skips finish() too. The callback refers to the local progress object, which outlives the
    // GenerateLevels call.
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
    // Has to follow the write and use the same map, since the urls in that map decide which files
    // are kept.
    RemoveStaleStages(root, map);
    if (const auto it = args.values.find("--report"); it != args.values.end()) {
        WriteReport(it->second, levels, stages, options.levels);
    }
    std::printf("generated %d levels in %zu stages in %.1fs on %d threads\n", options.levels,
                stages.size(), seconds, options.threads);

    // Every band of ten levels: mean colours, pours and score, to see the curve.
    std::printf("levels     colours  pours  stuck  score\n");
    // The step is a twentieth of the set plus one, which gives at most 20 bands: 2000 levels make
    // bands of 101, the last one running from 1920 to 2000. The added one keeps the step above
    // zero for sets of fewer than 20 levels.
    for (size_t first = 0; first < levels.size(); first += levels.size() / 20 + 1) {
        const size_t last = std::min(levels.size(), first + levels.size() / 20 + 1);
        double colours = 0, pours = 0, stuck = 0, score = 0;
        for (size_t i = first; i < last; ++i) {
            colours += ToBoard(levels[i].data, ColourClasses()).colourCount();
            pours += levels[i].data.steps.size();
            stuck += levels[i].difficulty.stuckRate;
            score += levels[i].difficulty.score;
        }
        // At least 1, because first is below levels.size() here, so the averages do not divide by
        // zero.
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

// Solves each well-formed level afresh and prints its pours. A level that fails is added to the
// problems and the loop goes on, so one bad level does not hide the results of the rest.
int Solve(const Args& args) {
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "levelgen: solve wants one stage file\n");
        return 2;
    }
    const std::string file = args.positional[0];
    std::vector<Problem> problems;
    ColourClasses colours;
    // Without a palette file the default colour classes are used and nothing is reported. A
    // palette that exists but cannot be loaded adds a problem, so the exit code is 1 even if the
    // levels are solved.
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
    // Numbering starts at 1 within this file, so the numbers printed are positions in the file and
    // not places in the whole set.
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
        // The shape is checked before ToBoard sees the level, and each reason found becomes a
        // problem of its own.
        if (const auto shape = ShapeProblems(level, colours); !shape.empty()) {
            for (const std::string& reason : shape) {
                problems.push_back(Problem{file, number, level.puzzle_id, reason});
            }
            continue;
        }
        SolveResult result;
        // Catching here limits an exception to its own level.
        try {
            result = solver.solve(ToBoard(level, colours));
        } catch (const std::exception& e) {
            problems.push_back(Problem{file, number, level.puzzle_id, e.what()});
            continue;
        }
        // Proof that no solution exists is kept apart from a search that ended without an answer;
        // both count as problems.
        if (!result.solved()) {
            problems.push_back(Problem{file, number, level.puzzle_id,
                                       result.status == SolveResult::Status::Unsolvable
                                           ? "no sequence of pours wins this level"
                                           : "the search gave up before finding a solution"});
            continue;
        }
        std::string steps;
        for (const Move& m : result.steps) {
            // Only the first pair goes without a leading comma: pours 0 to 2 and 2 to 1 give
            // "[0,2],[2,1]", and the format string below adds the outer brackets.
            steps += (steps.empty() ? "[" : ",[") + std::to_string(m.from) + "," +
                     std::to_string(m.to) + "]";
        }
        std::printf("level %d (%s): %zu pours, %zu states expanded, %zu dead ends: [%s]\n", number,
                    level.puzzle_id.c_str(), result.steps.size(), result.expanded, result.deadEnds,
                    steps.c_str());
    }
    return Report(problems);
}

// Takes its levels from one of two sources, a newly generated set or the one below the resources,
// and hands them to PublishLevelSet. What that throws is caught in main and ends in exit code 1.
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
    // Giving --levels is itself the choice to generate, so the fallback of 0 further down is not
    // reached. The seed and stage size are read on this path alone.
    if (args.values.contains("--levels")) {
        const auto palette = LoadPalette(root, problems);
        if (!palette) {
            return Report(problems);
        }
        GeneratorOptions generator;
        generator.seed = static_cast<uint64_t>(Number(args, "--seed", 1));
        generator.levels = static_cast<int>(Number(args, "--levels", 0));
        generator.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        generator.paletteSize = static_cast<int>(palette->size());
        // The map is built with the publishing stamp; its stage urls are then replaced by download
        // addresses in PublishLevelSet.
        BuildLevelSet(GenerateLevels(generator),
                      static_cast<int>(Number(args, "--stage-size", 100)), options.stamp, map,
                      stages);
    } else {
        const LevelSet set = LoadLevelSet(root, problems);
        // A single problem while reading stops the command before anything is written. The stored
        // solutions are not replayed here; the check command does that.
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
    // The palette is either loaded from the resources or designed afresh; everything below, the
    // write included, works on whichever was chosen.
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
    // Leaves out entry 0, the transparent slot. The min keeps the start iterator within range when
    // the palette is empty.
    const std::vector<Rgba> liquids(palette.begin() + std::min<size_t>(1, palette.size()),
                                    palette.end());
    for (size_t i = 0; i < liquids.size(); ++i) {
        const Lab lab = ToLab(liquids[i]);
        // Because entry 0 was dropped, the number printed, i + 1, is also the colour's index in
        // the palette.
        std::printf("%2zu %s L*%5.1f  deuteranopia %s  protanopia %s\n", i + 1,
                    ToHex(liquids[i]).c_str(), lab.L,
                    ToHex(Simulate(liquids[i], Vision::Deuteranopia)).c_str(),
                    ToHex(Simulate(liquids[i], Vision::Protanopia)).c_str());
    }
    std::printf("%s", Assess(liquids, Backgrounds()).toString(liquids).c_str());
    if (args.flags.contains("--write")) {
        const fs::path file = PaletteFile(root);
        // The palette's folder may not exist yet in a new resource root, and opening the stream
        // would not create it.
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
    CLI::App app(
        "Generates the shipped level set, checks it, solves level files and designs the "
        "palette.",
        "levelgen");
    app.set_version_flag("--version", "levelgen " LEVELGEN_VERSION, "print the version and exit");
    app.set_help_flag("-h,--help", "print this text and exit");
    // Has to be set before the commands are added, because a subcommand copies its parent's option
    // defaults when it is created. With this policy "--seed 1 --seed 2" means 2 instead of being
    // an error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Exactly one command must be given, so a successful parse has set run through that command's
    // callback.
    app.require_subcommand(1, 1);
    app.formatter(std::make_shared<engine::WrappedHelp>());
    // Changes the formatter installed on the line above, so the two must stay in this order.
    app.get_formatter()->column_width(26);
    // The command callbacks fire inside app.parse and merely store the work here. It runs after
    // parsing, which keeps its exceptions away from the parse handlers and lets its result become
    // the exit code.
    std::function<int()> run;

    CLI::App* generate =
        app.add_subcommand("generate", "make the level set and write it below the resources");
    generate->footer(
        "The default stamp is the one the built-in level-set descriptor announces, so a game "
        "without remote values never starts a download.");
    // The defaults quoted in these help texts repeat the fallbacks in Generate, so a change to one
    // needs the same change in the other.
    Number(*generate, args, "--seed", "random seed (default 1)", 0);
    Number(*generate, args, "--levels", "how many levels (default 2000)", 3);
    Number(*generate, args, "--stage-size", "levels per stage file (default 100)", 1);
    Number(*generate, args, "--candidates", "candidates tried per level (default 10)", 1);
    Number(*generate, args, "--threads", "worker threads (default: all cores)", 1);
    Number(*generate, args, "--update-at", "the set's stamp in ms (default 1650241434419)", 0)
        ->type_name("MS");
    Value(*generate, args, "--report", "write a CSV line per level to FILE", "FILE");
    Switch(*generate, args, "--no-progress", "no progress line on standard error");
    generate->callback([&] { run = [&] { return Generate(args); }; });

    CLI::App* check = app.add_subcommand(
        "check", "replay every stored solution of the shipped set; exit 1 on any problem");
    check->callback([&] { run = [&] { return Check(args); }; });

    CLI::App* solve = app.add_subcommand(
        "solve",
        "solve every level of a stage file (stored steps are ignored) and print the steps");
    // The parser already insists on one file; Solve tests the count again for itself.
    solve->add_option("FILE", args.positional, "the stage file")->required()->expected(1);
    solve->callback([&] { run = [&] { return Solve(args); }; });

    CLI::App* publish = app.add_subcommand(
        "publish",
        "write a level set for the development server below OUT: the map and stages as "
        "file-storage objects with download tokens, and descriptor.json announcing it");
    publish->add_option("OUT", args.positional, "the output folder")->required()->expected(1);
    Value(*publish, args, "--stamp", "the set's stamp", "S")->required();
    Value(*publish, args, "--storage-prefix", "the file storage's address (default: the build's)",
          "URL");
    // Has no default to quote, since leaving it out selects the shipped set.
    Number(*publish, args, "--levels",
           "publish N newly generated levels instead of the shipped set", 3);
    Number(*publish, args, "--seed", "random seed of the generated levels (default 1)", 0);
    Number(*publish, args, "--stage-size", "levels per stage file (default 100)", 1);
    publish->callback([&] { run = [&] { return Publish(args); }; });

    CLI::App* palette =
        app.add_subcommand("palette", "design the palette and show how far apart its colours stay");
    Switch(*palette, args, "--write", "store the designed palette");
    Switch(*palette, args, "--shipped", "show the stored palette instead");
    palette->callback([&] { run = [&] { return PaletteCommand(args); }; });

    // Runs before the help command is added, so help does not get --resources.
    for (CLI::App* command : {generate, check, solve, publish, palette}) {
        ResourcesOption(*command, args);
    }

    CLI::App* help = app.add_subcommand("help", "print this text (or a command's) and exit");
    // Declared in main's own scope because the stored work reads it after parsing has finished.
    std::string about;
    help->add_option("COMMAND", about, "the command to describe");
    help->callback([&] {
        run = [&] {
            const CLI::App* subject = &app;
            if (!about.empty()) {
                // get_subcommand throws for an unknown name. Catching it here gives a usage
                // message and exit code 2 instead of the general failure code 1.
                try {
                    subject = app.get_subcommand(about);
                } catch (const CLI::OptionNotFound&) {
                    std::fprintf(
                        stderr,
                        "levelgen: no command \"%s\"\nRun levelgen --help for the commands.\n",
                        about.c_str());
                    return 2;
                }
            }
            // help() would describe the command being run (this one): the formatter directly.
            const std::string text =
                subject == &app
                    ? app.get_formatter()->make_help(&app, "levelgen", CLI::AppFormatMode::Normal)
                    : subject->help("levelgen");
            std::fputs(text.c_str(), stdout);
            return 0;
        };
    });

    // Looks up the first word before parsing so that a mistyped command gets a message naming it.
    // Words starting with '-' are left to the parser, which handles --help and --version.
    if (argc > 1 && argv[1][0] != '-') {
        try {
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            std::fprintf(
                stderr, "levelgen: unknown command \"%s\"\nRun levelgen --help for the commands.\n",
                argv[1]);
            return 2;
        }
    }
    // The help and version requests derive from ParseError, so their handlers must come first;
    // otherwise asking for help would be printed as an error and return 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "levelgen: %s\nRun levelgen --help for the commands.\n", e.what());
        return 2;
    }
    // Exit codes tell the cases apart: 2 for a wrong command line, 1 for work that failed or found
    // problems, 0 for success.
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
}
