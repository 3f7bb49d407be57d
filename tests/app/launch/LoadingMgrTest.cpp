// The launch component: the order of the local start-up, the language it takes from the
// device, the network watch, the frame hop after each cloud callback, the level-configuration
// gate and the settings read from the scene.
//
// Index: the order of the launch; the language taken from the device; the network watch; the
// online start-up, one frame after each callback; the level-configuration gate; settings from
// the scene.

#include "launch/LoadingMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LaunchFixture.h"
#include "app/resources/PoolHelper.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/GameDefine.h"
#include "engine/core/Object.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "ui/pages/MainView.h"

namespace {

using launch_test::LaunchFixture;
using launch_test::LogCapture;

// ---- the order of the launch ----------------------------------------------------------

using LaunchOrder = LaunchFixture;

// The fixture's recorded calls are compared with this whole list, so an added, dropped or moved
// start-up call fails the test. The order carries dependencies that can be read off the names:
// systemLanguage is asked before setLanguage, and the background page is shown before the game
// page.
const std::vector<std::string> kPhaseOne = {
    "setDebugLog",          "setTargetFrameRate", "keepScreenOn",       "initGameLog",
    "initCheatLogReporter", "startSocialService", "showBackgroundPage", "systemLanguage",
    "setLanguage",          "initSound",          "initUserData",       "initLevelStore",
    "showGamePage",         "loadTables",         "loadMusic",          "initCheatConsole",
    "subscribeDynamicLink"};

// Same length as kPhaseOne, but the entries do not pair up one to one: "Inst" has no recorded
// call, while systemLanguage and setLanguage share the single "InitGameLanguage English" step. A
// change to the launch therefore usually touches both lists. The English entry relies on the
// fixture's default device language mapping to English.
const std::vector<std::string> kLaunchSteps = {"Inst",
                                               "Debuger.EnableLog",
                                               "Application.targetFrameRate",
                                               "Screen.sleepTimeout",
                                               "GameLog.InitGameLog",
                                               "CheatController.InitCheatLogReporter",
                                               "FBService.StartService",
                                               "PageMgr.ShowPage<BackgroundView>",
                                               "InitGameLanguage English",
                                               "SoundMgr.Init",
                                               "PlayerGlobalData.InitUserData",
                                               "LocalConfigMgr.InitConfig",
                                               "PageMgr.ShowPage<GameView>",
                                               "TableMgr.DoLoadTables",
                                               "SoundMgr.DoLoadMusic",
                                               "CheatController.Initialize",
                                               "Share.OnDynamicLink"};

TEST_F(LaunchOrder, ThePoolHelperIsAddedToTheLaunchObjectOnFirstUse) {
    LoadingMgr* mgr = CreateLaunch();
    ASSERT_NE(mgr, nullptr);
    // This has to be asked before PoolHelper::Inst(), because that call is what adds the
    // component.
    EXPECT_EQ(mgr->gameObject()->GetComponent<PoolHelper>(), nullptr) << "made on first use";
    PoolHelper* helper = PoolHelper::Inst();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->gameObject(), mgr->gameObject());
    // A second call returns the same component instead of adding another.
    EXPECT_EQ(PoolHelper::Inst(), helper);
    EXPECT_EQ(mgr->gameObject()->GetComponent<PoolHelper>(), helper);
}

TEST_F(LaunchOrder, EverythingLocalRunsInOrderWhenTheComponentIsCreated) {
    // The component does its local start-up while it is being created, so the expectations below
    // run without a single frame.
    LoadingMgr* mgr = CreateLaunch({{"isDebug", true}});
    ASSERT_NE(mgr, nullptr);

    // Nothing of the online start-up and no network question before the first frame.
    EXPECT_EQ(calls, kPhaseOne);
    EXPECT_EQ(reachabilityChecks, 0);
    EXPECT_EQ(LoadingMgr::Inst(), mgr);
    EXPECT_TRUE(debugLog);
    EXPECT_EQ(frameRate, 60);
    // The sound start-up receives the launch object's own transform as its parent.
    EXPECT_EQ(soundParent, mgr->transform());
    // The steps the runner (and the log) shows: the seventeen steps of the launch, in order.
    EXPECT_EQ(mgr->launchSteps(), kLaunchSteps);
}

