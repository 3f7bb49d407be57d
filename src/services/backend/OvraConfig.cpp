/*
 * Serves the account values, addresses and device facts that the request classes build on. Account
 * accessors go straight to PlayerPrefs, with 64-bit numbers kept as decimal text, while the base
 * address and the process values sit in function-local statics that last only as long as the
 * process. SetOvraUrl has to succeed before RequestBase::Send lets anything out, because an empty
 * base address stops it. Neither static is guarded by a lock.
 */
#include "services/backend/OvraConfig.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

#include "diagnostics/GameLog.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "sdk/net/ServiceAddress.h"
#include "services/ZorviSettings.h"

namespace ZorviFramework::Ovra {

namespace {

using engine::PlayerPrefs;

// The whole text must be one decimal number: "42" gives 42, while "", "12x", " 7" and a number too
// large for 64 bits give the fallback. The check on `end` is what refuses "12x", since from_chars
// alone would accept its leading 12.
std::int64_t ReadInt64(const char* key, std::int64_t fallback) {
    const std::string text = PlayerPrefs::GetString(key, "");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                  : fallback;
}

// Empty until the start-up sets it from the settings: no requests are sent before that.
std::string& BaseUrl() {
    static std::string url;
    return url;
}

// An optional, so that "not built yet" differs from "built with empty values", and a reset can
// force a rebuild.
std::optional<OvraConfig::ProcessValues>& ProcessSlot() {
    static std::optional<OvraConfig::ProcessValues> values;
    return values;
}

// Changes ASCII letters only and leaves other bytes alone, whatever the locale: 'd' (100) becomes
// 100 - 97 + 65 = 68, 'D'.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return text;
}

}  // namespace

std::string OvraConfig::OVRA_UID() {
    return PlayerPrefs::GetString(Key_UID, "");
}
void OvraConfig::OVRA_UID(const std::string& value) {
    PlayerPrefs::SetString(Key_UID, value);
}
std::int64_t OvraConfig::OVRA_UID_INT() {
    return ReadInt64(Key_UID_INT, 0);
}
// Stored as decimal text, the form ReadInt64 expects back; the preference integers used here are
// 32 bits wide.
void OvraConfig::OVRA_UID_INT(std::int64_t value) {
    PlayerPrefs::SetString(Key_UID_INT, std::to_string(value));
}
std::string OvraConfig::OVRA_TOKEN() {
    return PlayerPrefs::GetString(Key_TOKEN, "");
}
void OvraConfig::OVRA_TOKEN(const std::string& value) {
    PlayerPrefs::SetString(Key_TOKEN, value);
}
// Unix seconds of the last renewal, or 0 when none was stored.
std::int32_t OvraConfig::OVRA_TOKEN_TIME() {
    return PlayerPrefs::GetInt(Key_TOKEN_TIME, 0);
}
void OvraConfig::OVRA_TOKEN_TIME(std::int32_t value) {
    PlayerPrefs::SetInt(Key_TOKEN_TIME, value);
}
std::string OvraConfig::OVRA_FIREBASE_TOKEN() {
    return PlayerPrefs::GetString(Key_FIREBASE_TOKEN, "");
}
void OvraConfig::OVRA_FIREBASE_TOKEN(const std::string& value) {
    PlayerPrefs::SetString(Key_FIREBASE_TOKEN, value);
}
std::int32_t OvraConfig::OVRA_FIREBASE_TOKEN_TIME() {
    return PlayerPrefs::GetInt(Key_FIREBASE_TOKEN_TIME, 0);
}
void OvraConfig::OVRA_FIREBASE_TOKEN_TIME(std::int32_t value) {
    PlayerPrefs::SetInt(Key_FIREBASE_TOKEN_TIME, value);
}
std::int64_t OvraConfig::OVRA_CREATED_TIMESTAMP() {
    return ReadInt64(Key_CREATED_TIMESTAMP, 0);
}
void OvraConfig::OVRA_CREATED_TIMESTAMP(std::int64_t value) {
    PlayerPrefs::SetString(Key_CREATED_TIMESTAMP, std::to_string(value));
}
std::string OvraConfig::OVRA_PUSH_TOKEN() {
    return PlayerPrefs::GetString(Key_PUSH_TOKEN, "");
}
void OvraConfig::OVRA_PUSH_TOKEN(const std::string& value) {
    PlayerPrefs::SetString(Key_PUSH_TOKEN, value);
}

std::string OvraConfig::OVRA_X_APP_ID() {
    const ZorviSettings* settings = ZorviSettings::Instance();
    return settings != nullptr ? settings->OvraSetting.AppId() : std::string();
}

// Without the settings asset the lifetime is 0, so callers must be ready for that value.
std::int32_t OvraConfig::TOKEN_VALID_TIME() {
    const ZorviSettings* settings = ZorviSettings::Instance();
    return settings != nullptr ? settings->OvraSetting.TokenValidTime() : 0;
}

const std::string& OvraConfig::OVRA_URL() {
    return BaseUrl();
}

// Plain joining works because SetOvraUrl guarantees the final "/". With no base address set, the
// result is just the path, not a usable address.
std::string OvraConfig::OVRA_EVENT_URL() {
    return OVRA_URL() + "push/api/v1/push/app/event";
}

bool OvraConfig::IsAllowedServiceUrl(std::string_view url) {
    return net::IsAllowedServiceUrl(url);
}

bool OvraConfig::SetOvraUrl(const std::string& url) {
    if (!IsAllowedServiceUrl(url)) {
        GameLog::LogError("【Ovra】",
                          "backend address refused (neither https nor a loopback "
                          "http address): " +
                              url + "; keeping " + BaseUrl());
        return false;
    }
    // Reached only after the check, so a refused address never replaces the one in use. The slash
    // is added only when missing, which keeps a second one out of the joined paths.
    BaseUrl() = url.ends_with('/') ? url : url + "/";
    return true;
}

std::string OvraConfig::GetCountryCode() {
    return Upper(Process().OVRA_COUNTRY_CODE);
}

// The returned reference is to the shared slot, so the caller's changes are seen by later readers.
// It stays valid until ResetProcessForTests.
OvraConfig::ProcessValues& OvraConfig::Process() {
    auto& slot = ProcessSlot();
    if (!slot) {
        // Filled in a local first, so the slot stays empty if one of these calls throws. Fields
        // not set here keep their defaults: empty texts, and true for OVRA_NEWUSER.
        ProcessValues values;
        values.OVRA_APP_PACKAGE_NAME = engine::Application::identifier();
        values.OVRA_DEVICE_ID = engine::SystemInfo::deviceUniqueIdentifier();
        values.OVRA_APP_VERSION = engine::Application::version();
        values.OVRA_IOS_APP_GROUP = "group." + engine::Application::identifier();
        slot = std::move(values);
    }
    return *slot;
}

// References obtained from Process() dangle after this, and Send refuses to send until SetOvraUrl
// is called again.
void OvraConfig::ResetProcessForTests() {
    ProcessSlot().reset();
    BaseUrl().clear();
}

std::int64_t OvraConfig::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace ZorviFramework::Ovra
