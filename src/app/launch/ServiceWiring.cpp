#include "app/launch/LaunchServices.h"

#include <utility>

#include "app/sound/SoundMgr.h"
#include "app/tables/TableMgr.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/GameLog.h"
#include "diagnostics/cheat/CheatController.h"
#include "levels/LocalConfigMgr.h"
#include "services/pending/PendingServices.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/BackgroundView.h"
#include "ui/pages/GameView.h"

LaunchServices LaunchServices::Defaults(const ServiceSettings& settings) {
    LaunchServices s;
    s.settings = settings;
    s.setDebugLog = [](bool on) { Debuger::EnableLog = on; };
    s.setTargetFrameRate = [](int fps) { engine::Application::SetTargetFrameRate(fps); };
    s.keepScreenOn = [] { engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep); };
    s.initGameLog = [] { ZorviFramework::GameLog::InitGameLog(); };
    s.initCheatLogReporter = [] { ::CheatController::Instance().InitCheatLogReporter(); };
    s.startSocialService = [] { pending::FBService::StartService(); };
    s.showBackgroundPage = [] { PageMgr::ShowPage<BackgroundView>(); };
    s.systemLanguage = [] { return engine::Application::systemLanguage(); };
    s.setLanguage = [](LanguageType type) { PlayerGlobalData::Instance().SetLanguage(type); };
    s.initSound = [](engine::Transform* parent) { SoundMgr::Instance().Init(parent); };
    s.initUserData = [] { PlayerGlobalData::Instance().InitUserData(); };
    s.initLevelStore = [] {
        if (LocalConfigMgr* store = LocalConfigMgr::Instance()) {
            store->InitConfig();
        }
    };
    s.showGamePage = [] { PageMgr::ShowPage<GameView>(); };
    s.loadTables = [] { TableMgr::GetInstance().DoLoadTables(); };
    s.loadMusic = [] { SoundMgr::Instance().DoLoadMusic(); };
    s.initCheatConsole = [] { ::CheatController::Instance().Initialize(); };
    s.subscribeDynamicLink = [] { pending::Share::SubscribeDynamicLink(); };

    s.initAssetLoader = [] { pending::WaterAssetLoader::Init(); };
    s.initFirebase = [](Callback cb) { pending::FirebaseUtil::InitFirebase(std::move(cb)); };

    s.isInternetReachable = [] {
        return engine::Application::internetReachability() !=
               engine::NetworkReachability::NotReachable;
    };
    s.initCdnConfig = [] { pending::WaterAssetLoader::InitCDNConfig(); };
    s.initRemoteConfig = [](Callback cb) {
        pending::FirebaseUtil::InitRemoteConfig(std::move(cb));
    };
    s.updatePages = [](float deltaTime) { PageMgr::Update(deltaTime); };
    s.loadConfig = [](const std::string& url, ConfigCallback cb) {
        pending::WaterAssetLoader::LoadConfig(url, std::move(cb));
    };
    s.playerLevel = [] { return PlayerGlobalData::Instance().Level(); };
    s.gateLevel = [] {
        return ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey,
                                                ConfigManager::GateLevelValue);
    };
    s.checkIsNeedUpdate = [] { pending::LocalConfigUpdate::CheckIsNeedUpdate(); };
    return s;
}