TEST_F(LaunchOrder, TheFirstFramePreparesTheLoaderAndStartsTheCloudThenTicksPages) {
    CreateLaunch();
    // Taken after creation, so the comparison below sees the calls of the first frame alone and
    // not the seventeen of the local start-up.
    const std::size_t before = calls.size();
    Frames(1);
    EXPECT_EQ(CallsSince(before),
              (std::vector<std::string>{"initAssetLoader", "initFirebase", "updatePages"}));
    EXPECT_EQ(reachabilityChecks, 1);
    ASSERT_EQ(pageTicks.size(), 1u);
    // The page tick receives the length of the frame, not the time since the start.
    EXPECT_FLOAT_EQ(pageTicks[0], static_cast<float>(kStep));

    // Three more frames bring the page ticks to 1 + 3 = 4, while the cloud start stays at one: it
    // belongs to the first frame.
    Frames(3);
    EXPECT_EQ(Count("initFirebase"), 1);
    EXPECT_EQ(Count("updatePages"), 4);
}

TEST_F(LaunchOrder, DebugLogFollowsTheSceneSetting) {
    for (bool isDebug : {false, true}) {
        SCOPED_TRACE(isDebug);
        // Seeded with the opposite value, so a launch that never touched the switch would fail in
        // both rounds.
        debugLog = !isDebug;
        CreateLaunch({{"isDebug", isDebug}});
        EXPECT_EQ(debugLog, isDebug);
    }
}

// ---- the language taken from the device ------------------------------------------------

TEST(LaunchLanguage, SystemLanguagesMapToTheGamesLanguages) {
    using engine::SystemLanguage;
    struct Case {
        SystemLanguage system;
        LanguageType expected;
        // The number is checked apart from the enumerator, so renumbering LanguageType fails here
        // even if the names still match. A device language without a counterpart, such as Dutch or
        // Chinese, gives English, 0.
        int number;
        const char* name;
    };
    const Case cases[] = {
        {SystemLanguage::Portuguese, LanguageType::Portuguese, 6, "Portuguese"},
        {SystemLanguage::French, LanguageType::French, 2, "French"},
        {SystemLanguage::German, LanguageType::German, 3, "German"},
        {SystemLanguage::Italian, LanguageType::Italian, 5, "Italian"},
        {SystemLanguage::Japanese, LanguageType::Japanese, 1, "Japanese"},
        {SystemLanguage::Korean, LanguageType::Korean, 4, "Korean"},
        {SystemLanguage::Russian, LanguageType::Russian, 7, "Russian"},
        {SystemLanguage::Spanish, LanguageType::Spanish, 8, "Spanish"},
        {SystemLanguage::English, LanguageType::English, 0, "English"},
        {SystemLanguage::Dutch, LanguageType::English, 0, "English"},
        {SystemLanguage::Chinese, LanguageType::English, 0, "English"},
        {SystemLanguage::ChineseSimplified, LanguageType::English, 0, "English"},
        {SystemLanguage::ChineseTraditional, LanguageType::English, 0, "English"},
        {SystemLanguage::Unknown, LanguageType::English, 0, "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::Application::LanguageName(c.system));
        const LanguageType got = LoadingMgr::ToLanguageType(c.system);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(static_cast<int>(got), c.number);
        EXPECT_EQ(LanguageTypeName(got), c.name);
    }
}

using LaunchLanguageStep = LaunchFixture;

TEST_F(LaunchLanguageStep, EveryLaunchSetsTheDevicesLanguage) {
    // One launch per device language, as on successive starts of the game.
    const std::pair<engine::SystemLanguage, LanguageType> starts[] = {
        {engine::SystemLanguage::Dutch, LanguageType::English},
        {engine::SystemLanguage::Portuguese, LanguageType::Portuguese},
        {engine::SystemLanguage::Chinese, LanguageType::English},
    };
    // Collects one language per launch, giving English, Portuguese, English. The third start shows
    // that the Portuguese of the second is not carried over.
    std::vector<LanguageType> expected;
    for (const auto& [system, language] : starts) {
        // Must be set before CreateLaunch(), which reads the device language during creation.
        systemLanguage = system;
        CreateLaunch();
        expected.push_back(language);
    }
    EXPECT_EQ(languages, expected);
}

// ---- the network watch -----------------------------------------------------------------

// Times at which "OnNetworkStateValid" was heard.
std::vector<float> g_validTimes;
// A plain function, so that the same pointer can be given to Add and later to Remove; it cannot
// capture anything, which is why the times go into a global.
void OnValid() {
    g_validTimes.push_back(engine::Time::time());
}

class NetworkWatch : public LaunchFixture {
  protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        g_validTimes.clear();
        EventManager::Add(EventEnum::OnNetworkStateValid, &OnValid);
    }
    // Undoes SetUp in reverse: the handler is taken off first, then the base fixture is torn down.
    void TearDown() override {
        EventManager::Remove(EventEnum::OnNetworkStateValid, &OnValid);
        LaunchFixture::TearDown();
    }
};

