/*
 * Fills the settings object from its asset and keeps one shared copy of it. Instance goes through
 * LoadSettingsAsset until a load succeeds and then hands out the same object. Deserialize splits
 * the asset into four records, and ReadRecord passes each one to the record's own Deserialize.
 */
#include "services/ZorviSettings.h"

#include <nlohmann/json.hpp>

#include "diagnostics/GameLog.h"
#include "engine/resources/Resources.h"

namespace ZorviFramework {

namespace {

// Reads the record under `field` with a reader of its own, so errors name the record.
template <class Record>
void ReadRecord(engine::FieldReader& reader, const char* field, Record& record) {
    nlohmann::json value;
    // When nothing is read the record keeps the values it already had.
    if (!reader.Read(field, value)) {
        return;
    }
    if (!value.is_object()) {
        reader.WrongType(field, "object");
        return;
    }
    engine::FieldReader inner(value, reader.source(), std::string("record \"") + field + "\"");
    record.Deserialize(inner);
}

}  // namespace

void AnalyticsSetting::Deserialize(engine::FieldReader& reader) {
    reader.Read("levelEndSuccessNum", levelEndSuccessNum);
    reader.Read("enalbeFirebaseAnalytics", enalbeFirebaseAnalytics);
    reader.Read("enalbeFacebookAnalytics", enalbeFacebookAnalytics);
    reader.Read("enalbeAdjustAnalytics", enalbeAdjustAnalytics);
    nlohmann::json list;
    if (!reader.Read("adjustEventList", list)) {
        return;
    }
    if (!list.is_array()) {
        reader.WrongType("adjustEventList", "array");
        return;
    }
    // Cleared only once the value is known to be an array, so a missing or mistyped list leaves
    // the entries as they were.
    adjustEventList.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Counts positions in the asset, not in the result: if the second of three entries is not
        // an object, "adjustEventList[1]" is reported and two entries are kept.
        const std::string where = "adjustEventList[" + std::to_string(i) + "]";
        if (!list[i].is_object()) {
            reader.WrongType(where, "object");
            continue;
        }
        AdjustEvent entry;
        engine::FieldReader inner(list[i], reader.source(), where);
        entry.Deserialize(inner);
        adjustEventList.push_back(std::move(entry));
    }
}

void ZorviSettings::Deserialize(engine::FieldReader& reader) {
    ReadRecord(reader, "OvraSetting", OvraSetting);
    ReadRecord(reader, "AnalyticsSetting", AnalyticsSetting);
    ReadRecord(reader, "ADSetting", ADSetting);
    ReadRecord(reader, "AdjustSetting", AdjustSetting);
}

// Makes a new object owned by the caller on each call and does not touch _instance.
std::unique_ptr<ZorviSettings> ZorviSettings::LoadSettingsAsset() {
    auto loaded = engine::Resources::LoadSettings<ZorviSettings>(ResourceName);
    if (!loaded) {
        return nullptr;
    }
    return std::make_unique<ZorviSettings>(std::move(*loaded));
}

const ZorviSettings* ZorviSettings::Instance() {
    if (!_instance) {
        // A failed load leaves _instance empty, so the next call tries again. After a success the
        // object stays owned here and callers must not delete it.
        _instance = LoadSettingsAsset();
        if (!_instance) {
            GameLog::LogError("ZorviSettings",
                              "the settings asset \"ZorviSettings\" is missing; the online "
                              "services have no keys");
        }
    }
    return _instance.get();
}

}  // namespace ZorviFramework
