// The default of every service table of the game, in one place: what the launch
// (LaunchServices), the level controller (PuzzleServices), the screens (ScreenServices) and the
// player's record (PlayerGlobalData::Services) call in the rest of the game. An entry whose
// part is not finished yet calls that part's marked stand-in under its final name, so
// finishing it changes neither this file nor the callers.

#include <memory>
#include <utility>

#include "app/launch/GameDefine.h"
#include "app/launch/LaunchServices.h"
#include "app/launch/LoadingMgr.h"
#include "app/sound/SoundMgr.h"
#include "app/sound/VibrationController.h"
#include "app/tables/TableMgr.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/GameLog.h"
#include "diagnostics/cheat/CheatController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "levels/LocalConfigMgr.h"
#include "levels/WaterAssetLoader.h"
#include "puzzle/PuzzleServices.h"
#include "sdk/cloud/CloudOptions.h"
#include "sdk/localization/LocalizationManager.h"
#include "services/FBService.h"
#include "services/analytics/Analytics.h"
#include "services/backend/DeviceInfo.h"
#include "services/backend/OvraConfig.h"
#include "services/native/PlatformUtil.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "services/share/Share.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/BackgroundView.h"
#include "ui/pages/CommentManager.h"
#include "ui/pages/GameView.h"
#include "ui/pages/ResultView.h"
#include "ui/pages/ScreenServices.h"

using ZorviFramework::FBService;
using ZorviFramework::FirebaseUtil;

