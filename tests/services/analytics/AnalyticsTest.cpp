// The analytics facade: which events a won level sends, in which order, and what is dropped
// before the cloud start-up has succeeded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "engine/platform/WriteQueue.h"
#include "engine/resources/Resources.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/support/LogCapture.h"

using ZorviFramework::Analytics;
using ZorviFramework::ELevelResult;

namespace {

class AnalyticsFacade : public ::testing::Test {
  protected:
    // The packaged settings asset and a data folder of its own: the first InitAnalytics of the
    // process keeps the asset's default routing for good, and the services' outboxes stay
    // out of the user's data folder.
    void SetUp() override {
        // Process id plus a random number gives each test its own folder, even when several test
        // processes run side by side.
        std::random_device rd;
        dataDir = std::filesystem::temp_directory_path() /
                  ("tintora-facade-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        engine::ApplicationConfig config;
        config.dataDir = dataDir.string();
        // The data folder and resource root must be set before InitAnalytics, which reads the
        // settings asset and brings up services that keep their outboxes in that folder.
        engine::Application::Configure(config);
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        Analytics::InitAnalytics();
        // Events sent while this flag is down are dropped, so it has to be up before a test sends
        // its first one.
        ZorviFramework::FirebaseUtil::SetInitialized(true);
        ZorviFramework::Analytics::OverrideDebugBuild(false);  // events leave a debug build too
        // The list of sent events is static and outlives a test. Clearing it here lets the tests
        // check sizes and positions as if only their own events existed.
        Analytics::ClearSentEvents();
    }
    void TearDown() override {
        // These switches are process-wide, so they are put back for whatever test runs next.
        ZorviFramework::FirebaseUtil::SetInitialized(false);
        ZorviFramework::Analytics::OverrideDebugBuild(std::nullopt);
        Analytics::ClearSentEvents();
        engine::WriteQueue::Flush();  // outbox lines land before the folder goes
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(dataDir, ec);
    }

    // Copies the names in sending order, so one comparison with an expected list covers order,
    // missing events and duplicates together.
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
    // After the level come the puzzle id, success flag, result, duration, step, tube and undo
    // figures. Only the level varies between the cases.
    Analytics::OnLevelEnd(GetParam().level, "s01-001", 1, "success", 1234, 7, 0, 2);
    EXPECT_EQ(SentNames(), GetParam().events);
}

// The cases sit at the edges of the rules: level 1 alone adds level_first_end, level 50 is the
// last with a numbered success event, and level 51 sends just level_end and level_up.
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
    // Fatal on purpose, because index 2 is read next. Level 3 sends level_end, level_up and then
    // level_end_success_3, which makes the success event the third.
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
    // std::get throws when the variant holds another type, so this also pins the type. Duration is
    // an int32_t here, whereas the general LevelEnd operation below stores it as int64_t.
    EXPECT_EQ(std::get<int32_t>(extras[5].second), 4321);
}

TEST_F(AnalyticsFacade, EventsBeforeTheCloudStartUpAreLostNotDelayed) {
    // Lowers the flag for one event and raises it again. If the first event were queued, it would
    // show up beside share_successed once the flag is back.
    ZorviFramework::FirebaseUtil::SetInitialized(false);
    Analytics::OnShareFailed("cancelled");
    ZorviFramework::FirebaseUtil::SetInitialized(true);
    Analytics::OnShareSuccessed();
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"share_successed"}));
}

TEST_F(AnalyticsFacade, LevelDetailWarnsWithEveryFigureThenSendsThem) {
    // EnableLog is process-wide. It is restored straight after the call and before the checks, so
    // a fatal assertion further down cannot leave logging switched on.
    const bool logWas = Debuger::EnableLog;
    Debuger::EnableLog = true;
    LogCapture log;
    Analytics::LevelDetail("level_end", "main_4", 4, "s01-004", 1, "success", 2500, 6, 1, 2,
                           Analytics::EventSetting{true, false, false});
    Debuger::EnableLog = logWas;
    EXPECT_EQ(log.Count(engine::LogType::Warning,
                        {"【level_end】关卡名称:main_4,所在关卡:4,题目id:s01-004,是否成功:1,"
                         "结果:success,所用时长:2500,所用步数:6,是否加管:1,回退步数:2"}),
              1u);
    ASSERT_EQ(SentNames(), (std::vector<std::string>{"level_end"}));
    const auto& sent = Analytics::SentEvents().front();
    EXPECT_TRUE(sent.setting.EnableFirebaseAnalytics);
    EXPECT_FALSE(sent.setting.EnableFacebookAnalytics);
    EXPECT_EQ(std::get<std::string>(sent.extras[2].second), "s01-004");
}

