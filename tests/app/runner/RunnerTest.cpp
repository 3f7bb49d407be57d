// The tintora executable end to end: flags, script commands and exit codes, state lines,
// taps through the event system, screenshots.
//
// Index: flags, the settings file and --help; failing commands and their exit codes; state
// lines, frames and quit; taps and screenshots; a routine stopped by an exception; data folders,
// links and shipped levels that stop the start; runs without a script; redirects to another
// origin.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/script/ScriptRegistry.h"
#include "hooks/GameHooks.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

// Runs the built tintora program as a child process and judges it by its exit status, its standard
// output and its error text. Each test puts together flags, an optional script and, where needed,
// spoiled copies of the shipped resources, then passes them to one helper that runs the command
// and returns a result. The statuses expected are 0 for a good run, 1 for a failing script command
// or a dead routine, and 2 for arguments, settings or data that prevent the start. Runs within a
// test share one temporary folder, including the game's data, so whatever one run leaves behind is
// seen by the next unless the test removes it.
struct RunResult {
    // Stays -1 when the command could not be started or did not exit normally. No test expects
    // that value, so such a run fails its check.
    int status = -1;
    std::string out;
};

class Runner : public ::testing::Test {
  protected:
    void SetUp() override {
        binary = fs::path(TINTORA_BINARY_DIR) / "app" / "tintora" / "tintora";
        // The test needs the built program on disk; this stops it before any command is run.
        ASSERT_TRUE(fs::exists(binary)) << "build the tintora target first: " << binary;
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tintora-runner-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tintora with `flags` and, unless empty, a script file with `script`. A run that
    // hangs is stopped after two minutes (status 124).
    RunResult Tintora(const std::string& flags, const std::string& script = {}) {
        // The shell splits the flags into words, so one string can carry several arguments. They
        // come after the default --data-dir, and the data folder cases rely on their own later
        // --data-dir taking effect. timeout sends a kill signal 5 s after the first one if the
        // program is still there.
        std::string command = "timeout -k 5 120 " + binary.string() + " --data-dir " +
                              (dir / "data").string() + " " + flags;
        // An empty script leaves out --script altogether, which is how flags such as --frames and
        // --autoplay are tested alone.
        if (!script.empty()) {
            const fs::path file = dir / "script.txt";
            std::ofstream(file) << script;
            command += " --script " + file.string();
        }
        // Kept apart from standard output, so that the output holds nothing but what StateLines
        // can parse. Each run overwrites the file, so Stderr describes the latest run only.
        command += " 2>" + (dir / "stderr.txt").string();
        RunResult run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return run;
        }
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        // Reads up to the end of the output before pclose, so a program that prints more than the
        // pipe holds is not left blocked.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            run.out.append(buffer.data(), n);
        }
        // pclose returns a wait status, not an exit code; the code is only meaningful if the
        // process exited by itself.
        const int raw = pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return run;
    }
    std::string Stderr() const {
        std::ifstream in(dir / "stderr.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Expects one JSON value per line. parse throws on anything else, even a blank line, so stray
    // output fails the test.
    static std::vector<nlohmann::json> StateLines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    // A copy of the shipped resources under the test's folder, to spoil.
    fs::path CopyOfResources(const std::string& name) const {
        const fs::path copy = dir / name;
        // No overwrite option is given, so the target must not hold an earlier copy; a test that
        // uses a name twice removes the folder first.
        fs::copy(fs::path(TINTORA_SOURCE_DIR) / "assets" / "Resources", copy,
                 fs::copy_options::recursive);
        return copy;
    }

    fs::path binary;
    fs::path dir;
};

TEST_F(Runner, BadArgumentsExitWithTwo) {
    // These are unknown flags, flags whose value is absent because they come last, and values out
    // of range or of the wrong form. "0x100" has the right shape for --screen but a width of zero.
    for (const char* flags :
         {"--headless --no-such-flag", "--headless --frames", "--headless --frames -3",
          "--headless --dt 0", "--headless --dt abc", "--headless --screen 1080",
          "--headless --screen 0x100", "--headless --script"}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(Tintora(flags).status, 2);
    }
}

TEST_F(Runner, SettingsFileMustBeReadableJsonAndOddMembersOnlyWarn) {
    // The first three files stop the start. The last is valid JSON with one unknown member and one
    // refused address, and the run still ends with 0.
    const struct {
        const char* name;
        const char* text;  // nullptr: no such file
        int status;
        const char* message;
    } cases[] = {
        {"missing.json", nullptr, 2, "cannot read the settings file"},
        {"broken.json", "{\"cdn_main\": ", 2, "not valid JSON"},
        {"list.json", "[1, 2]", 2, "one JSON object"},
        {"odd.json", R"({"colour": "blue", "backend_url": "http://api.example/?token=SECRET-9"})",
         0, "unknown member \"colour\" ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        if (c.text != nullptr) {
            std::ofstream(file) << c.text;
        }
        const RunResult run = Tintora("--headless --frames 2 --settings " + file.string());
        EXPECT_EQ(run.status, c.status);
        const std::string err = Stderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The message must name the settings file as well as the problem.
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_EQ(err.find("SECRET-9"), std::string::npos) << err;
    }
    // Looks at the last run, so odd.json has to remain the final case. The refused address is
    // logged without its query part.
    EXPECT_NE(Stderr().find("backend_url http://api.example refused"), std::string::npos);
}

TEST_F(Runner, HelpNamesEveryFlag) {
    const RunResult run = Tintora("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* flag : {"--headless", "--script", "--frames", "--dt", "--data-dir",
                             "--resources", "--system-language", "--offline", "--screen",
                             "--screenshots", "--autoplay", "--settings", "--test-scene"}) {
        EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
    }
}

