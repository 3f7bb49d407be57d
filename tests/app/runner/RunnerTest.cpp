// The tintora executable end to end: flags, script commands and exit codes, state lines,
// taps through the event system, screenshots.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
};

class Runner : public ::testing::Test {
  protected:
    void SetUp() override {
        binary = fs::path(TINTORA_BINARY_DIR) / "app" / "tintora" / "tintora";
        ASSERT_TRUE(fs::exists(binary)) << "build the tintora target first: " << binary;
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tintora-runner-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tintora with `flags` and, unless empty, a script file with `script`.
    RunResult Tintora(const std::string& flags, const std::string& script = {}) {
        std::string command =
            binary.string() + " --data-dir " + (dir / "data").string() + " " + flags;
        if (!script.empty()) {
            const fs::path file = dir / "script.txt";
            std::ofstream(file) << script;
            command += " --script " + file.string();
        }
        command += " 2>" + (dir / "stderr.txt").string();
        RunResult run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return run;
        }
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            run.out.append(buffer.data(), n);
        }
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
    static std::vector<nlohmann::json> StateLines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    fs::path binary;
    fs::path dir;
};

TEST_F(Runner, BadArgumentsExitWithTwo) {
    for (const char* flags :
         {"--headless --no-such-flag", "--headless --frames", "--headless --frames -3",
          "--headless --dt 0", "--headless --dt abc", "--headless --screen 1080",
          "--headless --screen 0x100", "--headless --script"}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(Tintora(flags).status, 2);
    }
}

TEST_F(Runner, SettingsFileMustBeReadableJsonAndOddMembersOnlyWarn) {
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
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_EQ(err.find("SECRET-9"), std::string::npos) << err;
    }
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

TEST_F(Runner, FailingCommandsExitWithOne) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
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
        EXPECT_NE(Stderr().find("script line"), std::string::npos);
    }
}

TEST_F(Runner, TheGamesCommandsRefuseBadArgumentsWithAReason) {
    struct Case {
        const char* script;
        const char* reason;  // part of the error line
    };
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
    for (const char* name : {"../escape", "sub/dir", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Tintora("--headless --test-scene --screenshots " + shots.string(),
                          std::string("screenshot ") + name + "\n")
                      .status,
                  1);
    }
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
}

TEST_F(Runner, WithoutScriptRunsTheGivenFrames) {
    EXPECT_EQ(Tintora("--headless --test-scene --frames 5").status, 0);
}

}  // namespace