// Builds the table without starting anything: each entry looks its target up when it is called, so
// the table can be made before the singletons exist. Only initFirebase and initCdnConfig need the
// settings later, and they capture their own copy, so they stay valid after the caller's object is
// gone.
LaunchServices LaunchServices::Defaults(const ServiceSettings& settings) {
    LaunchServices s;
    s.settings = settings;
    s.setDebugLog = [](bool on) { Debuger::EnableLog = on; };
    s.setTargetFrameRate = [](int fps) { engine::Application::SetTargetFrameRate(fps); };
    s.keepScreenOn = [] { engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep); };
    s.initGameLog = [] { ZorviFramework::GameLog::InitGameLog(); };
    s.initCheatLogReporter = [] { CheatController::Instance().InitCheatLogReporter(); };
    s.startSocialService = [] {
        // Without an FBService instance the step is skipped silently and the launch goes on.
        if (FBService* service = FBService::Instance())
            service->StartService();
    };
    s.showBackgroundPage = [] { PageMgr::ShowPage<BackgroundView>(); };
    s.systemLanguage = [] { return engine::Application::systemLanguage(); };
    s.setLanguage = [](LanguageType type) { PlayerGlobalData::Instance().SetLanguage(type); };
    s.initSound = [](engine::Transform* parent) { SoundMgr::Instance().Init(parent); };
    s.initUserData = [] {
        // The record is initialised before Analytics is given a way to read it.
        PlayerGlobalData::Instance().InitUserData();
        // Button events name the level being played and its puzzle.
        ZorviFramework::Analytics::SetLevelInfoSource([] {
            // Read again on each request rather than captured once, so an event names the level
            // the player is on at that moment, not the one at launch.
            const PlayerGlobalData& player = PlayerGlobalData::Instance();
            return ZorviFramework::Analytics::LevelInfo{player.Level(), player.LevelData.puzzle_id};
        });
    };
    s.initLevelStore = [] {
        // With no store the whole step does nothing, the copy included.
        if (LocalConfigMgr* store = LocalConfigMgr::Instance()) {
            // A first launch does not wait for the copy of the shipped levels to reach the disk:
            // it is written on the storage worker once the first frame is out.
            store->InitConfig(/*copyInBackground=*/true);
            engine::Engine* engine = engine::Engine::Current();
            // Without a running engine there is no frame to wait for, so the copy that InitConfig
            // left pending is started at once.
            if (engine == nullptr) {
                store->StartCopy();
                return;
            }
            // The callback runs later, so it asks for the store again instead of keeping the
            // pointer from above, which may no longer be valid by then.
            engine->AddAfterFrameCallback([] {
                if (LocalConfigMgr* levels = LocalConfigMgr::Instance()) {
                    levels->StartCopy();
                }
            });
        }
    };
    s.showGamePage = [] { PageMgr::ShowPage<GameView>(); };
    s.loadTables = [] { TableMgr::GetInstance().DoLoadTables(); };
    // Has to run after loadTables: the clips are listed in the "sound" table, and with no rows
    // there DoLoadMusic loads nothing.
    s.loadMusic = [] { SoundMgr::Instance().DoLoadMusic(); };
    s.initCheatConsole = [] { CheatController::Instance().Initialize(); };
    s.subscribeDynamicLink = [] { Share::SubscribeDynamicLink(); };

    s.initAssetLoader = [] { WaterAssetLoader::Init(); };
    s.initFirebase = [settings](Callback cb) {
        // The online services' addresses reach the backend client and the cloud SDK first.
        // Without a settings file this desktop build talks to no backend at all.
        if (!settings.file.empty())
            ZorviFramework::Ovra::OvraConfig::SetOvraUrl(settings.backendUrl);
        // Runs with or without a settings file, unlike the backend address above. It has to
        // precede InitFirebase, which would otherwise start before the cloud SDK has its
        // addresses.
        cloud::Configure(
            {settings.cloudDependencyStatus, settings.cloudUrl, settings.remoteConfigUrl});
        FirebaseUtil::InitFirebase(std::move(cb));
    };

    // Each answer other than NotReachable counts as online, whatever the kind of connection.
    s.isInternetReachable = [] {
        return engine::Application::internetReachability() !=
               engine::NetworkReachability::NotReachable;
    };
    // The built-in "cdn_config" takes the settings' storage prefix and content hosts.
    s.initCdnConfig = [settings] {
        // The hosts go in before InitCDNConfig so that the built-in defaults are already in place
        // when it runs.
        WaterAssetLoader::SetDefaultHosts(settings.storagePrefix, settings.cdnMain,
                                          settings.cdnFallback);
        WaterAssetLoader::InitCDNConfig();
    };
    s.initRemoteConfig = [](Callback cb) { FirebaseUtil::InitRemoteConfig(std::move(cb)); };
    s.updatePages = [](float deltaTime) { PageMgr::Update(deltaTime); };
    // Folds the loader's two handlers into one callback with a success flag: a loaded file arrives
    // as (true, text), a failed one as (false, error message). The string therefore means nothing
    // until the flag has been checked.
    s.loadConfig = [](const std::string& url, ConfigCallback cb) {
        // Both handlers need the same callback, but it can be moved only once, so they share
        // ownership of it. It lives until the loader has dropped both handlers, however long the
        // load takes.
        auto shared = std::make_shared<ConfigCallback>(std::move(cb));
        WaterAssetLoader::LoadConfig(
            url,
            [shared](const std::string& text) {
                // An empty callback is allowed; the result is then dropped instead of calling an
                // empty function.
                if (*shared) {
                    (*shared)(true, text);
                }
            },
            [shared](const std::string& error) {
                if (*shared) {
                    (*shared)(false, error);
                }
            });
    };
    s.playerLevel = [] { return PlayerGlobalData::Instance().Level(); };
    // The result is not kept here: each call asks ConfigManager again, so a caller that needs one
    // steady value must hold on to it.
    s.gateLevel = [] {
        return ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey,
                                                ConfigManager::GateLevelValue);
    };
    // Does nothing when there is no level store.
    s.checkIsNeedUpdate = [] {
        if (LocalConfigMgr* store = LocalConfigMgr::Instance()) {
            store->CheckIsNeedUpdate();
        }
    };
    // The table is a plain value, so replacing an entry in one copy leaves other copies as they
    // were.
    return s;
}

