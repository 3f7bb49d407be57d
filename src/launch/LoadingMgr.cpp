/*
 * Drives start-up through the LaunchServices table and records its progress in launchSteps_. The
 * cloud callbacks do no work themselves: they store a state in checkCallbackState, and Update acts
 * on it, first to set up the CDN and remote configuration, then to tell listeners that the
 * configuration is active. Update also watches for a lost network and announces its return as an
 * event. The level-update check stands apart: it is static, is reached through the event bus, and
 * is guarded by a flag that all instances share.
 */
#include "launch/LoadingMgr.h"

#include <cmath>
#include <utility>

#include "app/http/HttpTool.h"
#include "app/resources/PoolHelper.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/GameDefine.h"
#include "diagnostics/Debuger.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"

LoadingMgr* LoadingMgr::Inst() {
    return s_inst.get();
}

// VersionType and NetworkStateCheckTime are read into locals and checked first, so a bad value is
// logged and does not reach the field.
void LoadingMgr::Deserialize(engine::FieldReader& reader) {
    reader.ReadOptional("isDebug", isDebug);
    reader.ReadOptional("BundleVersion", BundleVersion);

    int version = static_cast<int>(VersionType);
    if (reader.ReadOptional("VersionType", version)) {
        // The range is checked before the cast, so a number such as 3 does not become an enum
        // value that the switch in InitVerExtension has no case for.
        if (version >= static_cast<int>(VerExtensionType::Master) &&
            version <= static_cast<int>(VerExtensionType::Other)) {
            VersionType = static_cast<VerExtensionType>(version);
        } else {
            Debuger::LogError(cfg_LogTag, "VersionType " + std::to_string(version) +
                                              " is not 0 (Master), 1 (Release) or 2 (Other); "
                                              "Master is used");
        }
    }

    float checkTime = NetworkStateCheckTime;
    if (reader.ReadOptional("NetworkStateCheckTime", checkTime)) {
        // A check interval that is not a positive number would check every frame (or never,
        // for NaN); the default is kept instead.
        if (std::isfinite(checkTime) && checkTime > 0) {
            NetworkStateCheckTime = checkTime;
        } else {
            Debuger::LogError(cfg_LogTag, "NetworkStateCheckTime " + std::to_string(checkTime) +
                                              " is not a positive number of seconds; " +
                                              std::to_string(cfg_DefaultNetworkStateCheckTime) +
                                              " is used");
        }
    }
}

// ---- phase 1 ---------------------------------------------------------------------------

void LoadingMgr::Awake() {
    // The instance pool's helper lives on the launch object, made when it is first needed.
    PoolHelper::SetHost(gameObject());
    GameLaunchInitPreFirebase();
}

// Called after a service call has returned in the launch phases, so when start-up stops early the
// last entry names the last call that came back.
void LoadingMgr::Step(const std::string& name) {
    launchSteps_.push_back(name);
    Debuger::Log(cfg_LogTag, name);
}

void LoadingMgr::GameLaunchInitPreFirebase() {
    LaunchServices& s = LaunchServices::Current();
    // Set ahead of the service calls, so code they run can already reach this component through
    // Inst().
    s_inst = this;
    // The screens show this launch's bundle version; the HTTP tool lives on its object.
    GameDefine::SetBundleVersion(this, BundleVersion);
    Tools::HttpTool::SetHost(gameObject());
    // Comes before the first Step, because Step logs through Debuger and this call decides whether
    // those lines are shown.
    s.setDebugLog(isDebug);
    Step("Inst");
    Step("Debuger.EnableLog");
    s.setTargetFrameRate(cfg_TargetFrameRate);
    Step("Application.targetFrameRate");
    s.keepScreenOn();
    Step("Screen.sleepTimeout");
    s.initGameLog();
    Step("GameLog.InitGameLog");
    s.initCheatLogReporter();
    Step("CheatController.InitCheatLogReporter");
    s.startSocialService();
    Step("FBService.StartService");
    s.showBackgroundPage();
    Step("PageMgr.ShowPage<BackgroundView>");
    InitGameLanguage();
    s.initSound(transform());
    Step("SoundMgr.Init");
    s.initUserData();
    Step("PlayerGlobalData.InitUserData");
    s.initLevelStore();
    Step("LocalConfigMgr.InitConfig");
    s.showGamePage();
    Step("PageMgr.ShowPage<GameView>");
    s.loadTables();
    Step("TableMgr.DoLoadTables");
    s.loadMusic();
    Step("SoundMgr.DoLoadMusic");
    s.initCheatConsole();
    Step("CheatController.Initialize");
    s.subscribeDynamicLink();
    Step("Share.OnDynamicLink");
}

LanguageType LoadingMgr::ToLanguageType(engine::SystemLanguage language) {
    using engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::French:
            return LanguageType::French;
        case SystemLanguage::German:
            return LanguageType::German;
        case SystemLanguage::Italian:
            return LanguageType::Italian;
        case SystemLanguage::Japanese:
            return LanguageType::Japanese;
        case SystemLanguage::Korean:
            return LanguageType::Korean;
        case SystemLanguage::Portuguese:
            return LanguageType::Portuguese;
        case SystemLanguage::Russian:
            return LanguageType::Russian;
        case SystemLanguage::Spanish:
            return LanguageType::Spanish;
        // English has no case of its own; it arrives here together with the languages the game
        // does not offer.
        default:
            return LanguageType::English;
    }
}

// Runs before initUserData, loadTables and showGamePage, so a language is already set when those
// steps begin.
void LoadingMgr::InitGameLanguage() {
    LaunchServices& s = LaunchServices::Current();
    const LanguageType language = ToLanguageType(s.systemLanguage());
    s.setLanguage(language);
    Step("InitGameLanguage " + LanguageTypeName(language));
}

