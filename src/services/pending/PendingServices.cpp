#include "services/pending/PendingServices.h"

#include <utility>

#include "diagnostics/Debuger.h"
#include "diagnostics/StandInLog.h"
#include "engine/core/Engine.h"

namespace pending {

// STANDIN: logs once that the CDN loader is not available.
void WaterAssetLoader::Init() {
    StandInLog::NotAvailable("WaterAssetLoader.Init");
}

// STANDIN: logs once that the CDN configuration is not available.
void WaterAssetLoader::InitCDNConfig() {
    StandInLog::NotAvailable("WaterAssetLoader.InitCDNConfig");
}

// STANDIN: every fetch fails, on the frame after the call.
void WaterAssetLoader::LoadConfig(
    const std::string& url, std::function<void(bool success, const std::string& text)> callback) {
    StandInLog::NotAvailable("WaterAssetLoader.LoadConfig");
    if (!callback) {
        return;
    }
    std::string error =
        std::string("WaterAssetLoader.LoadConfig ") + StandInLog::cfg_NotAvailable + ": " + url;
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine->AddAfterFrameCallback(
            [callback = std::move(callback), error = std::move(error)] { callback(false, error); });
    } else {
        callback(false, error);
    }
}

// STANDIN: called at most once per run by the level-configuration gate: logged every time.
void LocalConfigUpdate::CheckIsNeedUpdate() {
    Debuger::LogWarning(
        "【LocalConfig】",
        std::string("CheckIsNeedUpdate: the level-set update is ") + StandInLog::cfg_NotAvailable);
}

}  // namespace pending
