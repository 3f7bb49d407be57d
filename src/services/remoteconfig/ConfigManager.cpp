/*
 * Turns remote text into typed values and records, and also keeps the palette and the percentage
 * draw. Scalar reads check that the cloud service is ready, convert through FirebaseUtil and turn
 * a thrown std::exception into the caller's default. Record reads build on the string read and
 * then parse, so they fall back once for an absent value and again for unreadable text. The
 * palette getter, reload and colour lookup share one optional.
 */
#include "services/remoteconfig/ConfigManager.h"

#include <exception>
#include <optional>
#include <random>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "storage/PlayerGlobalData.h"

using ZorviFramework::FirebaseUtil;

namespace {

constexpr const char* kExceptionTag = "【获取RemoteConfig值】异常:";

// An empty optional means that no palette has been loaded yet.
std::optional<::ColorData>& Palette() {
    static std::optional<::ColorData> palette;
    return palette;
}

// Reads a record from the current value of `key`; a value that is not a readable record
// falls back to the record's default text.
template <class Record>
Record ReadRecord(const char* key, const char* defaultText) {
    // Passing the default text here means an unready service or an empty value still goes through
    // the same parse below.
    const std::string text = ConfigManager::GetRemoteStringValue(key, defaultText);
    std::string error;
    if (auto record = JsonReader::ParseRecord<Record>(text, &error)) {
        return *record;
    }
    Debuger::LogError("【RemoteConfig】", std::string(key) + " is not a readable record (" + error +
                                              "), using the built-in default");
    // If even the built-in text does not parse, the record keeps its member initialisers, such as
    // a win_count of 0.
    return JsonReader::ParseRecord<Record>(defaultText, nullptr).value_or(Record{});
}

}  // namespace

std::string ConfigManager::GetRemoteStringValue(const std::string& key,
                                                const std::string& defaultValue) {
    try {
        if (!FirebaseUtil::IsFirebaseInitialized()) {
            engine::Debug::Log("<color=yellow>Firebase未初始化,获取RemoteConfig String 值失败: " +
                               key + "  返回默认值: " + defaultValue + "</color>");
            return defaultValue;
        }
        std::string value = FirebaseUtil::GetRemoteStringValue(key);
        // Empty text counts as no value, so a key cannot be set remotely to an empty string.
        if (value.empty()) {
            Debuger::LogWarning("获取RemoteConfig String 值失败:", key);
            return defaultValue;
        }
        engine::Debug::Log("<color=yellow>获取RemoteConfig String 成功: " + key + "  -> value " +
                           value + "</color>");
        return value;
    } catch (const std::exception& e) {
        Debuger::LogWarning(kExceptionTag, std::string(e.what()));
        return defaultValue;
    }
}

int32_t ConfigManager::GetRemoteIntValue(const std::string& key, int32_t defaultValue) {
    if (!FirebaseUtil::IsFirebaseInitialized()) {
        return defaultValue;
    }
    // Text such as "12a" makes the conversion throw, and the catch turns that into defaultValue.
    try {
        return FirebaseUtil::GetRemoteIntValue(key);
    } catch (const std::exception& e) {
        Debuger::LogWarning(kExceptionTag, std::string(e.what()));
        return defaultValue;
    }
}

bool ConfigManager::GetRemoteBooleanValue(const std::string& key, bool defaultValue) {
    if (!FirebaseUtil::IsFirebaseInitialized()) {
        return defaultValue;
    }
    try {
        return FirebaseUtil::GetRemoteBooleanValue(key);
    } catch (const std::exception& e) {
        Debuger::LogWarning(kExceptionTag, std::string(e.what()));
        return defaultValue;
    }
}

IadsConfig ConfigManager::Iads() {
    return ReadRecord<IadsConfig>(IadsConfigKey, IadsConfigValue);
}

BadsConfig ConfigManager::Bads() {
    return ReadRecord<BadsConfig>(BadsConfigKey, BadsConfigValue);
}

::AppRater ConfigManager::AppRater() {
    return ReadRecord<::AppRater>(AppRaterKey, AppRaterValue);
}

bool ConfigManager::IosReviewVersion() {
    return GetRemoteBooleanValue(IosReviewVersionKey, IosReviewVersionValue);
}

const ::ColorData& ConfigManager::ColorData() {
    auto& palette = Palette();
    if (!palette) {
        palette = ::ColorData::Load();
    }
    return *palette;
}

// Loads at once, whether or not a palette was there, and replaces the shared one that GetColor
// reads.
void ConfigManager::ReloadColorData() {
    Palette() = ::ColorData::Load();
}

engine::Color ConfigManager::GetColor(int index) {
    return ColorData().GetColor(index);
}

bool ConfigManager::IsTrue(int value) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> draw(0, 99);
    // With value 30 the draws 0 to 29 pass, 30 out of 100. A value of 0 or less never passes, and
    // 100 or more always does.
    return draw(generator) < value;
}