// The help lists every command the game registers, from the same list the runner uses.
TEST_F(Runner, HelpListsEveryCommandTheGameAdds) {
    const RunResult run = Tintora("--help");
    ASSERT_EQ(run.status, 0);
    engine::ScriptRegistry registry;
    RegisterGameHooks(registry);
    const std::vector<std::string> usages = registry.CommandUsages();
    ASSERT_GE(usages.size(), 19u);
    for (const std::string& usage : usages) {
        EXPECT_NE(run.out.find("  " + usage + "\n"), std::string::npos) << usage;
    }
    for (const char* usage : {"enter_level N", "language NAME", "cheat open|close"}) {
        EXPECT_NE(std::find(usages.begin(), usages.end(), usage), usages.end()) << usage;
    }
}

// The README's example, as written: its first line taps a tube of the first level.
TEST_F(Runner, TheReadmeExampleRunsAsWritten) {
    const RunResult run = Tintora("--headless --screenshots " + (dir / "shots").string(),
                                  "tap_tube 0\ntap_tube 1\nsettle\nstate\nscreenshot won\n");
    ASSERT_EQ(run.status, 0) << Stderr();
    const auto lines = StateLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["won"], true);
    EXPECT_TRUE(fs::exists(dir / "shots" / "won.png"));
}

TEST_F(Runner, FailingCommandsExitWithOne) {
    struct Case {
        const char* what;
        std::string script;
    };
    // The brackets are balanced, so depth is the only unusual thing about this value. The run must
    // end with status 1; a crash from deep recursion would give another status.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"expect with a value nested 100,000 deep", "expect frame " + deep + "\n"},
        {"unknown command", "frames 1\nfly_to_the_moon\n"},
        {"path that does not resolve", "tap TestCanvas/NoSuchButton\n"},
        {"expect that does not hold", "expect frame 99\n"},
        {"expect of a missing key", "expect no.such.key 1\n"},
        {"expect with a value that is not JSON", "expect frame {oops\n"},
        {"bad number", "frames lots\n"},
        {"screenshot without --screenshots", "screenshot a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tintora("--headless --test-scene", c.script).status, 1);
        // The error has to point to the script line that failed, not just end the run.
        EXPECT_NE(Stderr().find("script line"), std::string::npos);
    }
}

