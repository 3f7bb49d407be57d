#include "services/remoteconfig/FirebaseUtil.h"

#include "services/remoteconfig/ConfigManager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "diagnostics/StandInLog.h"

namespace ZorviFramework {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

}  // namespace

// STANDIN: logs once that the cloud start-up is not available; the callback never runs.
void FirebaseUtil::InitFirebase(std::function<void()> successCallBack) {
    (void)successCallBack;
    StandInLog::NotAvailable("FirebaseUtil.InitFirebase");
}

// STANDIN: logs once that remote configuration is not available; the callback never runs.
void FirebaseUtil::InitRemoteConfig(std::function<void()> onSuccess) {
    (void)onSuccess;
    InitSetDefaultParams();
    StandInLog::NotAvailable("FirebaseUtil.InitRemoteConfig");
}

FirebaseUtil::State& FirebaseUtil::GetState() {
    static State state;
    return state;
}

bool FirebaseUtil::IsFirebaseInitialized() {
    return GetState().initialized;
}

std::string FirebaseUtil::GetRemoteStringValue(const std::string& key) {
    const State& state = GetState();
    if (auto it = state.values.find(key); it != state.values.end()) {
        return it->second;
    }
    auto it = state.defaults.find(key);
    return it == state.defaults.end() ? std::string() : it->second;
}

void FirebaseUtil::InitSetDefaultParams() {
    SetDefaults({
        {ConfigManager::IadsConfigKey, ConfigManager::IadsConfigValue},
        {ConfigManager::BadsConfigKey, ConfigManager::BadsConfigValue},
        {ConfigManager::AppRaterKey, ConfigManager::AppRaterValue},
        {ConfigManager::LevelsConfigKey, ConfigManager::LevelsConfigValue},
        {ConfigManager::IosReviewVersionKey,
         ConfigManager::IosReviewVersionValue ? "true" : "false"},
        {ConfigManager::GateLevelKey, std::to_string(ConfigManager::GateLevelValue)},
    });
}

void FirebaseUtil::SetDefaults(const std::map<std::string, std::string>& defaults) {
    for (const auto& [key, value] : defaults) {
        GetState().defaults[key] = value;
    }
}

std::string FirebaseUtil::RemoteConfigState() {
    return GetState().values.empty() ? "defaults" : "activated";
}

void FirebaseUtil::ResetForTests() {
    GetState() = State{};
}

bool FirebaseUtil::GetRemoteBooleanValue(const std::string& key) {
    const std::string text = Lower(GetRemoteStringValue(key));
    if (text.empty() || text == "false" || text == "0" || text == "no" || text == "off" ||
        text == "f" || text == "n") {
        return false;
    }
    if (text == "true" || text == "1" || text == "yes" || text == "on" || text == "t" ||
        text == "y") {
        return true;
    }
    throw std::invalid_argument("\"" + text + "\" is not a boolean value");
}

int64_t FirebaseUtil::GetRemoteLongValue(const std::string& key) {
    const std::string text = GetRemoteStringValue(key);
    if (text.empty()) {
        return 0;
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("\"" + text + "\" is not a 64-bit integer");
    }
    return value;
}

int32_t FirebaseUtil::GetRemoteIntValue(const std::string& key) {
    return static_cast<int32_t>(GetRemoteLongValue(key));
}

double FirebaseUtil::GetRemoteDoubleValue(const std::string& key) {
    const std::string text = GetRemoteStringValue(key);
    if (text.empty()) {
        return 0.0;
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("\"" + text + "\" is not a number");
    }
    return value;
}

void FirebaseUtil::SetInitialized(bool initialized) {
    GetState().initialized = initialized;
}

void FirebaseUtil::SetActivatedValue(const std::string& key, const std::string& value) {
    GetState().values[key] = value;
}

void FirebaseUtil::ClearActivatedValues() {
    GetState().values.clear();
}

}  // namespace ZorviFramework
