#include "app/launch/GameStartup.h"

#include <string>
#include <vector>

#include "app/launch/LaunchComponents.h"
#include "app/launch/LoadingMgr.h"
#include "app/launch/SceneLoader.h"
#include "core/CoreComponents.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/backend/headless/ScriptRegistry.h"
#include "engine/platform/Application.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/host/PuzzleHost.h"
#include "services/ad/AdRunnerHooks.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/pages/PageComponents.h"

namespace {

// What the runner has heard on the event bus since it started listening.
struct Heard {
    int networkValid = 0;
    int remoteConfigActived = 0;
};

Heard& HeardEvents() {
    static Heard heard;
    return heard;
}

void OnNetworkStateValidHeard() {
    ++HeardEvents().networkValid;
}

void OnRemoteConfigActivedHeard() {
    ++HeardEvents().remoteConfigActived;
}

}  // namespace

void GameStartup::RegisterGameComponents() {
    RegisterCoreComponents();
    RegisterUIFrameworkComponents();
    RegisterPuzzleComponents();
    RegisterPageComponents();
    RegisterLaunchComponents();
}

bool GameStartup::LoadFirstScene(engine::ScriptRegistry* registry) {
    RegisterGameComponents();
    // Registered first, so that the runner hears every publication.
    if (registry != nullptr) {
        RegisterRunner(*registry);
    }
    return SceneLoader::LoadScene(cfg_FirstScene);
}

void GameStartup::RegisterRunner(engine::ScriptRegistry& registry) {
    using Json = engine::ScriptRegistry::Json;
    // The puzzle's commands and state keys find the game screen's level controller.
    PuzzleHost::RegisterRunner(registry);
    AdRunnerHooks::Register(registry);
    static bool listening = false;
    if (!listening) {
        listening = true;
        EventManager::Add(EventEnum::OnNetworkStateValid, &OnNetworkStateValidHeard);
        EventManager::Add(EventEnum::OnRemoteConfigActived, &OnRemoteConfigActivedHeard);
    }
    registry.AddState("launch", []() -> Json {
        Json j;
        j["scene"] = SceneLoader::ActiveSceneName();
        const LoadingMgr* mgr = LoadingMgr::Inst();
        j["steps"] = mgr != nullptr ? Json(mgr->launchSteps()) : Json::array();
        j["isOpenNetworkStateCheck"] = mgr != nullptr && mgr->isOpenNetworkStateCheck;
        j["curDurationTime"] = mgr != nullptr ? mgr->curDurationTime : 0.0f;
        j["checkCallbackState"] = mgr != nullptr ? mgr->checkCallbackState : 0;
        j["hasLevelUpdated"] = LoadingMgr::hasLevelUpdated;
        j["networkValid"] = HeardEvents().networkValid;
        j["remoteConfigActived"] = HeardEvents().remoteConfigActived;
        return j;
    });
    registry.AddCommand(
        "network", "network on|off", [](const std::vector<std::string>& args, std::string& error) {
            if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
                error = "network needs on or off";
                return false;
            }
            const bool reachable = args[0] == "on";
            // The engine's facts follow (as with --offline), and the launch's own check is
            // pinned to the answer, so that "on" holds on a machine without a network too.
            engine::ApplicationConfig config = engine::Application::config();
            config.offline = !reachable;
            config.reachable = reachable;
            engine::Application::Configure(config);
            LaunchServices::Current().isInternetReachable = [reachable] { return reachable; };
            return true;
        });
}