TEST_F(Runner, TheGamesCommandsRefuseBadArgumentsWithAReason) {
    struct Case {
        const char* script;
        const char* reason;  // part of the error line
    };
    // These commands run in the real game, without --test-scene. Level 1 of a fresh start has two
    // tubes, so index 7 is out of range while "x" is no index at all.
    const Case cases[] = {
        {"frames 2\ntap_tube x\n", "needs a tube index"},
        {"frames 2\ntap_tube 7\n", "no tube 7 (the level has 2)"},
        {"frames 2\nenter_level lots\n", "needs a level number"},
        {"frames 2\nautoplay 0\n", "usage: autoplay"},
        {"frames 2\nautoplay 3 -1\n", "usage: autoplay"},
        {"frames 2\nsend_event no_such_event\n", "no listener for the event \"no_such_event\""},
        {"frames 2\nnetwork maybe\n", "network needs on or off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Tintora("--headless", c.script).status, 1);
        EXPECT_NE(Stderr().find(c.reason), std::string::npos) << Stderr();
    }
    // The same commands with good arguments go through.
    EXPECT_EQ(Tintora("--headless", "frames 2\nsend_event reset_undo_num\nautoplay 1 30\n").status,
              0)
        << Stderr();
}

TEST_F(Runner, StateFramesWaitAndQuit) {
    // At 0.05 s a frame, 3 frames make 0.15 s, and waiting 0.5 s adds 10 more: frame 13 at 0.65 s.
    // The comment and the blank line are skipped. "fly" is no command, so status 0 also proves
    // that nothing after quit is run.
    const RunResult run =
        Tintora("--headless --test-scene --dt 0.05",
                "# a comment\n\nframes 3\nstate\nwait 0.5\nstate\nexpect frame 13\nquit\nfly\n");
    ASSERT_EQ(run.status, 0) << Stderr();
    const auto lines = StateLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.15, 1e-6);
    EXPECT_EQ(lines[1]["frame"], 13);
    EXPECT_NEAR(lines[1]["time"].get<double>(), 0.65, 1e-6);
}

TEST_F(Runner, TapsReachButtonsThroughTheEventSystem) {
    const RunResult run =
        Tintora("--headless --test-scene",
                "frames 1\ntap TestCanvas/PlayButton\ntap TestCanvas/PlayButton\n"
                "expect test_scene.clicks 2\n"
                // The button's centre on a 1080 x 1920 screen: (540, 1920 - 190 - 48).
                "tap_at 540 1682\nexpect test_scene.clicks 3\n"
                "tap_at 20 1900\nstate\n");
    ASSERT_EQ(run.status, 0) << Stderr();
    const auto lines = StateLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    // Two taps by path and one by position make 3. The last tap, at (20, 1900), lands beside the
    // button and must not add a fourth.
    EXPECT_EQ(lines[0]["test_scene"]["clicks"], 3);
}

TEST_F(Runner, ScreenshotsAreWrittenOnlyAsFilesInTheirDirectory) {
    const fs::path shots = dir / "shots";
    const RunResult ok =
        Tintora("--headless --test-scene --screen 540x960 --screenshots " + shots.string(),
                "frames 1\nscreenshot first\n");
    ASSERT_EQ(ok.status, 0) << Stderr();
    ASSERT_TRUE(fs::exists(shots / "first.png"));
    EXPECT_GT(fs::file_size(shots / "first.png"), 1000u);
    // Names with a folder separator, or consisting of "..", are refused with status 1.
    for (const char* name : {"../escape", "sub/dir", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Tintora("--headless --test-scene --screenshots " + shots.string(),
                          std::string("screenshot ") + name + "\n")
                      .status,
                  1);
    }
    // "../escape" taken from the shots folder would end up exactly here.
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
}

