// The real launch, end to end through the tintora executable: the launch's log lines in
// order, the language taken from the device at every start, the network watch, the test
// scene still reachable, a missing first scene, and automatic play of the launched game.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Session {
    int status = -1;
    std::vector<nlohmann::json> states;  // one per `state` line
    std::string err;
};

class LaunchRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        binary = fs::path(TINTORA_BINARY_DIR) / "app" / "tintora" / "tintora";
        ASSERT_TRUE(fs::exists(binary)) << "build the tintora target first: " << binary;
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tintora-launch-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a headless session with `flags` and the script (none when `script` is empty); the
    // data directory is the same for every run of one test (successive starts of the game on
    // one device).
    Session Tintora(const std::string& flags, const std::string& script) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const fs::path errFile = dir / "stderr.txt";
        const std::string scriptFlag = script.empty() ? "" : " --script " + file.string();
        const std::string command = environment + binary.string() + " --headless --data-dir " +
                                    (dir / "data").string() + " " + flags + scriptFlag + " 2>" +
                                    errFile.string();
        Session run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return run;
        }
        std::string out;
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            out.append(buffer.data(), n);
        }
        const int raw = pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            run.states.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        run.err = ss.str();
        return run;
    }

    // The launch's own log lines ("> 【Launch】::<step>"), in order.
    static std::vector<std::string> LaunchLines(const std::string& err) {
        const std::string marker = "【Launch】::";
        std::vector<std::string> steps;
        std::istringstream in(err);
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find(marker);
            if (at != std::string::npos) {
                steps.push_back(line.substr(at + marker.size()));
            }
        }
        return steps;
    }

    fs::path binary;
    fs::path dir;
    std::string environment;  // "NAME=value " words put before the command
};

TEST_F(LaunchRunner, TheLaunchLogsItsStepsInOrderBeforeAnyOnlineStep) {
    const Session run = Tintora("--system-language English", "frames 2\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> expected = {
        "Inst", "Debuger.EnableLog", "Application.targetFrameRate", "Screen.sleepTimeout",
        "GameLog.InitGameLog", "CheatController.InitCheatLogReporter", "FBService.StartService",
        "PageMgr.ShowPage<BackgroundView>", "InitGameLanguage English", "SoundMgr.Init",
        "PlayerGlobalData.InitUserData", "LocalConfigMgr.InitConfig", "PageMgr.ShowPage<GameView>",
        "TableMgr.DoLoadTables", "SoundMgr.DoLoadMusic", "CheatController.Initialize",
        "Share.OnDynamicLink", "WaterAssetLoader.Init", "FirebaseUtil.InitFirebase",
        // the dependency check answered "available"
        // on the next frame; the frame after it:
        "WaterAssetLoader.InitCDNConfig", "FirebaseUtil.InitRemoteConfig"};
    EXPECT_EQ(LaunchLines(run.err), expected);
    ASSERT_EQ(run.states.size(), 1u);
    const nlohmann::json& state = run.states[0];
    EXPECT_EQ(state["launch"]["scene"], "Launch");
    EXPECT_EQ(state["launch"]["steps"], nlohmann::json(expected));
    // Without a settings file there is no remote-configuration source: nothing is activated,
    // the game is playable.
    EXPECT_EQ(state["launch"]["checkCallbackState"], 0);
    EXPECT_EQ(state["launch"]["remoteConfigActived"], 0);
    EXPECT_EQ(state["level"], 1);
    EXPECT_FALSE(state["tubes"].empty());
}