// Gives the level controller its way to ads, pages and translated text. As in the launch table,
// targets are looked up on each call, so nothing here holds a pointer to a page or manager.
PuzzleServices PuzzleServices::Defaults() {
    PuzzleServices s;
    s.showInsertAd = [](const std::string& category) { ConfigManager::ShowInsertAd(category); };
    s.showResultView = [] { PageMgr::ShowPage<ResultView>(); };
    // Without a CommentManager the request is dropped and the caller is not told.
    s.goToComment = [] {
        if (CommentManager* comments = CommentManager::Instance())
            comments->GoToComment();
    };
    // Goes through LoadingMgr, whereas the launch table's checkIsNeedUpdate asks the level store
    // directly.
    s.checkIsNeedUpdateLevelConfig = [] { LoadingMgr::CheckIsNeedUpdateLevelConfig(); };
    // Translates at the moment of the call, so the hint uses the language current then; a label
    // already on show is not refreshed by a later language change unless this is called again. A
    // null label is ignored.
    s.showHintText = [](engine::Text* label, const std::string& textId) {
        if (label == nullptr)
            return;
        label->SetText(localization::LocalizationManager::Instance().GetTranslation(textId));
        // Activated only after the text is set, so the label never appears with its previous hint.
        label->gameObject()->SetActive(true);
    };
    // Only hides the label. Its text stays in place until the next showHintText overwrites it.
    s.hideHintText = [](engine::Text* label) {
        if (label != nullptr)
            label->gameObject()->SetActive(false);
    };
    return s;
}

// Supplies the screens with build, device and version facts, and with the banner and cheat
// controls. The values are fetched on each call, not stored when the table is built.
ScreenServices ScreenServices::Defaults() {
    ScreenServices s;
    s.showBannerAd = [] { ConfigManager::ShowBannerAd(); };
    s.isDebugBuild = [] { return ZorviFramework::PlatformUtil::IsDebug(); };
    s.backendUserId = [] { return ZorviFramework::Ovra::OvraConfig::OVRA_UID(); };
    s.backendDeviceId = [] { return ZorviFramework::Ovra::OvraConfig::Process().OVRA_DEVICE_ID; };
    s.country = [] { return DeviceInfo::GetCountry(); };
    s.bundleVersion = [] {
        const LoadingMgr* launch = LoadingMgr::Inst();
        // The version belongs to the launch component, so without one the answer is an empty
        // string; callers must be ready to show or send that.
        return launch != nullptr ? launch->BundleVersion : std::string();
    };
    s.versionExtension = [] { return std::string(GameDefine::VersionExtension); };
    // Makes the same call as the launch table's initCheatConsole, so a change to Initialize
    // affects both paths.
    s.initializeCheatConsole = [] { CheatController::Instance().Initialize(); };
    s.showOpenCheatBtn = [](bool isShow) { CheatController::Instance().ShowOpenCheatBtn(isShow); };
    return s;
}

// Carries the player's settings out to sound, localization, pages and vibration, so that the
// record itself needs no direct call to them.
PlayerGlobalData::Services PlayerGlobalData::DefaultServices() {
    Services services;
    // The change is a fade over half a second, so the sources do not have the new volume yet when
    // this returns.
    services.setEffectVolume = [](float volume) { SoundMgr::GetInstance().SetVoice(volume); };
    // No background music plays in this game, so the music volume goes to no particular clip.
    services.setMusicVolume = [](float volume) {
        SoundMgr::GetInstance().SetBgVoice(volume, AudioType::None);
    };
    // Changes the language only; pages already open are handled by the separate resetPagesLanguage
    // entry. Call this one first, or the pages would refill their captions from the old language.
    services.setLanguageName = [](const std::string& name) {
        localization::LocalizationManager::Instance().SetCurrentLanguage(name);
    };
    services.resetPagesLanguage = [] { PageMgr::ResetLanguage(); };
    services.vibrateMediumImpact = [] {
        VibrationController::Instance().Vibration(haptics::HapticTypes::MediumImpact);
    };
    return services;
}