// A tube template that does not read leaves the game screen without tubes: automatic play's
// routine then stops by an exception. The run fails with the reason instead of waiting for it.
TEST_F(Runner, ARoutineStoppedByAnExceptionFailsTheRunInsteadOfHanging) {
    const fs::path resources = CopyOfResources("res");
    // Opening the stream empties the copied file first, so only the broken text remains.
    std::ofstream(resources / "Prefabs" / "Item" / "Tube.prefab.json") << "{ not json";
    struct Case {
        const char* what;
        std::string flags;
        const char* script;
    };
    // Automatic play can start from a script command or from a flag. The second case passes no
    // script, so the failure has to be noticed without a command waiting for it.
    const Case cases[] = {
        {"the autoplay command", "--headless --resources " + resources.string(),
         "frames 2\nautoplay 3 5\n"},
        {"--autoplay", "--headless --resources " + resources.string() + " --autoplay 3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A run that hung would be stopped by the timeout and report 124 instead of 1.
        EXPECT_EQ(Tintora(c.flags, c.script).status, 1);
        EXPECT_NE(Stderr().find("tintora: "), std::string::npos) << Stderr();
        EXPECT_NE(Stderr().find("Routine stopped by an exception: "), std::string::npos)
            << Stderr();
    }
}

TEST_F(Runner, AnUnusableDataFolderOrUnreadableShippedLevelsStopTheStartWithTwo) {
    std::ofstream(dir / "a-file") << "not a folder";
    const fs::path noMap = CopyOfResources("no-map");
    fs::remove(noMap / "data" / "mapdata.json");
    const fs::path badMap = CopyOfResources("bad-map");
    // Cut off after the opening bracket, so it does not parse.
    std::ofstream(badMap / "data" / "mapdata.json") << R"({"stages": [)";
    // Objects nested 100,000 deep: refused before a tree is built, like any invalid file.
    const fs::path deepMap = CopyOfResources("deep-map");
    {
        std::ofstream out(deepMap / "data" / "mapdata.json", std::ios::trunc);
        // Builds {"a":{"a": ... 1 ... }} with as many closing braces as opening ones, so nothing
        // but the depth can be the reason for refusal.
        for (int i = 0; i < 100000; ++i) {
            out << R"({"a":)";
        }
        out << "1" << std::string(100000, '}');
    }
    const fs::path noStage = CopyOfResources("no-stage");
    fs::remove(noStage / "data" / "stages" / "stage_003.json");
    // A stage "url" that climbs out of the resources, to a good stage file there.
    const fs::path climbing = CopyOfResources("climbing");
    {
        std::ifstream in(climbing / "data" / "mapdata.json");
        std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string url = "data/stages/stage_002";
        // Stops the test here if the shipped map no longer uses this url; the replace below would
        // otherwise throw.
        ASSERT_NE(map.find(url), std::string::npos);
        map.replace(map.find(url), url.size(), "../outside/stage_002");
        std::ofstream(climbing / "data" / "mapdata.json", std::ios::trunc) << map;
        fs::create_directories(dir / "outside");
        // The file outside is a good stage, so the start can only fail because of where the name
        // leads, not because of what is there.
        fs::copy_file(climbing / "data" / "stages" / "stage_002.json",
                      dir / "outside" / "stage_002.json");
    }
    struct Case {
        const char* what;
        std::string flags;
        const char* message;
    };
    const Case cases[] = {
        {"data folder is a file", "--data-dir " + (dir / "a-file").string(),
         "--data-dir: the data folder"},
        {"data folder under a file", "--data-dir " + (dir / "a-file" / "sub").string(),
         "cannot be made"},
        {"no shipped level map", "--resources " + noMap.string(),
         "the shipped level map \"data/mapdata\" cannot be read"},
        {"shipped level map not JSON", "--resources " + badMap.string(),
         "the shipped level map is not a level map"},
        {"shipped level map nested 100,000 deep", "--resources " + deepMap.string(),
         "the shipped level map is not a level map: not valid JSON"},
        {"a shipped stage missing", "--resources " + noStage.string(),
         "the shipped stage \"stage_003\""},
        {"a stage url that leaves the resources", "--resources " + climbing.string(),
         "the name \"../outside/stage_002\" leaves the resource root; refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what an earlier case may have left, so that the check for the cache folder below
        // speaks for this run alone.
        fs::remove_all(dir / "data");
        const RunResult run = Tintora("--headless " + c.flags, "frames 5\nstate\n");
        EXPECT_EQ(run.status, 2);
        // The script's state command would have printed a line, so empty output means it was never
        // reached.
        EXPECT_TRUE(run.out.empty()) << "no frame was played";
        EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
        EXPECT_FALSE(fs::exists(dir / "data" / "cache")) << "the launch never ran";
    }
}

// The real game's start with its working level folder replaced by a link: the folder the link
// points to keeps its files, and the game plays from a rebuilt folder of its own.
TEST_F(Runner, ALinkInPlaceOfTheWorkingLevelFolderIsNeverFollowed) {
    // A first normal run creates the working folder, which the link then replaces.
    ASSERT_EQ(Tintora("--headless", "frames 5\n").status, 0) << Stderr();
    const fs::path cfg = dir / "data" / "cache" / "cfg";
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "photo.jpg") << "the player's photo";
    // The real folder has to go first, because a link cannot be created at a path that exists.
    fs::remove_all(cfg);
    fs::create_directory_symlink(outside, cfg);

    const RunResult run = Tintora("--headless", "frames 5\nexpect level 1\n");
    EXPECT_EQ(run.status, 0) << Stderr();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside)) {
        names.push_back(entry.path().filename().string());
    }
    // Exactly this one name means the game neither deleted the file nor wrote its own files
    // through the link.
    EXPECT_EQ(names, std::vector<std::string>{"photo.jpg"});
    // Both checks are needed: exists follows links, so on its own it could not tell a rebuilt
    // folder from the link.
    EXPECT_FALSE(fs::is_symlink(cfg));
    EXPECT_TRUE(fs::exists(cfg / "mapdata_RELEASE.data"));
    EXPECT_NE(Stderr().find("removed a link where the folder"), std::string::npos);
}