// The first start plays from the shipped levels while their copy into the data folder is
// written after its first frame; by the time the process has ended the copy is complete (the
// map and every stage it names, no temporary file left), and the next start plays the same
// level from it. The shipped drawings were rasterised by the build: the first start keeps no
// raster of its own.
TEST_F(LaunchRunner, TheFirstStartLeavesTheWholeLevelCopyAndRasterisesNothingShipped) {
    const Session first = Tintora("--system-language English", "frames 1\nstate\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.states.size(), 1u);
    EXPECT_EQ(first.states[0]["level"], 1);

    std::ifstream mapFile(fs::path(TINTORA_RESOURCES_DIR) / "data" / "mapdata.json");
    const nlohmann::json map = nlohmann::json::parse(mapFile, nullptr, false);
    ASSERT_TRUE(map.contains("stages"));
    std::vector<std::string> expected = {"mapdata_RELEASE.data"};
    for (const nlohmann::json& stage : map["stages"]) {
        expected.push_back(stage["stage_id"].get<std::string>() + "_RELEASE.data");
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(dir / "data" / "cache" / "cfg")) {
        copied.push_back(entry.path().filename().string());
    }
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, expected);
    EXPECT_FALSE(fs::exists(dir / "data" / "TemporaryCache" / "sprites"));

    const Session second = Tintora("--system-language English", "frames 1\nstate\nquit\n");
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_EQ(second.states.size(), 1u);
    EXPECT_EQ(second.states[0]["puzzle_id"], first.states[0]["puzzle_id"]);
    EXPECT_EQ(second.states[0]["tubes"], first.states[0]["tubes"]);
    EXPECT_EQ(second.err.find("【LocalConfig】"), std::string::npos) << second.err;
}

// A headless start to its first frame loads none of the libraries it does not use there: the
// dynamic loader's own report (LD_DEBUG=files) names every object it opens. A screenshot
// draws text into a picture file, so that run opens SDL_ttf and SDL_image (the report would
// name them).
TEST_F(LaunchRunner, AHeadlessStartOpensOnlyTheLibrariesItUses) {
    environment = "LD_DEBUG=files ";
    const char* unused[] = {"libSDL2_ttf", "libSDL2_image", "libfontconfig", "libcrypto",
                            "libcurl",     "libSDL2_mixer", "libpng16",      "libfreetype"};
    // The script starts after the first frame, once the game screen has its level.
    const Session start = Tintora("--system-language English", "state\nquit\n");
    ASSERT_EQ(start.status, 0) << start.err;
    ASSERT_NE(start.err.find("file=libSDL2-2.0.so.0"), std::string::npos) << start.err;
    for (const char* library : unused) {
        EXPECT_EQ(start.err.find(std::string("file=") + library), std::string::npos)
            << library << " was opened";
    }
    const Session shot =
        Tintora("--system-language English --screenshots " + (dir / "shots").string(),
                "frames 2\nscreenshot first\nquit\n");
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_NE(shot.err.find("file=libSDL2_ttf"), std::string::npos);
    EXPECT_NE(shot.err.find("file=libSDL2_image"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "shots" / "first.png"));
}

TEST_F(LaunchRunner, EveryStartTakesTheDevicesLanguage) {
    struct Start {
        const char* device;
        int language;
        const char* name;
    };
    // Successive starts on one device whose language setting changes between them.
    const Start starts[] = {
        {"Chinese", 0, "English"}, {"Portuguese", 6, "Portuguese"}, {"Dutch", 0, "English"},
        {"English", 0, "English"}, {"Portuguese", 6, "Portuguese"}, {"Japanese", 1, "Japanese"},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.device);
        const Session run =
            Tintora(std::string("--system-language ") + s.device, "frames 1\nstate\n");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.states.size(), 1u);
        EXPECT_EQ(run.states[0]["settings"]["Language"], s.language);
        const std::vector<std::string> lines = LaunchLines(run.err);
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(lines[8], std::string("InitGameLanguage ") + s.name);
        EXPECT_NE(run.err.find(std::string("更新语言:") + s.name), std::string::npos);
    }
}