// ---- phase 2 ---------------------------------------------------------------------------

void LoadingMgr::Start() {
    LaunchServices& s = LaunchServices::Current();
    s.initAssetLoader();
    Step("WaterAssetLoader.Init");
    // The callback only raises a flag; the next frame update goes on from there.
    engine::Handle<LoadingMgr> self(this);
    // The handle gives null if the component was destroyed before the callback arrived, and the
    // flag is then left alone.
    s.initFirebase([self] {
        if (LoadingMgr* mgr = self.get()) {
            mgr->checkCallbackState = cfg_StateFirebaseReady;
        }
    });
    // Records that the cloud start-up was requested, not that it succeeded; success shows later as
    // the "WaterAssetLoader.InitCDNConfig" step.
    Step("FirebaseUtil.InitFirebase");
}

// ---- phase 3 ---------------------------------------------------------------------------

void LoadingMgr::Update() {
    CheckNetworkState();
    CheckCallbackUpdate();
    LaunchServices::Current().updatePages(engine::Time::deltaTime());
}

// Works in two modes. While the network is up, reachability is asked on every frame. After a loss
// it is asked only once per NetworkStateCheckTime, until it is back and the event is sent.
void LoadingMgr::CheckNetworkState() {
    LaunchServices& s = LaunchServices::Current();
    if (!isOpenNetworkStateCheck) {
        if (!s.isInternetReachable()) {
            isOpenNetworkStateCheck = true;
            Debuger::LogWarning(cfg_LogTag, "network lost, watching it");
        }
        return;
    }
    // With an interval of 5 and frames of 0.5 seconds, the tenth watching frame brings the sum to
    // 5.0 and asks again. The frame that noticed the loss adds nothing.
    curDurationTime += engine::Time::deltaTime();
    if (curDurationTime < NetworkStateCheckTime) {
        return;
    }
    if (s.isInternetReachable()) {
        isOpenNetworkStateCheck = false;
        Debuger::Log(cfg_LogTag, EventEnum::OnNetworkStateValid);
        EventManager::Trigger(EventEnum::OnNetworkStateValid);
    }
    // Reset after each check, whatever its result: a network still down waits a full interval
    // again, and the next loss also starts from zero.
    curDurationTime = 0;
}

void LoadingMgr::CheckCallbackUpdate() {
    switch (checkCallbackState) {
        case cfg_StateFirebaseReady:
            // Cleared before the step runs, not after it: GameLaunchInitAfterFirebase may get its
            // remote-config callback immediately, and clearing afterwards would wipe out the new
            // state and stall the launch.
            checkCallbackState = cfg_StateNone;
            GameLaunchInitAfterFirebase();
            break;
        case cfg_StateRemoteConfigActivated:
            checkCallbackState = cfg_StateNone;
            OnInitRemoteSuccessed();
            break;
        default:
            break;
    }
}

void LoadingMgr::GameLaunchInitAfterFirebase() {
    LaunchServices& s = LaunchServices::Current();
    s.initCdnConfig();
    Step("WaterAssetLoader.InitCDNConfig");
    engine::Handle<LoadingMgr> self(this);
    // Even if this callback comes during the call, the event waits for the next frame, because
    // CheckCallbackUpdate has already chosen its branch for this one.
    s.initRemoteConfig([self] {
        if (LoadingMgr* mgr = self.get()) {
            mgr->checkCallbackState = cfg_StateRemoteConfigActivated;
        }
    });
    Step("FirebaseUtil.InitRemoteConfig");
}

void LoadingMgr::OnInitRemoteSuccessed() {
    // Recorded before the event is sent, so any steps that listeners cause are listed after it.
    Step(EventEnum::OnRemoteConfigActived);
    EventManager::Trigger(EventEnum::OnRemoteConfigActived);
}

// ---- services --------------------------------------------------------------------------

void LoadingMgr::LoadConfig(const std::string& url, LaunchServices::ConfigCallback callback) {
    LaunchServices::Current().loadConfig(url, std::move(callback));
}

void LoadingMgr::CheckIsNeedUpdateLevelConfig() {
    LaunchServices& s = LaunchServices::Current();
    const int level = s.playerLevel();
    const int gate = s.gateLevel();
    // A level below the gate returns without setting the flag, so a later win asks again. With a
    // gate of 100, level 99 stops here and level 100 goes on.
    if (level < gate) {
        return;
    }
    if (hasLevelUpdated) {
        return;
    }
    // Set before the check is started, so a request that comes in while checkIsNeedUpdate runs is
    // turned away as well.
    hasLevelUpdated = true;
    Debuger::Log(cfg_LogTag, "level " + std::to_string(level) + " reached the gate level " +
                                 std::to_string(gate) + ": LocalConfigMgr.CheckIsNeedUpdate");
    s.checkIsNeedUpdate();
}

void LoadingMgr::InitVerExtension() {
    switch (VersionType) {
        case VerExtensionType::Other:
            GameDefine::VersionExtension = ".dev";
            break;
        case VerExtensionType::Release:
            GameDefine::VersionExtension = ".rc";
            break;
        case VerExtensionType::Master:
            break;
    }
}

void LoadingMgr::OnDestroy() {
    // Clears the handle only if it still points here; a newer launch component that has taken over
    // in its Awake stays reachable through Inst().
    if (s_inst.get() == this) {
        s_inst = engine::Handle<LoadingMgr>();
    }
}

// Resets only the shared flag; the live instance and its recorded steps stay as they are.
void LoadingMgr::ResetForTests() {
    hasLevelUpdated = false;
}