// Shipped data the game cannot play with, through the real launch: the level with a gap in a
// tube is replaced by the next playable level of its stage, the palette without colours is
// refused like a missing one and the built-in palette colours the level; both say why.
TEST_F(Runner, UnplayableShippedDataIsRefusedWithALogLine) {
    struct Case {
        const char* what;
        const char* file;  // under the resources
        const char* from;  // replaced text ("" = the whole file)
        const char* to;
        const char* expect;  // script lines that must hold
        const char* log;     // part of an error line
    };
    // The first case moves colour 4 within tube 0 but keeps its count at four, so the gap is all
    // that is wrong. The usual form [0,0,4,4] has its empty slots on top; in [4,0,4,0] empty slots
    // lie below a colour. The second case replaces the whole file and then pours in level 3 to
    // show that it is playable with the built-in colours.
    const Case cases[] = {
        {"a tube with a gap", "data/stages/stage_001.json", "[[0,0,4,4],[0,0,4,4]]",
         "[[4,0,4,0],[0,0,4,4]]", "expect puzzle_id \"s01-002\"",
         "tube 0 has an empty slot below a colour"},
        {"a palette without colours", "Config/ColorData.asset.json", "", R"({"colorList": []})",
         "enter_level 3\nsettle\ntap_tube 1\ntap_tube 3\nsettle\nexpect won false",
         "cannot colour a level: it holds no colours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the second case would start from the data folder the first one left
        // behind.
        fs::remove_all(dir / "data");
        fs::remove_all(dir / "res");
        const fs::path resources = CopyOfResources("res");
        // Serves as the whole new content when there is no text to replace; otherwise it is
        // overwritten by the file's own text.
        std::string text = c.to;
        if (*c.from != '\0') {
            std::ifstream in(resources / c.file);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            const std::size_t at = text.find(c.from);
            // The shipped stage must still contain the expected tubes, or the case would not test
            // a gap.
            ASSERT_NE(at, std::string::npos);
            text.replace(at, std::string(c.from).size(), c.to);
        }
        std::ofstream(resources / c.file, std::ios::trunc) << text;
        const RunResult run = Tintora("--headless --resources " + resources.string(),
                                      std::string("frames 5\n") + c.expect + "\n");
        // Refused data is not fatal here: the run goes on with a substitute, and the script's
        // expect line has to hold.
        EXPECT_EQ(run.status, 0) << Stderr();
        EXPECT_NE(Stderr().find(c.log), std::string::npos) << Stderr();
    }
}

TEST_F(Runner, WithoutScriptRunsTheGivenFrames) {
    // --frames alone must end the run; otherwise the timeout would end it with 124.
    EXPECT_EQ(Tintora("--headless --test-scene --frames 5").status, 0);
}

// The game against a hostile server of the test's own: every backend, cloud and
// remote-configuration request is answered with a redirect to a listener on 127.0.0.2. The game
// connects there not once, each refusal is one warning line without the address's query, and
// the game plays on.
TEST_F(Runner, RedirectsToAnotherOriginReachNothingInTheGame) {
    testsupport::Witness elsewhere;
    ASSERT_TRUE(elsewhere.Listening());
    testsupport::LoopbackServer hostile;
    std::atomic<int> answered{0};
    auto away = [&](const httplib::Request& req, httplib::Response& res) {
        ++answered;
        res.status = 307;
        res.set_header("Location", elsewhere.Url(req.path + "?token=SECRET-Q"));
    };
    hostile.Http().Get(R"(/.*)", away);
    hostile.Http().Post(R"(/.*)", away);
    ASSERT_TRUE(hostile.Start());
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << nlohmann::json{
        {"backend_url", hostile.Url("/ovra/")},
        {"remote_config_url", hostile.Url("/remote-config")},
        {"cloud_url",
         hostile.Url("/cloud/")}}.dump();
    const RunResult run = Tintora("--headless --settings " + settings.string(),
                                  "wait_online 6\nautoplay 1\nexpect level 2\n");
    EXPECT_EQ(run.status, 0) << Stderr();
    const std::string err = Stderr();
    EXPECT_GT(answered, 0);
    EXPECT_EQ(elsewhere.Connections(), 0);
    const std::string refused = "Web request refused: a redirect from " + hostile.Origin();
    EXPECT_NE(err.find(refused + "/ovra/auth/api/v1/tokens/provider/secret to another origin: " +
                       elsewhere.Url("/ovra/auth/api/v1/tokens/provider/secret")),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(refused + "/remote-config to another origin"), std::string::npos) << err;
    EXPECT_EQ(err.find("SECRET-Q"), std::string::npos) << err;
}

}  // namespace
