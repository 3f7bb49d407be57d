#include "hooks/LaunchHooks.h"

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/platform/Application.h"
#include "launch/LaunchServices.h"
#include "launch/LoadingMgr.h"
#include "launch/SceneLoader.h"

namespace hooks {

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

void ListenToLaunchEvents() {
    static bool listening = false;
    if (!listening) {
        listening = true;
        EventManager::Add(EventEnum::OnNetworkStateValid, &OnNetworkStateValidHeard);
        EventManager::Add(EventEnum::OnRemoteConfigActived, &OnRemoteConfigActivedHeard);
    }
}

Json LaunchState() {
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
}

bool Network(const Args& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        error = "network needs on or off";
        return false;
    }
    const bool reachable = args[0] == "on";
    // The engine's facts follow (as with --offline) and are pinned, as is the launch's own
    // check, so that "on" holds on a machine without a network too.
    engine::ApplicationConfig config = engine::Application::config();
    config.offline = !reachable;
    config.reachable = reachable;
    engine::Application::Configure(config);
    LaunchServices::Current().isInternetReachable = [reachable] { return reachable; };
    return true;
}

}  // namespace hooks
