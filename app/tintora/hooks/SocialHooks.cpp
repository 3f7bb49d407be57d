/*
 * Lets the headless runner read the social service's state, cover or uncover the game through the
 * SDK, and start the service again.
 */
#include "hooks/SocialHooks.h"

#include "engine/core/Time.h"
#include "sdk/social/SocialSdk.h"
#include "services/FBService.h"

namespace hooks {

using ZorviFramework::FBService;

Json SocialState() {
    // Existence is checked first, so that reading the state does not ask for an instance that is
    // not there; clock_stopped is then false.
    const FBService* service = FBService::InstanceExists() ? FBService::Instance() : nullptr;
    return Json{{"initialized", social::SocialSdk::Instance().IsInitialized()},
                {"clock_stopped", service != nullptr && service->isClockStopped()},
                {"time_scale", engine::Time::timeScale()}};
}

bool SocialCover(const Args& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "hide" && args[0] != "show")) {
        error = "usage: social_cover hide|show";
        return false;
    }
    // "show" passes true and "hide" false; the argument check above has ruled out other words.
    if (!social::SocialSdk::Instance().Cover(args[0] == "show")) {
        error = "social_cover: the social SDK has no cover callback (not started)";
        return false;
    }
    return true;
}

bool SocialStart(const Args& args, std::string& error) {
    if (!args.empty()) {
        error = "usage: social_start";
        return false;
    }
    FBService* service = FBService::Instance();
    if (service == nullptr) {
        error = "social_start: no social service";
        return false;
    }
    // Success means only that the start was requested; "initialized" in SocialState tells whether
    // the SDK is up.
    service->StartService();
    return true;
}

}  // namespace hooks