// The general operations the framework offers beside the game's own events.
struct GeneralCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing and carry their
    // arguments as literals.
    void (*send)();
    std::string event;
    // Compared as a whole, so keys, order, values and the stored number type must match:
    // int32_t{4} and int64_t{4} are different extras.
    Analytics::Extras extras;
};

class GeneralOperations : public AnalyticsFacade,
                          public ::testing::WithParamInterface<GeneralCase> {};

TEST_P(GeneralOperations, SendTheirEventWithTheirParameters) {
    GetParam().send();
    // Each general operation sends exactly one event, unlike OnLevelEnd, which sends several for
    // one won level.
    ASSERT_EQ(Analytics::SentEvents().size(), 1u);
    EXPECT_EQ(Analytics::SentEvents()[0].name, GetParam().event);
    EXPECT_EQ(Analytics::SentEvents()[0].extras, GetParam().extras);
}

// The success member follows from the result: success gives 1, quit and timeout give 0. Figures
// the caller leaves out are absent from the extras instead of being sent as zero, as the quit case
// shows with no duration, step or score. Level 50 is the last that LevelEndSuccess accepts. The
// final lambda turns the case name into the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Analytics, GeneralOperations,
    ::testing::Values(
        GeneralCase{"LevelStart",
                    [] { Analytics::LevelStart("main", "s01-002", "main_2", 2); },
                    "level_start",
                    {{"item_category", std::string("main")},
                     {"item_id", std::string("s01-002")},
                     {"level_name", std::string("main_2")},
                     {"level", int32_t{2}}}},
        GeneralCase{"LevelEndWon",
                    [] { Analytics::LevelEnd("main_2", 2, ELevelResult::success, 900, 4, 120); },
                    "level_end",
                    {{"level_name", std::string("main_2")},
                     {"level", int32_t{2}},
                     {"success", int32_t{1}},
                     {"result", std::string("success")},
                     {"duration", int64_t{900}},
                     {"step", int32_t{4}},
                     {"score", int64_t{120}}}},
        GeneralCase{"LevelEndQuitWithoutFigures",
                    [] { Analytics::LevelEnd("main_9", 9, ELevelResult::quit); },
                    "level_end",
                    {{"level_name", std::string("main_9")},
                     {"level", int32_t{9}},
                     {"success", int32_t{0}},
                     {"result", std::string("quit")}}},
        GeneralCase{"LevelFirstEndTimeout",
                    [] { Analytics::LevelFirstEnd("main_1", 1, ELevelResult::timeout, 60000); },
                    "level_first_end",
                    {{"level_name", std::string("main_1")},
                     {"level", int32_t{1}},
                     {"success", int32_t{0}},
                     {"result", std::string("timeout")},
                     {"duration", int64_t{60000}}}},
        GeneralCase{"LevelEndSuccessAtTheLimit",
                    [] { Analytics::LevelEndSuccess(50, "s01-050"); },
                    "level_end_success_50",
                    {{"item_id", std::string("s01-050")}}},
        GeneralCase{"LevelUp",
                    [] { Analytics::LevelUp(8, "fox"); },
                    "level_up",
                    {{"level", int32_t{8}}, {"character", std::string("fox")}}},
        GeneralCase{"UnlockAchievement",
                    [] { Analytics::UnlockAchievement("first_win"); },
                    "unlock_achievement",
                    {{"achievement_id", std::string("first_win")}}}),
    [](const ::testing::TestParamInfo<GeneralCase>& info) { return std::string(info.param.name); });

TEST_F(AnalyticsFacade, LevelEndSuccessStopsAfterTheSettingsLimit) {
    // One past the limit: level 50 in the table above still sends its event, while 51 sends
    // nothing at all, not even an event without the number.
    Analytics::LevelEndSuccess(51, "s01-051");
    EXPECT_TRUE(SentNames().empty());
}

TEST_F(AnalyticsFacade, TheSettingPageIsAScreenOfTheMainView) {
    Analytics::ShowSettingPage();
    ASSERT_EQ(Analytics::SentEvents().size(), 1u);
    EXPECT_EQ(Analytics::SentEvents()[0].name, "screen_view");
    // The page is reported as a generic screen_view event, with the page in screen_name and its
    // owner in screen_class.
    EXPECT_EQ(Analytics::SentEvents()[0].extras,
              (Analytics::Extras{{"screen_name", std::string("setting")},
                                 {"screen_class", std::string("MainView")}}));
}

}  // namespace
