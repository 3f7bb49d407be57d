// The default of the launch's table (LaunchServices): what the launch components call in the
// rest of the game. Tests replace the table with recorders; the runner replaces single entries.

#include <memory>
#include <utility>

#include "app/sound/SoundMgr.h"
#include "app/tables/TableMgr.h"
#include "cheat/CheatController.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/GameLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "launch/LaunchServices.h"
#include "launch/LoadingMgr.h"
#include "levelstore/LocalConfigMgr.h"
#include "levelstore/WaterAssetLoader.h"
#include "sdk/cloud/CloudOptions.h"
#include "services/FBService.h"
#include "services/analytics/Analytics.h"
#include "services/backend/DeviceInfo.h"
#include "services/backend/OvraConfig.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "services/share/Share.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/BackgroundView.h"
#include "ui/pages/GameView.h"

using ZorviFramework::FBService;
using ZorviFramework::FirebaseUtil;

LaunchServices LaunchServices::Defaults(const ServiceSettings& settings) {
    LaunchServices s;
    s.settings = settings;
    s.setDebugLog = [](bool on) { Debuger::EnableLog = on; };
    s.setTargetFrameRate = [](int fps) { engine::Application::SetTargetFrameRate(fps); };
    s.keepScreenOn = [] { engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep); };
    s.initGameLog = [] { ZorviFramework::GameLog::InitGameLog(); };
    s.initCheatLogReporter = [] { CheatController::Instance().InitCheatLogReporter(); };
    s.startSocialService = [] {
        if (FBService* service = FBService::Instance())
            service->StartService();
    };
    s.showBackgroundPage = [] { PageMgr::ShowPage<BackgroundView>(); };
    s.systemLanguage = [] { return engine::Application::systemLanguage(); };
    s.setLanguage = [](LanguageType type) { PlayerGlobalData::Instance().SetLanguage(type); };
    s.initSound = [](engine::Transform* parent) { SoundMgr::Instance().Init(parent); };
    s.initUserData = [] {
        PlayerGlobalData::Instance().InitUserData();
        // Button events name the level being played and its puzzle.
        ZorviFramework::Analytics::SetLevelInfoSource([] {
            const PlayerGlobalData& player = PlayerGlobalData::Instance();
            return ZorviFramework::Analytics::LevelInfo{player.Level(), player.LevelData.puzzle_id};
        });
    };
    s.initLevelStore = [] {
        if (LocalConfigMgr* store = LocalConfigMgr::Instance()) {
            // A first launch does not wait for the copy of the shipped levels to reach the disk:
            // it is written on the storage worker once the first frame is out.
            // The store fetches the level-set files through the launch's own fetch.
            store->SetFetch([](const std::string& url, LocalConfigMgr::FetchCallback done) {
                LaunchServices::Current().loadConfig(url, std::move(done));
            });
            store->InitConfig(/*copyInBackground=*/true);
            engine::Engine* engine = engine::Engine::Current();
            if (engine == nullptr) {
                store->StartCopy();
                return;
            }
            engine->AddAfterFrameCallback([] {
                if (LocalConfigMgr* levels = LocalConfigMgr::Instance()) {
                    levels->StartCopy();
                }
            });
        }
    };
    s.showGamePage = [] { PageMgr::ShowPage<GameView>(); };
    s.loadTables = [] { TableMgr::GetInstance().DoLoadTables(); };
    s.loadMusic = [] { SoundMgr::Instance().DoLoadMusic(); };
    s.initCheatConsole = [] { CheatController::Instance().Initialize(); };
    s.subscribeDynamicLink = [] { Share::SubscribeDynamicLink(); };

    s.initAssetLoader = [] { WaterAssetLoader::Init(); };
    s.initFirebase = [settings](Callback cb) {
        // The online services' addresses reach the backend client and the cloud SDK first.
        // Without a settings file this desktop build talks to no backend at all.
        if (!settings.file.empty())
            ZorviFramework::Ovra::OvraConfig::SetOvraUrl(settings.backendUrl);
        cloud::Configure(
            {settings.cloudDependencyStatus, settings.cloudUrl, settings.remoteConfigUrl});
        FirebaseUtil::InitFirebase(std::move(cb));
    };

    s.isInternetReachable = [] {
        return engine::Application::internetReachability() !=
               engine::NetworkReachability::NotReachable;
    };
    // The built-in "cdn_config" takes the settings' storage prefix and content hosts.
    s.initCdnConfig = [settings] {
        WaterAssetLoader::SetDefaultHosts(settings.storagePrefix, settings.cdnMain,
                                          settings.cdnFallback);
        WaterAssetLoader::InitCDNConfig();
    };
    s.initRemoteConfig = [](Callback cb) { FirebaseUtil::InitRemoteConfig(std::move(cb)); };
    s.updatePages = [](float deltaTime) { PageMgr::Update(deltaTime); };
    s.loadConfig = &LocalConfigMgr::FetchFromCdn;
    s.playerLevel = [] { return PlayerGlobalData::Instance().Level(); };
    s.gateLevel = [] {
        return ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey,
                                                ConfigManager::GateLevelValue);
    };
    s.checkIsNeedUpdate = [] {
        if (LocalConfigMgr* store = LocalConfigMgr::Instance()) {
            store->CheckIsNeedUpdate();
        }
    };
    return s;
}
