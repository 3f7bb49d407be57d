/*
 * Answers the launch's service calls with a warning in place of the work. Most entry points pass
 * their name to one helper, which keeps the names already logged in a mutex-guarded set, so a
 * repeated name stays silent; the level-set check bypasses the helper. The load request is the one
 * that also reports back to its caller, through the engine's after-frame queue when an engine is
 * current.
 */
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
        // The inner scope releases the lock before the warning is logged, so logging that leads
        // back to an entry point cannot deadlock on this non-recursive mutex.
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

void WaterAssetLoader::Init() {
    NotAvailable("WaterAssetLoader.Init");
}

void WaterAssetLoader::InitCDNConfig() {
    NotAvailable("WaterAssetLoader.InitCDNConfig");
}

void WaterAssetLoader::LoadConfig(
    const std::string& url, std::function<void(bool success, const std::string& text)> callback) {
    NotAvailable("WaterAssetLoader.LoadConfig");
    if (!callback) {
        return;
    }
    // Built now and stored by value, because the caller's url may be gone when the deferred
    // callback runs.
    std::string error = std::string("WaterAssetLoader.LoadConfig ") + cfg_NotAvailable + ": " + url;
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine->AddAfterFrameCallback(
            [callback = std::move(callback), error = std::move(error)] { callback(false, error); });
    } else {
        callback(false, error);
    }
}

void FBService::StartService() {
    NotAvailable("FBService.StartService");
}

void Share::SubscribeDynamicLink() {
    NotAvailable("Share.OnDynamicLink");
}

void LocalConfigUpdate::CheckIsNeedUpdate() {
    // Called at most once per run by the level-configuration gate: logged every time.
    Debuger::LogWarning(
        "【LocalConfig】",
        std::string("CheckIsNeedUpdate: the level-set update is ") + cfg_NotAvailable);
}

void ResetPendingLogForTests() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.logged.clear();
}

}  // namespace pending
