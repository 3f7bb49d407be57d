/*
 * Lets tests drive the launch code step by step and look at what it asked for. SetUp creates the
 * engine and installs the function table from Recorder, whose entries write into the fixture's
 * members. A test then builds the launch object with CreateLaunch, plays the kept callbacks when
 * it wants them to arrive, and moves time with Frames. The service table and the LoadingMgr state
 * outlive a single test, so TearDown puts both back.
 */
#pragma once
// A headless engine with the launch components registered and every call of the launch
// recorded instead of carried out: `calls` lists them in order, the cloud SDK's callbacks are
// kept so that a test can play them, and the network answers what `reachable` says.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Template.h"
#include "launch/LaunchComponents.h"
#include "launch/LaunchServices.h"
#include "launch/LoadingMgr.h"

namespace launch_test {

// Log lines of one level while alive.
class LogCapture {
  public:
    // The listener holds this object's address, which is why copying is ruled out below.
    LogCapture() {
        id_ = engine::Debug::AddListener([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.push_back({type, std::string(line)});
        });
    }
    // Runs before the members are destroyed, so the listener is gone before the list and mutex it
    // uses.
    ~LogCapture() { engine::Debug::RemoveListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Counts lines, not occurrences: a line that holds the text twice adds 1. The lock lets lines
    // arrive from another thread during the count.
    int CountContaining(engine::LogType type, const std::string& text) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [t, line] : lines_) {
            n += t == type && line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<engine::LogType, std::string>> lines_;
    int id_ = 0;
};

class LaunchFixture : public ::testing::Test {
  protected:
    static constexpr double kStep = 0.25;  // exact in binary: time sums stay exact

    void SetUp() override {
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        // Four frames make exactly one second.
        eng->SetFixedDeltaTime(kStep);
        RegisterLaunchComponents();
        // Must be in place before a launch object exists, because building one starts the launch
        // at once.
        LaunchServices::Install(Recorder());
        LoadingMgr::ResetForTests();
    }
    void TearDown() override {
        // The engine goes first, while the recorder is still installed, so a service call made
        // during its shutdown is recorded and does not reach the real services.
        eng.reset();
        LaunchServices::Install(LaunchServices::Defaults());
        LoadingMgr::ResetForTests();
    }

    // A new engine and clock, with nothing recorded yet (one case of a table).
    void Restart() {
        // Frees the old engine before the next is built; a plain assignment would construct the
        // new one while the old one still lives.
        eng.reset();
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        eng->SetFixedDeltaTime(kStep);
        // Only what was recorded is cleared. The inputs playerLevel, systemLanguage, reachable and
        // onInitFirebase keep their values, and so do debugLog, frameRate and soundParent, so a
        // table case must set the ones it depends on.
        calls.clear();
        pageTicks.clear();
        languages.clear();
        reachabilityChecks = 0;
        firebaseDone = nullptr;
        remoteDone = nullptr;
        LoadingMgr::ResetForTests();
    }

    LaunchServices Recorder() {
        LaunchServices s;
        // Makes an entry that only notes its name. The pointer is kept and read at the later call,
        // so pass a string literal.
        auto record = [this](const char* name) {
            return [this, name] { calls.emplace_back(name); };
        };
        s.setDebugLog = [this](bool on) {
            debugLog = on;
            calls.emplace_back("setDebugLog");
        };
        s.setTargetFrameRate = [this](int fps) {
            frameRate = fps;
            calls.emplace_back("setTargetFrameRate");
        };
        s.keepScreenOn = record("keepScreenOn");
        s.initGameLog = record("initGameLog");
        s.initCheatLogReporter = record("initCheatLogReporter");
        s.startSocialService = record("startSocialService");
        s.showBackgroundPage = record("showBackgroundPage");
        // Reads the member at the time of the call, so a test can still change the language after
        // SetUp.
        s.systemLanguage = [this] {
            calls.emplace_back("systemLanguage");
            return systemLanguage;
        };
        s.setLanguage = [this](LanguageType type) {
            languages.push_back(type);
            calls.emplace_back("setLanguage");
        };
        s.initSound = [this](engine::Transform* parent) {
            soundParent = parent;
            calls.emplace_back("initSound");
        };
        s.initUserData = record("initUserData");
        s.initLevelStore = record("initLevelStore");
        s.showGamePage = record("showGamePage");
        s.loadTables = record("loadTables");
        s.loadMusic = record("loadMusic");
        s.initCheatConsole = record("initCheatConsole");
        s.subscribeDynamicLink = record("subscribeDynamicLink");
        s.initAssetLoader = record("initAssetLoader");
        s.initFirebase = [this](LaunchServices::Callback cb) {
            calls.emplace_back("initFirebase");
            // Stored before the hook runs, so onInitFirebase can itself call firebaseDone and play
            // a cloud that answers at once.
            firebaseDone = std::move(cb);
            if (onInitFirebase) {
                onInitFirebase();
            }
        };
        s.isInternetReachable = [this] {
            // Counted apart from calls, so repeated checks do not disturb the order a test
            // compares.
            ++reachabilityChecks;
            return reachable();
        };
        s.initCdnConfig = record("initCdnConfig");
        s.initRemoteConfig = [this](LaunchServices::Callback cb) {
            calls.emplace_back("initRemoteConfig");
            remoteDone = std::move(cb);
        };
        s.updatePages = [this](float dt) {
            pageTicks.push_back(dt);
            calls.emplace_back("updatePages");
        };
        s.loadConfig = [this](const std::string& url, LaunchServices::ConfigCallback cb) {
            // The address is part of the entry, so Count needs the whole text "loadConfig " plus
            // the address. The answer is a success and arrives before loadConfig returns.
            calls.emplace_back("loadConfig " + url);
            cb(true, "text of " + url);
        };
        s.playerLevel = [this] { return playerLevel; };
        // The gate level comes from the real remote-configuration read.
        s.gateLevel = LaunchServices::Defaults().gateLevel;
        s.checkIsNeedUpdate = record("checkIsNeedUpdate");
        return s;
    }

    // The launch object as the first scene describes it, built (and so launched) now.
    LoadingMgr* CreateLaunch(nlohmann::json fields = nlohmann::json::object()) {
        // The nested braces make "components" an array that holds one object.
        const nlohmann::json object = {
            {"name", "LoadingMgr"},
            {"components", {{{"type", "LoadingMgr"}, {"fields", std::move(fields)}}}}};
        engine::GameObject* go = engine::InstantiateJson(object, "test scene");
        // Null when the object could not be built, so a test should check it before use.
        return go != nullptr ? go->GetComponent<LoadingMgr>() : nullptr;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng->Tick();
        }
    }

    // The calls recorded since `from`.
    std::vector<std::string> CallsSince(std::size_t from) const {
        // Needs a position taken from calls.size() earlier in the same case; after Restart an old
        // position may lie past the end. The result is a copy, so later calls do not change it.
        return {calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end()};
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    std::unique_ptr<engine::Engine> eng;
    std::vector<std::string> calls;
    LaunchServices::Callback firebaseDone, remoteDone;
    std::function<void()> onInitFirebase;
    // A function and not a flag, so the answer can change from one check to the next.
    std::function<bool()> reachable = [] { return true; };
    int reachabilityChecks = 0;
    engine::SystemLanguage systemLanguage = engine::SystemLanguage::English;
    std::vector<LanguageType> languages;
    bool debugLog = false;
    int frameRate = 0;
    engine::Transform* soundParent = nullptr;
    std::vector<float> pageTicks;
    int playerLevel = 1;
};

}  // namespace launch_test