TEST_F(LaunchRunner, NetworkValidOnlyAfterALossAtTheFirstCheckThatFindsItBack) {
    struct Case {
        const char* what;
        const char* flags;
        const char* script;
        std::vector<int> expectedCounts;  // launch.networkValid at each state line
    };
    // Frames of 0.25 s: the watch opens at the first frame that finds the network lost and
    // checks it every 5 s (20 frames) from then on.
    const Case cases[] = {
        {"never lost", "", "network on\nframes 100\nstate\n", {0}},
        {"lost, back before the first check",
         "",
         "network off\nframes 4\nnetwork on\nframes 16\nstate\nframes 1\nstate\nframes 60\nstate\n",
         {0, 1, 1}},
        // The first frame runs before the script (the game screen's level).
        {"started offline, back after 12 s",
         "--offline",
         "frames 47\nnetwork on\nframes 12\nstate\nframes 1\nstate\n",
         {0, 1}},
        {"lost twice",
         "",
         "network off\nframes 2\nnetwork on\nframes 19\nstate\nnetwork off\nframes 1\nnetwork on\n"
         "frames 20\nstate\n",
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Session run = Tintora(std::string("--dt 0.25 ") + c.flags, c.script);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.states.size(), c.expectedCounts.size());
        for (std::size_t i = 0; i < c.expectedCounts.size(); ++i) {
            EXPECT_EQ(run.states[i]["launch"]["networkValid"], c.expectedCounts[i])
                << "state " << i;
        }
        // Whatever the network did, the game screen is there.
        EXPECT_EQ(run.states.back()["level"], 1);
    }
}

TEST_F(LaunchRunner, TheTestSceneStaysReachableAndSkipsTheLaunch) {
    const Session run = Tintora("--test-scene", "frames 1\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.states.size(), 1u);
    EXPECT_TRUE(run.states[0].contains("test_scene"));
    EXPECT_FALSE(run.states[0].contains("launch"));
    EXPECT_TRUE(LaunchLines(run.err).empty());
}

TEST_F(LaunchRunner, AMissingFirstSceneStopsWithAnError) {
    fs::create_directories(dir / "empty-resources");
    const Session run =
        Tintora("--resources " + (dir / "empty-resources").string(), "frames 1\nstate\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.states.empty());
    EXPECT_NE(run.err.find("Scenes/Launch"), std::string::npos) << run.err;
}

// A new player's automatic play from the command line: exactly N levels are won and saved,
// however few frames --frames asks for (the run ends when the levels are done). Level 1 is
// won by a single move.
TEST_F(LaunchRunner, AutoplayFromTheCommandLinePlaysExactlyTheLevelsAsked) {
    for (const int levels : {1, 2, 3}) {
        SCOPED_TRACE("--autoplay " + std::to_string(levels));
        fs::remove_all(dir / "data");
        const Session played = Tintora("--frames 1 --autoplay " + std::to_string(levels), "");
        ASSERT_EQ(played.status, 0) << played.err;
        const Session next = Tintora("", "frames 3\nstate\n");
        ASSERT_EQ(next.status, 0) << next.err;
        ASSERT_EQ(next.states.size(), 1u);
        EXPECT_EQ(next.states[0]["player"]["Level"], levels + 1);
        EXPECT_EQ(next.states[0]["level"], levels + 1);
    }
}

// The script command plays the game screen's level controller and reports what it did.
TEST_F(LaunchRunner, TheAutoplayCommandPlaysTheGameScreensLevels) {
    const Session run = Tintora("", "frames 3\nautoplay 2\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.states.size(), 2u);
    EXPECT_EQ(run.states[0]["autoplay"],
              (nlohmann::json{{"levels", 2}, {"won", 2}, {"failed", 0}}));
    EXPECT_EQ(run.states[1]["player"]["Level"], 3);
    EXPECT_EQ(run.states[1]["level"], 3);
    EXPECT_EQ(run.states[1]["pages"], (nlohmann::json{"BackgroundView", "GameView"}));
}

}  // namespace
