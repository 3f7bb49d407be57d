#pragma once
// Stand-ins for the online start-up entry points that the launch calls before their services
// are in the build: the cloud start-up and remote configuration, the social network service,
// the cheat console and the deep-link subscription. Each one logs once that its service is
// not available and does nothing else: no success callback ever runs, so the launch keeps
// every remote value at its default.
//
// The real services replace these one by one; their callers (app/launch/LaunchServices.cpp)
// are the only place that changes then.

#include <functional>
#include <string>

namespace pending {

// The tag of every line these stand-ins log.
inline constexpr const char* cfg_LogTag = "【Pending】";
inline constexpr const char* cfg_NotAvailable = "not available";

class FirebaseUtil {
  public:
    FirebaseUtil() = delete;
    // The cloud start-up: the dependency check never succeeds here, so successCallBack is
    // never called.
    static void InitFirebase(std::function<void()> successCallBack);
    // Remote configuration: nothing is fetched or activated, so onSuccess is never called.
    static void InitRemoteConfig(std::function<void()> onSuccess);
};

class FBService {
  public:
    FBService() = delete;
    // The social-network service.
    static void StartService();
};

class Share {
  public:
    Share() = delete;
    // Subscribes Share.OnDynamicLink to the cloud SDK's deep-link event.
    static void SubscribeDynamicLink();
};

// Forgets which stand-ins have logged already (tests).
void ResetPendingLogForTests();

}  // namespace pending
