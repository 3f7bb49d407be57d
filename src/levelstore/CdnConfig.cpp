#include "levelstore/CdnConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/platform/Debug.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"

// The configuration kept for the run and the registered default.
struct CdnConfig::State {
    std::optional<CdnConfig> config;
    std::string registeredDefault;
};

CdnConfig::State& CdnConfig::GetState() {
    static State state;
    return state;
}

void CdnConfig::Init(const std::string& defaultValue) {
    // Kept here too: a read while the cloud service is not up falls back to it.
    GetState().registeredDefault = defaultValue;
    ZorviFramework::FirebaseUtil::SetDefaults({{KEY_CDN_CONFIG, defaultValue}});
}

std::optional<CdnConfig> CdnConfig::Load() {
    State& state = GetState();
    if (state.config) {
        return state.config;
    }
    const std::string text =
        ConfigManager::GetRemoteStringValue(KEY_CDN_CONFIG, state.registeredDefault);
    if (text.empty()) {
        engine::Debug::LogError("[CdnConfig] Load Config Json is empty");
        return std::nullopt;
    }
    std::string error;
    std::optional<CdnConfig> config = Parse(text, &error);
    if (!config) {
        engine::Debug::LogError("[CdnConfig] Load Config Fail: " + error);
        return std::nullopt;
    }
    state.config = std::move(config);
    return state.config;
}

void CdnConfig::ResetForTests() {
    GetState() = State{};
}
