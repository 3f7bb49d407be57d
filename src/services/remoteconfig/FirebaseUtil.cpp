/*
 * Holds the start-up state behind the static cloud interface and its remote-configuration half.
 * InitRemoteConfig stores a callback, registers the defaults and starts a fetch; a good fetch is
 * activated, and only a good activation sets the success flag and runs the callback. The typed
 * readers all take the text from GetRemoteStringValue and convert it themselves, so a missing key
 * and an empty value look the same to them.
 */
#include "services/remoteconfig/FirebaseUtil.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "diagnostics/Debuger.h"
#include "engine/core/CaseInsensitive.h"
#include "sdk/cloud/RemoteConfig.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtilState.h"

namespace ZorviFramework {

namespace firebase_detail {
// The one state record, built on first use and returned by reference, so every caller changes the
// same object.
FirebaseState& State() {
    static FirebaseState state;
    return state;
}
}  // namespace firebase_detail

using firebase_detail::State;

namespace {

using engine::Lower;

}  // namespace

bool FirebaseUtil::IsFirebaseInitialized() {
    return State().dependencyStatus == cloud::DependencyStatus::Available;
}

bool FirebaseUtil::IsDependencyChecked() {
    return State().dependencyChecked;
}

cloud::DependencyStatus FirebaseUtil::DependencyStatus() {
    return State().dependencyStatus;
}

// ---- remote configuration -------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> FirebaseUtil::DefaultParams() {
    // Each default is text, whatever its type, because the readers parse text: the gate level 100
    // is registered as "100" and the review flag as "false", which GetRemoteBooleanValue turns
    // back into false.
    return {
        {ConfigManager::IadsConfigKey, ConfigManager::IadsConfigValue},
        {ConfigManager::BadsConfigKey, ConfigManager::BadsConfigValue},
        {ConfigManager::AppRaterKey, ConfigManager::AppRaterValue},
        {ConfigManager::LevelsConfigKey, ConfigManager::LevelsConfigValue},
        {ConfigManager::IosReviewVersionKey,
         ConfigManager::IosReviewVersionValue ? "true" : "false"},
        {ConfigManager::GateLevelKey, std::to_string(ConfigManager::GateLevelValue)},
    };
}

void FirebaseUtil::InitRemoteConfig(CallBack OnSuccess) {
    // Stored before the fetch starts, since the activation step takes the callback from the state.
    // A second call replaces a callback that is still waiting.
    State().onSuccessFunc = std::move(OnSuccess);
    InitSetDefaultParams();
    InitFetchDataAsync();
}

void FirebaseUtil::InitSetDefaultParams() {
    std::map<std::string, std::string> defaults;
    for (auto& [key, value] : DefaultParams())
        defaults[key] = value;
    cloud::RemoteConfig::DefaultInstance().SetDefaultsAsync(defaults);
}

void FirebaseUtil::SetDefaults(const std::map<std::string, std::string>& defaults) {
    cloud::RemoteConfig::DefaultInstance().SetDefaultsAsync(defaults);
}

void FirebaseUtil::InitFetchDataAsync() {
    auto& config = cloud::RemoteConfig::DefaultInstance();
    config.FetchAsync(std::chrono::hours(cfg_CacheHours), [](const cloud::TaskResult& fetch) {
        auto& config = cloud::RemoteConfig::DefaultInstance();
        if (fetch.IsCanceled || fetch.IsFaulted) {
            // A failed fetch or activation leaves the callback stored, so a later
            // InitFetchDataAsync that succeeds still runs it.
            Debuger::LogError("Fetch canceled or Fetch encountered an error");
            if (!fetch.error.empty())
                Debuger::LogWarning("【RemoteConfig】", fetch.error);
            return;
        }
        // A task that finished without a fault is not enough; the SDK's own fetch status must also
        // report success before anything is activated.
        if (config.lastFetchStatus() != cloud::LastFetchStatus::Success) {
            Debuger::LogError("LastFetchStatus is not Success");
            return;
        }
        Debuger::Log("【RemoteConfig】", "fetched, activating");
        config.ActivateAsync([](const cloud::TaskResult& activate) {
            if (activate.IsCanceled || activate.IsFaulted) {
                Debuger::LogError("Fetch ActivateAsync canceled or Fetch encountered an error");
                return;
            }
            Debuger::Log("Fetch ActivateAsync Success");
            // Set before the callback runs, so code inside it already sees
            // IsFetchRemoteConfigSuccess return true.
            State().isFetchRemoteConfigSuccess = true;
            if (auto callback = std::move(State().onSuccessFunc)) {
                // A moved-from std::function has no guaranteed content, so it is emptied
                // explicitly. Doing this before the call lets the callback register a new one
                // through InitRemoteConfig without losing it, and keeps a later activation from
                // running the old one again.
                State().onSuccessFunc = nullptr;
                callback();
            }
        });
    });
}

bool FirebaseUtil::IsFetchRemoteConfigSuccess() {
    return State().isFetchRemoteConfigSuccess;
}

std::string FirebaseUtil::RemoteConfigState() {
    return cloud::RemoteConfig::DefaultInstance().StateName();
}

std::string FirebaseUtil::GetRemoteStringValue(const std::string& key) {
    return cloud::RemoteConfig::DefaultInstance().GetValue(key).value_or(std::string());
}

bool FirebaseUtil::GetRemoteBooleanValue(const std::string& key) {
    // Lower-casing makes the match ignore case, so "TRUE" and "Yes" both read as true. Only the
    // listed words count: "2" or " true" with a leading space reaches the throw.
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
    // The whole text must be consumed: "12abc" and "1.5" stop early and throw, as do a leading
    // space or plus sign and a number beyond 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("\"" + text + "\" is not a 64-bit integer");
    }
    return value;
}

int32_t FirebaseUtil::GetRemoteIntValue(const std::string& key) {
    // No range check: 4294967301, which is 2^32 + 5, comes back as 5. Text that is not an integer
    // throws from GetRemoteLongValue.
    return static_cast<int32_t>(GetRemoteLongValue(key));
}

double FirebaseUtil::GetRemoteDoubleValue(const std::string& key) {
    const std::string text = GetRemoteStringValue(key);
    if (text.empty()) {
        return 0.0;
    }
    double value = 0.0;
    // std::from_chars ignores the locale, so the decimal separator is a point on every device;
    // "1,5" stops at the comma and throws.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("\"" + text + "\" is not a number");
    }
    return value;
}

// ---- tests ----------------------------------------------------------------------------------

void FirebaseUtil::SetInitialized(bool initialized) {
    // Leaves dependencyChecked as it was, so IsFirebaseInitialized can be true while
    // IsDependencyChecked is still false.
    State().dependencyStatus = initialized ? cloud::DependencyStatus::Available
                                           : cloud::DependencyStatus::UnavailableOther;
}

void FirebaseUtil::SetActivatedValue(const std::string& key, const std::string& value) {
    cloud::RemoteConfig::DefaultInstance().SetActivatedForTests(key, value);
}

void FirebaseUtil::ClearActivatedValues() {
    cloud::RemoteConfig::DefaultInstance().ClearValuesForTests();
}

void FirebaseUtil::ResetForTests() {
    // Assigning a fresh record also drops a waiting success callback. The SDK objects keep state
    // of their own, so they are reset separately.
    State() = firebase_detail::FirebaseState{};
    cloud::RemoteConfig::DefaultInstance().ResetForTests();
    cloud::CloudMessaging::ResetForTests();
    cloud::CloudAuth::ReloadForTests();
}

}  // namespace ZorviFramework
