// The ad service on the simulated ad network: a fixed-step engine (1/60 s) on a null platform,
// the packaged settings asset, a data folder of its own (preferences and outboxes), the
// internet pinned reachable, analytics open, and fresh SDK stand-ins. Frames() runs the engine,
// whose ad overlay ticks the SDK.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "sdk/ads/MediationSdk.h"
#include "sdk/attribution/AttributionSdk.h"
#include "services/ad/ADService.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/FirebaseUtil.h"

namespace adtest {

namespace fs = std::filesystem;
using ZorviFramework::Analytics;
using ZorviFramework::AD::ADService;

class AdServiceWorld : public ::testing::Test {
  public:
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng->Tick();
    }

  protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test programs that run side by side out of each
        // other's folders.
        dataDir = fs::temp_directory_path() /
                  ("tintora-ads-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dataDir);
        engine::ApplicationConfig config;
        config.dataDir = dataDir.string();
        config.reachable = true;
        engine::Application::Configure(config);
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        engine::PlayerPrefs::Open((dataDir / "prefs.sqlite").string());
        Debuger::EnableLog = true;
        ads::MediationSdk::Instance().Reset();
        attribution::AttributionSdk::Instance().Reset();
        Analytics::InitAnalytics();
        ZorviFramework::FirebaseUtil::SetInitialized(true);
        ZorviFramework::Analytics::OverrideDebugBuild(false);  // events leave a debug build too
        Analytics::ClearSentEvents();
        // Added before the engine is built, so lines logged during its construction are caught
        // too. The callback captures this, so TearDown has to remove it before the fixture goes.
        logId = engine::Debug::AddListener([this](engine::LogType, std::string_view text) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(text);
        });
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>(1080, 1920));
        eng->SetFixedDeltaTime(1.0 / 60);
    }

    // The order matters: the service goes while its engine still exists, the listener stays until
    // the engine is gone and so hears its shutdown, and the preferences are closed before their
    // folder is deleted.
    void TearDown() override {
        ADService::DestroyInstance(true);
        eng.reset();
        engine::Debug::RemoveListener(logId);
        ads::MediationSdk::Instance().Reset();
        attribution::AttributionSdk::Instance().Reset();
        ZorviFramework::FirebaseUtil::SetInitialized(false);
        ZorviFramework::Analytics::OverrideDebugBuild(std::nullopt);
        Analytics::ClearSentEvents();
        engine::PlayerPrefs::Close();
        // With an error code, remove_all reports a failed deletion here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // Adding 0.5 rounds to the nearest whole tick: 0.33 s is 19.8 ticks, and 20.3 is cut to 20.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    ads::MediationSdk& Sdk() { return ads::MediationSdk::Instance(); }
    ADService& Service() { return *ADService::Instance(); }

    // Starts the service on a network that answers at once; the SDK initialises and loads.
    void StartAndLoad(ads::AdNetworkConfig config = Quick()) {
        Sdk().Configure(config);
        Frames(1);
        Service().StartService();
        Frames(3);
    }
    static ads::AdNetworkConfig Quick() {
        ads::AdNetworkConfig config;
        config.load_seconds = 0;
        return config;
    }

    int Sent(std::string_view name) const {
        int n = 0;
        for (const auto& e : Analytics::SentEvents())
            n += e.name == name ? 1 : 0;
        return n;
    }
    // A line counts once however often it contains the part, while Sent() needs the whole name to
    // match.
    int LogCount(std::string_view part) {
        std::lock_guard lock(logMutex);
        int n = 0;
        for (const auto& line : logs)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Parses one JSON value per line. A missing file gives an empty list; a line that is not valid
    // JSON, an empty one included, throws.
    std::vector<nlohmann::json> Outbox(const std::string& service) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "outbox" / (service + ".jsonl"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    fs::path dataDir;
    std::unique_ptr<engine::Engine> eng;
    // Guards logs, which the listener fills from whichever thread writes a log line.
    std::mutex logMutex;
    std::vector<std::string> logs;
    int logId = 0;
};

}  // namespace adtest
