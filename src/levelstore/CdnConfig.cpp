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

std::optional<CdnConfig> CdnConfig::Parse(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<CdnConfig> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    nlohmann::json json = engine::ParseJson(text);
    if (json.is_discarded()) {
        return fail("not valid JSON");
    }
    if (!json.is_object()) {
        return fail("not a JSON object");
    }
    CdnConfig config;
    if (auto it = json.find("replace"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) {
            return fail("\"replace\" is not an array");
        }
        for (const nlohmann::json& entry : *it) {
            if (!entry.is_string()) {
                return fail("\"replace\" holds a value that is not a string");
            }
            config.replace.push_back(entry.get<std::string>());
        }
    }
    for (auto [name, field] : {std::pair{"main", &config.main}, {"fallback", &config.fallback}}) {
        if (auto it = json.find(name); it != json.end() && !it->is_null()) {
            if (!it->is_string()) {
                return fail(std::string("\"") + name + "\" is not a string");
            }
            *field = it->get<std::string>();
        }
    }
    for (auto [name, field] : {std::pair{"retry", &config.retry}, {"timeout", &config.timeout}}) {
        if (auto it = json.find(name); it != json.end() && !it->is_null()) {
            if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
                it->get<int64_t>() > INT32_MAX) {
                return fail(std::string("\"") + name + "\" is not a 32-bit integer");
            }
            *field = it->get<int>();
        }
    }
    return config;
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
