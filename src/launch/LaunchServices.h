#pragma once
// Every call the launch components (LoadingMgr, ZorviFramework::GameLaunch) make into the rest
// of the game, in one replaceable table. The defaults (launch/ServiceWiring.cpp) go to the
// real parts; tests install recorders to see the order of the calls and to play the cloud
// SDK's callbacks, and the runner's hooks replace single entries.

#include <functional>
#include <string>
#include <utility>

#include "engine/platform/Application.h"
#include "services/ServiceSettings.h"
#include "storage/LanguageType.h"

namespace engine {
class Transform;
}

struct LaunchServices {
    using Callback = std::function<void()>;
    using ConfigCallback = std::function<void(bool success, const std::string& text)>;

    // ---- when the launch component is created -----------------------------------------
    std::function<void(bool)> setDebugLog;                   // Debuger.EnableLog
    std::function<void(int)> setTargetFrameRate;             // Application.targetFrameRate
    Callback keepScreenOn;                                   // Screen.sleepTimeout = NeverSleep
    Callback initGameLog;                                    // GameLog.InitGameLog
    Callback initCheatLogReporter;                           // CheatController.InitCheatLogReporter
    Callback startSocialService;                             // FBService.StartService
    Callback showBackgroundPage;                             // PageMgr.ShowPage<BackgroundView>
    std::function<engine::SystemLanguage()> systemLanguage;  // Application.systemLanguage
    std::function<void(LanguageType)> setLanguage;           // PlayerGlobalData.SetLanguage
    std::function<void(engine::Transform*)> initSound;       // SoundMgr.Init
    Callback initUserData;                                   // PlayerGlobalData.InitUserData
    Callback initLevelStore;                                 // LocalConfigMgr.InitConfig
    Callback showGamePage;                                   // PageMgr.ShowPage<GameView>
    Callback loadTables;                                     // TableMgr.DoLoadTables
    Callback loadMusic;                                      // SoundMgr.DoLoadMusic
    Callback initCheatConsole;                               // CheatController.Initialize
    Callback subscribeDynamicLink;  // Share.OnDynamicLink to the deep-link event

    // ---- just before the first frame ---------------------------------------------------
    Callback initAssetLoader;                    // WaterAssetLoader.Init
    std::function<void(Callback)> initFirebase;  // FirebaseUtil.InitFirebase

    // ---- every frame and later ---------------------------------------------------------
    std::function<bool()> isInternetReachable;       // Application.internetReachability
    Callback initCdnConfig;                          // WaterAssetLoader.InitCDNConfig
    std::function<void(Callback)> initRemoteConfig;  // FirebaseUtil.InitRemoteConfig
    std::function<void(float)> updatePages;          // PageMgr.Update
    // WaterAssetLoader.LoadConfig (no progress report).
    std::function<void(const std::string& url, ConfigCallback)> loadConfig;
    std::function<int()> playerLevel;  // PlayerGlobalData.Level
    std::function<int()> gateLevel;    // remote "gate_level", default 100
    Callback checkIsNeedUpdate;        // LocalConfigMgr.CheckIsNeedUpdate

    // Where the online services live (the settings file, or the build settings). The default
    // table's calls use these; later online parts read them here.
    ServiceSettings settings;

    // The table of this build for these service addresses (launch/ServiceWiring.cpp).
    static LaunchServices Defaults(const ServiceSettings& settings = ServiceSettings());

    // The table in use: the defaults until Install replaces it.
    static LaunchServices& Current() {
        static LaunchServices current = Defaults();
        return current;
    }
    static void Install(LaunchServices services) { Current() = std::move(services); }
};
