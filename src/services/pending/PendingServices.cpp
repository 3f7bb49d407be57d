#include "services/pending/PendingServices.h"

#include <mutex>
#include <set>
#include <utility>

#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"

namespace pending {

namespace {

struct LogState {
    std::mutex mutex;
    std::set<std::string> logged;
};

LogState& State() {
    static LogState state;
    return state;
}

// One warning per entry point and run: "<entry>: not available".
void NotAvailable(const std::string& entry) {
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.logged.insert(entry).second) {
            return;
        }
    }
    Debuger::LogWarning(cfg_LogTag, entry + ": " + cfg_NotAvailable);
}

}  // namespace

void FirebaseUtil::InitFirebase(std::function<void()> successCallBack) {
    (void)successCallBack;
    NotAvailable("FirebaseUtil.InitFirebase");
}

void FirebaseUtil::InitRemoteConfig(std::function<void()> onSuccess) {
    (void)onSuccess;
    NotAvailable("FirebaseUtil.InitRemoteConfig");
}

void FBService::StartService() {
    NotAvailable("FBService.StartService");
}

void Share::SubscribeDynamicLink() {
    NotAvailable("Share.OnDynamicLink");
}

void ResetPendingLogForTests() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.logged.clear();
}

}  // namespace pending
