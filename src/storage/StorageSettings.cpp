/*
 * Holds one process-wide copy of the settings behind a mutex. Instance fills it from the JSON
 * asset when it is empty, Configure replaces it, and Reset empties it so that the asset is read
 * again.
 */
#include "storage/StorageSettings.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "diagnostics/GameLog.h"
#include "engine/core/JsonText.h"
#include "engine/resources/Resources.h"

namespace {

constexpr const char* kAssetPath = "Config/StorageSettings";

struct Holder {
    std::mutex mutex;
    std::optional<StorageSettings> settings;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

StorageSettings LoadAsset() {
    if (const std::optional<nlohmann::json> json =
            engine::Resources::LoadSettingsJson(kAssetPath)) {
        if (auto parsed = StorageSettings::FromJson(json->dump())) {
            return *parsed;
        }
    }
    ZorviFramework::GameLog::LogError(
        "【StorageSettings】", std::string("missing or malformed settings asset ") + kAssetPath);
    // Instance stores this empty result too, so a bad asset is not read again until Reset.
    return {};
}

}  // namespace

std::optional<StorageSettings> StorageSettings::FromJson(const std::string& text) {
    const nlohmann::json json = engine::ParseJson(text);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto secret = json.find("signingSecret");
    const auto key = json.find("streamKey");
    if (secret == json.end() || !secret->is_string() || key == json.end() ||
        !key->is_number_integer()) {
        return std::nullopt;
    }
    // Checked at 64 bits before narrowing: cast at once, 346 would turn into 90 and be accepted.
    const auto keyValue = key->get<std::int64_t>();
    if (keyValue < 0 || keyValue > 255) {
        return std::nullopt;
    }
    StorageSettings settings;
    settings.signingSecret = secret->get<std::string>();
    settings.streamKey = static_cast<std::uint8_t>(keyValue);
    return settings;
}

const StorageSettings& StorageSettings::Instance() {
    Holder& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    if (!holder.settings) {
        // Loading happens under the lock, so concurrent first callers load once. LoadAsset must
        // not call Instance, because one thread cannot lock a std::mutex twice.
        holder.settings = LoadAsset();
    }
    return *holder.settings;
}

void StorageSettings::Configure(const StorageSettings& settings) {
    Holder& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    holder.settings = settings;
}

void StorageSettings::Reset() {
    Holder& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    holder.settings.reset();
}
