/*
 * Reports the state of the cloud and backend services to the runner, and lets a script deliver a
 * push message or let real time pass between frames. The two member functions build fresh JSON
 * objects from static getters. Push and WaitOnline check their arguments before they act; on
 * failure they put the reason in error and return false. Push also depends on the game having
 * registered its message handlers earlier in the run.
 */
#include "hooks/CloudHooks.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "sdk/cloud/CloudMessaging.h"
#include "services/backend/OvraConfig.h"
#include "services/remoteconfig/FirebaseUtil.h"

namespace hooks {

engine::ScriptRegistry::Json CloudMember() {
    using ZorviFramework::FirebaseUtil;
    engine::ScriptRegistry::Json cloud;
    // The status is asked for only once the check has run, so an unchecked service cannot be
    // mistaken for one with a real status.
    cloud["dependencyStatus"] = FirebaseUtil::IsDependencyChecked()
                                    ? cloud::DependencyStatusName(FirebaseUtil::DependencyStatus())
                                    : "none";
    cloud["available"] = FirebaseUtil::IsFirebaseInitialized();
    cloud["signedIn"] = FirebaseUtil::CurrentUser().has_value();
    cloud["pushRegistered"] = FirebaseUtil::IsMessageInitialized();
    cloud["remoteConfigActivated"] = FirebaseUtil::IsFetchRemoteConfigSuccess();
    return cloud;
}

engine::ScriptRegistry::Json BackendMember() {
    using ZorviFramework::Ovra::OvraConfig;
    engine::ScriptRegistry::Json backend;
    backend["uidStored"] = !OvraConfig::OVRA_UID().empty();
    backend["accessTokenStored"] = !OvraConfig::OVRA_TOKEN().empty();
    backend["pushTokenStored"] = !OvraConfig::OVRA_PUSH_TOKEN().empty();
    return backend;
}

bool Push(const std::vector<std::string>& args, std::string& error) {
    cloud::FirebaseMessage message;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "opened" is a flag only as the first word; in a later place it has no "=" and is refused
        // below.
        if (i == 0 && args[i] == "opened") {
            message.NotificationOpened = true;
            continue;
        }
        const auto eq = args[i].find('=');
        // The first "=" splits the word: "a=b=c" gives key "a" and value "b=c", "a=" gives an
        // empty value, and "=b" is refused.
        if (eq == std::string::npos || eq == 0) {
            error = "push takes [opened] and KEY=VALUE data, not \"" + args[i] + "\"";
            return false;
        }
        message.Data[args[i].substr(0, eq)] = args[i].substr(eq + 1);
    }
    if (!cloud::CloudMessaging::HasMessageHandlers()) {
        error = "push: the game has not registered for push messages (yet)";
        return false;
    }
    cloud::CloudMessaging::DeliverMessage(std::move(message));
    return true;
}

bool WaitOnline(const std::vector<std::string>& args, std::string& error) {
    double seconds = 0;
    try {
        seconds = args.size() == 1 ? std::stod(args[0]) : -1;
    } catch (const std::exception&) {
        seconds = -1;
    }
    // The negated form also rejects NaN, and the -1 set above for a wrong count or unreadable
    // number ends here with the same message.
    if (!(seconds > 0 && seconds <= 600)) {
        error = "wait_online needs a number of seconds above 0 and at most 600";
        return false;
    }
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) {
        error = "wait_online: no engine runs";
        return false;
    }
    // The small tolerance in the loop keeps rounding in the summed frame times from costing one
    // extra frame.
    const double end = engine::Time::timeAsDouble() + seconds;
    // Bounded: at 1/60 s a frame, 600 s are 36000 frames.
    for (long i = 0; engine::Time::timeAsDouble() < end - 1e-9; ++i) {
        // A quit request ends the wait early as a success, without the closing log line.
        if (e->quitRequested())
            return true;
        if (i > 200000) {
            error = "wait_online: game time does not advance";
            return false;
        }
        e->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Debug::Log("[runner] wait_online " + args[0] + " done at game time " +
                       std::to_string(engine::Time::timeAsDouble()) + " s");
    return true;
}

}  // namespace hooks