TEST_F(NetworkWatch, PublishesOnlyAtTheFirstCheckAfterALoss) {
    struct Interval {
        // The end is excluded, so {1.0, 1.25} hits just the frame at 1.0, and an interval ending
        // at 10.25 already counts as reachable in the check at 10.25.
        float from, to;  // unreachable while from <= time < to
    };
    struct Case {
        const char* what;
        std::vector<Interval> lost;
        // The time of the first frame that finds the loss, plus as many 5 s steps as it takes to
        // find the network back. Lost during {0, 12}: seen at 0.25, still lost at 5.25 and 10.25,
        // published at 15.25. Lost again during {20, 21}: seen at 20, published at 25.
        std::vector<float> expected;  // times of the event
    };
    // Frames come every 0.25 s; the first frame is at 0.25. The watch opens at the first frame
    // that finds the network lost and checks every 5 s of frame time from then on.
    const Case cases[] = {
        {"never lost", {}, {}},
        {"lost at start, back after 2 s", {{0, 2}}, {5.25f}},
        {"lost for one frame only", {{1.0f, 1.25f}}, {6.0f}},
        {"still lost at two checks", {{0, 12}}, {15.25f}},
        {"back exactly at a check", {{0, 10.25f}}, {10.25f}},
        {"lost twice", {{0, 1}, {20, 21}}, {5.25f, 25.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected times count from zero, so every case needs a fresh clock before its launch
        // is created.
        Restart();
        g_validTimes.clear();
        // The answer is worked out from engine time whenever the launch asks, so the network goes
        // and comes back in the middle of the single Frames() call below.
        reachable = [&c] {
            const float now = engine::Time::time();
            for (const Interval& i : c.lost) {
                if (now >= i.from && now < i.to) {
                    return false;
                }
            }
            return true;
        };
        LoadingMgr* mgr = CreateLaunch();
        // The latest expected event is at 25 s, which leaves room for a wrongly repeated event to
        // appear in the exact comparison.
        Frames(160);  // 40 s
        EXPECT_EQ(g_validTimes, c.expected);
        // Publishing closes the watch; it opens again at the next loss.
        EXPECT_FALSE(mgr->isOpenNetworkStateCheck);
    }
}

TEST_F(NetworkWatch, NoEventWhileTheNetworkStaysLost) {
    reachable = [] { return false; };
    LoadingMgr* mgr = CreateLaunch();
    // 200 frames make 50 s. The watch opens at 0.25 and its last check falls at 45.25, so 4.75 s
    // are left on the timer at the end. A failed check must start the timer again but keep the
    // watch open.
    Frames(200);
    EXPECT_TRUE(g_validTimes.empty());
    EXPECT_TRUE(mgr->isOpenNetworkStateCheck);
    // Checked at 5 s steps: the time since the last check never reaches the interval.
    EXPECT_LT(mgr->curDurationTime, mgr->NetworkStateCheckTime);
}

TEST_F(NetworkWatch, TheCheckIntervalComesFromTheScene) {
    // The frame at 0.25 finds the network lost and opens the watch; with an interval of 2 s the
    // check comes at 2.25. The run lasts 5 s, so a second event at 4.25 would be noticed.
    reachable = [] { return engine::Time::time() >= 0.5f; };
    CreateLaunch({{"NetworkStateCheckTime", 2}});
    Frames(20);
    EXPECT_EQ(g_validTimes, std::vector<float>{2.25f});
}

// ---- the online start-up, one frame after each callback --------------------------------

std::vector<std::string> g_heard;
void OnActived() {
    g_heard.emplace_back(EventEnum::OnRemoteConfigActived);
}

class CloudCallbacks : public LaunchFixture {
  protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        g_heard.clear();
        EventManager::Add(EventEnum::OnRemoteConfigActived, &OnActived);
    }
    void TearDown() override {
        EventManager::Remove(EventEnum::OnRemoteConfigActived, &OnActived);
        LaunchFixture::TearDown();
    }
};

// Follows both hops through checkCallbackState: a callback merely stores a state, and the next
// frame acts on it and puts it back to cfg_StateNone. The second callback exists only after the
// first hop has started the remote configuration.
TEST_F(CloudCallbacks, EachStepRunsOnceOnTheFrameAfterItsCallback) {
    LoadingMgr* mgr = CreateLaunch();
    Frames(3);
    // The launch hands this callback over when it starts the cloud in the first frame; it is
    // called below, so the test must stop here if it is missing.
    ASSERT_TRUE(firebaseDone);
    EXPECT_EQ(Count("initCdnConfig"), 0);

    // The SDK reports success between frames: only the flag changes.
    std::size_t before = calls.size();
    firebaseDone();
    EXPECT_EQ(mgr->checkCallbackState, LoadingMgr::cfg_StateFirebaseReady);
    EXPECT_EQ(calls.size(), before);

    Frames(1);
    // The stored state is handled before the pages tick in the same frame.
    EXPECT_EQ(CallsSince(before),
              (std::vector<std::string>{"initCdnConfig", "initRemoteConfig", "updatePages"}));
    EXPECT_EQ(mgr->checkCallbackState, LoadingMgr::cfg_StateNone);
    ASSERT_TRUE(remoteDone);
    // Idle frames after the state went back to none: if it were left set, both steps would run
    // again on each of them.
    Frames(5);
    EXPECT_EQ(Count("initCdnConfig"), 1);
    EXPECT_EQ(Count("initRemoteConfig"), 1);
    EXPECT_TRUE(g_heard.empty());

    remoteDone();
    EXPECT_EQ(mgr->checkCallbackState, LoadingMgr::cfg_StateRemoteConfigActivated);
    // The event is held back as well; its listeners are called from the frame update and not from
    // inside the SDK's callback.
    EXPECT_TRUE(g_heard.empty());
    Frames(1);
    EXPECT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(mgr->checkCallbackState, LoadingMgr::cfg_StateNone);
    Frames(10);
    EXPECT_EQ(g_heard.size(), 1u);
}

TEST_F(CloudCallbacks, ACallbackDuringTheStartUpCallStillWaitsForTheFrameUpdate) {
    // A cloud SDK that answers at once, inside InitFirebase.
    onInitFirebase = [this] {
        firebaseDone();
        EXPECT_EQ(Count("initCdnConfig"), 0) << "ran inside the SDK callback";
    };
    CreateLaunch();
    // One frame is enough here: the callback arrives during that frame's cloud start, and the
    // stored state is picked up later in the same frame.
    Frames(1);
    EXPECT_EQ(Count("initCdnConfig"), 1);
    EXPECT_EQ(Count("initRemoteConfig"), 1);
}

TEST_F(CloudCallbacks, WithoutSuccessTheLaunchOnlyWatchesAndTicksPages) {
    CreateLaunch();
    Frames(100);
    EXPECT_EQ(Count("initCdnConfig"), 0);
    EXPECT_EQ(Count("initRemoteConfig"), 0);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(Count("updatePages"), 100);
    // Reachability is asked once per frame, whatever the cloud does.
    EXPECT_EQ(reachabilityChecks, 100);
}

TEST_F(CloudCallbacks, ACallbackAfterTheComponentWasDestroyedDoesNothing) {
    LoadingMgr* mgr = CreateLaunch();
    Frames(1);
    engine::Object::Destroy(mgr->gameObject());
    // Lets the destruction take effect before Inst() is asked.
    Frames(1);
    EXPECT_EQ(LoadingMgr::Inst(), nullptr);
    // The callback outlives the component that handed it over, so it has to notice that the
    // component is gone and must not lead to any further start-up step.
    firebaseDone();
    Frames(2);
    EXPECT_EQ(Count("initCdnConfig"), 0);
}

// ---- the level-configuration gate -----------------------------------------------------

class LevelGate : public LaunchFixture {
  protected:
    // The cloud flag and the activated values are static and would otherwise leak into later
    // tests.
    void TearDown() override {
        ZorviFramework::FirebaseUtil::SetInitialized(false);
        ZorviFramework::FirebaseUtil::ClearActivatedValues();
        LaunchFixture::TearDown();
    }
};

TEST_F(LevelGate, OpensOncePerProcessFromTheGateLevelOn) {
    struct Case {
        const char* what;
        const char* remoteGate;       // null: the cloud never started, default 100
        std::vector<int> finishedAt;  // the player's level after each win
        int expectedChecks;
    };
    const Case cases[] = {
        {"level 99 below the default gate", nullptr, {99}, 0},
        {"level 100 at the default gate", nullptr, {100}, 1},
        {"several wins from the gate on", nullptr, {100, 101, 102}, 1},
        {"crossing the gate", nullptr, {98, 99, 100, 101}, 1},
        {"a lower remote gate", "3", {5}, 1},
        {"a higher remote gate", "200", {150, 199}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands in for a new process: it clears hasLevelUpdated, which would otherwise keep every
        // case after the first hit from checking.
        LoadingMgr::ResetForTests();
        calls.clear();
        ZorviFramework::FirebaseUtil::ClearActivatedValues();
        // Without an initialised cloud the gate falls back to 100; with it, the activated
        // "gate_level" text is used, so "3" lets level 5 through and "200" holds back 199.
        ZorviFramework::FirebaseUtil::SetInitialized(c.remoteGate != nullptr);
        if (c.remoteGate != nullptr) {
            ZorviFramework::FirebaseUtil::SetActivatedValue("gate_level", c.remoteGate);
        }
        for (int level : c.finishedAt) {
            playerLevel = level;
            // Static, and called here with no launch component created. For wins at 98, 99, 100
            // and 101 the first two are below the gate, 100 triggers the check, and 101 is stopped
            // by hasLevelUpdated.
            LoadingMgr::CheckIsNeedUpdateLevelConfig();
        }
        EXPECT_EQ(Count("checkIsNeedUpdate"), c.expectedChecks);
        EXPECT_EQ(LoadingMgr::hasLevelUpdated, c.expectedChecks > 0);
    }
}

TEST_F(LevelGate, LoadConfigHandsTheLoadersAnswerToTheCaller) {
    LoadingMgr* mgr = CreateLaunch();
    std::vector<std::pair<bool, std::string>> answers;
    // The fixture's loader answers before LoadConfig returns, so no frame is needed and capturing
    // the local vector by reference is fine.
    mgr->LoadConfig("https://cdn.example/levels/map.json",
                    [&](bool ok, const std::string& text) { answers.emplace_back(ok, text); });
    EXPECT_EQ(Count("loadConfig https://cdn.example/levels/map.json"), 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    EXPECT_EQ(answers[0].second, "text of https://cdn.example/levels/map.json");
}

// ---- settings from the scene -----------------------------------------------------------

using SceneSettings = LaunchFixture;

TEST_F(SceneSettings, ValuesAreReadAndBadOnesAreRefusedWithAnError) {
    struct Case {
        const char* what;
        nlohmann::json fields;
        VerExtensionType version;
        float checkTime;
        const char* bundle;
        // Error lines carrying the launch's log tag. A refused value costs one error and leaves
        // the default in place: Master for the version, 5 s for the interval. Zero is refused like
        // a negative interval, while a missing field is no error.
        int errors;
    };
    const Case cases[] = {
        {"all given",
         {{"VersionType", 1}, {"BundleVersion", "42"}, {"NetworkStateCheckTime", 3}},
         VerExtensionType::Release,
         3.0f,
         "42",
         0},
        {"none given", nlohmann::json::object(), VerExtensionType::Master, 5.0f, "", 0},
        {"version out of range", {{"VersionType", 7}}, VerExtensionType::Master, 5.0f, "", 1},
        {"negative interval",
         {{"NetworkStateCheckTime", -1}},
         VerExtensionType::Master,
         5.0f,
         "",
         1},
        {"zero interval", {{"NetworkStateCheckTime", 0}}, VerExtensionType::Master, 5.0f, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case and before the launch, since the errors are logged while the
        // component is created.
        LogCapture log;
        LoadingMgr* mgr = CreateLaunch(c.fields);
        ASSERT_NE(mgr, nullptr);
        EXPECT_EQ(mgr->VersionType, c.version);
        EXPECT_FLOAT_EQ(mgr->NetworkStateCheckTime, c.checkTime);
        EXPECT_EQ(mgr->BundleVersion, c.bundle);
        EXPECT_EQ(GameDefine::BundleVersion(), c.bundle) << "the screens show the launch's";
        EXPECT_EQ(log.CountContaining(engine::LogType::Error, LoadingMgr::cfg_LogTag), c.errors);
    }
}

TEST_F(SceneSettings, VersionExtensionFollowsTheBuildFlavour) {
    // Version 2 writes ".dev" and 1 writes ".rc", while 0 writes nothing, so the ".before" seeded
    // below is still there afterwards.
    const std::pair<int, const char*> cases[] = {{2, ".dev"}, {1, ".rc"}, {0, ".before"}};
    for (const auto& [version, expected] : cases) {
        SCOPED_TRACE(version);
        GameDefine::VersionExtension = ".before";
        LoadingMgr* mgr = CreateLaunch({{"VersionType", version}});
        EXPECT_EQ(GameDefine::VersionExtension, ".before") << "the launch does not call it";
        mgr->InitVerExtension();
        EXPECT_EQ(GameDefine::VersionExtension, expected);
        EXPECT_TRUE(MainView::VersionLine().ends_with(std::string(" ") + expected))
            << "the screens show the same: " << MainView::VersionLine();
    }
    // A static that outlives the test; cleared so that later tests do not see the last extension.
    GameDefine::VersionExtension.clear();
}

TEST_F(SceneSettings, WithoutALaunchComponentTheScreensShowNoBundleVersion) {
    EXPECT_EQ(GameDefine::BundleVersion(), "");
    LoadingMgr* mgr = CreateLaunch({{"BundleVersion", "3.1"}});
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(GameDefine::BundleVersion(), "3.1");
    // Takes effect at once, so the checks below need no frame. The bundle version goes back to
    // empty because it is taken from the living launch component and not from a kept copy.
    engine::Object::DestroyImmediate(mgr->gameObject());
    EXPECT_EQ(LoadingMgr::Inst(), nullptr);
    EXPECT_EQ(GameDefine::BundleVersion(), "");
}

}  // namespace
