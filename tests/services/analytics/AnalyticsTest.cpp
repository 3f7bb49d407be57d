// The analytics facade: which events a won level sends, in which order, and what is dropped
// before the cloud start-up has succeeded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/WriteQueue.h"
#include "engine/resources/Resources.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/FirebaseUtil.h"

using ZorviFramework::Analytics;

namespace {

class AnalyticsFacade : public ::testing::Test {
  protected:
    // The packaged settings asset and a data folder of its own: the first InitAnalytics of the
    // process keeps the asset's default routing for good, and the services' outboxes stay
    // out of the user's data folder.
    void SetUp() override {
        std::random_device rd;
        dataDir = std::filesystem::temp_directory_path() /
                  ("tintora-facade-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        engine::ApplicationConfig config;
        config.dataDir = dataDir.string();
        engine::Application::Configure(config);
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        Analytics::InitAnalytics();
        ZorviFramework::FirebaseUtil::SetInitialized(true);
        ZorviFramework::Analytics::OverrideDebugBuild(false);  // events leave a debug build too
        Analytics::ClearSentEvents();
    }
    void TearDown() override {
        ZorviFramework::FirebaseUtil::SetInitialized(false);
        ZorviFramework::Analytics::OverrideDebugBuild(std::nullopt);
        Analytics::ClearSentEvents();
        engine::WriteQueue::Flush();  // outbox lines land before the folder goes
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static std::vector<std::string> SentNames() {
        std::vector<std::string> names;
        for (const auto& event : Analytics::SentEvents()) {
            names.push_back(event.name);
        }
        return names;
    }

    std::filesystem::path dataDir;
};

struct LevelEndCase {
    int level;
    std::vector<std::string> events;
};

class LevelEndEvents : public AnalyticsFacade,
                       public ::testing::WithParamInterface<LevelEndCase> {};

TEST_P(LevelEndEvents, AWonLevelSendsItsEventsInOrder) {
    Analytics::OnLevelEnd(GetParam().level, "s01-001", 1, "success", 1234, 7, 0, 2);
    EXPECT_EQ(SentNames(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelEndEvents,
    ::testing::Values(
        LevelEndCase{1, {"level_end", "level_up", "level_first_end", "level_end_success_1"}},
        LevelEndCase{7, {"level_end", "level_up", "level_end_success_7"}},
        LevelEndCase{50, {"level_end", "level_up", "level_end_success_50"}},
        LevelEndCase{51, {"level_end", "level_up"}}));

TEST_F(AnalyticsFacade, TheSuccessEventSkipsAttributionAndReachesTheSocialService) {
    Analytics::OnLevelEnd(3, "s01-003", 1, "success", 10, 4, 1, 0);
    const auto& sent = Analytics::SentEvents();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].name, "level_end_success_3");
    EXPECT_TRUE(sent[2].setting.EnableFirebaseAnalytics);
    EXPECT_TRUE(sent[2].setting.EnableFacebookAnalytics);
    EXPECT_FALSE(sent[2].setting.EnableAdjustAnalytics);
}

TEST_F(AnalyticsFacade, LevelEndCarriesItsParametersInOrder) {
    Analytics::OnLevelEnd(12, "s01-012", 1, "success", 4321, 9, 1, 3);
    const auto& extras = Analytics::SentEvents().front().extras;
    std::vector<std::string> keys;
    for (const auto& [key, value] : extras) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"level_name", "level", "puzzle_id", "success",
                                              "result", "duration", "step", "tube", "undo"}));
    EXPECT_EQ(std::get<std::string>(extras[0].second), "main_12");
    EXPECT_EQ(std::get<int32_t>(extras[5].second), 4321);
}

TEST_F(AnalyticsFacade, EventsBeforeTheCloudStartUpAreLostNotDelayed) {
    ZorviFramework::FirebaseUtil::SetInitialized(false);
    Analytics::OnShareFailed("cancelled");
    ZorviFramework::FirebaseUtil::SetInitialized(true);
    Analytics::OnShareSuccessed();
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"share_successed"}));
}

}  // namespace
