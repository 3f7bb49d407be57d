/*
 * Turns the settings into named record fields and rebuilds them from a decoded record, using the
 * same member names in both directions.
 */
#include "storage/LocalSetting.h"

#include "storage/RecordFields.h"

namespace {
// Written as the enum's type name and compared with the nested object's name on reading.
constexpr std::string_view kLanguageTypeName = "LanguageType";
}

std::vector<Tools::Nrbf::Field> LocalSetting::ToFields() const {
    return {
        {"Sound", Sound},
        {"Music", Music},
        {"Vibration", Vibration},
        {"Language", Tools::Nrbf::EnumValue{std::string(kLanguageTypeName),
                                            static_cast<std::int32_t>(Language)}},
        {"CheatMode", CheatMode},
    };
}

LocalSetting LocalSetting::FromRecord(const Tools::Nrbf::Document& doc,
                                      const Tools::Nrbf::ClassObject& record) {
    LocalSetting setting;
    setting.Sound = RecordFields::GetBool(record, "Sound");
    setting.Music = RecordFields::GetBool(record, "Music");
    setting.Vibration = RecordFields::GetBool(record, "Vibration");
    // The number is cast without a range check, so a value such as 12 is kept, and
    // LanguageTypeName gives "12" for it.
    setting.Language = static_cast<LanguageType>(
        RecordFields::GetEnum(doc, record, "Language", kLanguageTypeName));
    setting.CheatMode = RecordFields::GetBool(record, "CheatMode");
    return setting;
}
