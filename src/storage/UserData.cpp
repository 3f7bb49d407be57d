/*
 * Makes the record of a new player and converts a record to and from the named members of the
 * stored graph; StorageTool saves through ToFields and loads through FromRecord, so both must use
 * the same name and kind for each member.
 */
#include "storage/UserData.h"

#include <chrono>

#include "core/DateTimeFormat.h"
#include "storage/RecordFields.h"

UserData UserData::CreateDefault() {
    UserData data;
    data.Level = 1;
    data.UserCreatedTimestamp = ZorviFramework::DateTimeFormat::Format(
        ZorviFramework::DateTimeFormat::LocalNow(), "yyyyMMddTHHmmss");
    // The earliest DateTime there is, in keeping with the zero in GapDays.
    data.LastGameTime = Tools::Nrbf::DateTime::MinValue();
    data.GapDays = 0;
    // Starts at the present moment, unlike LastGameTime, so time measured from it counts from the
    // making of the record.
    data.LastPopRateGameTime = Tools::Nrbf::DateTime::UtcNow();
    data.HasShowRate = false;
    data.HasFinishRate = false;
    return data;
}

std::vector<Tools::Nrbf::Field> UserData::ToFields() const {
    return {
        {"Level", Level},
        {"UserCreatedTimestamp", UserCreatedTimestamp},
        {"LastGameTime", LastGameTime},
        {"GapDays", GapDays},
        {"LastPopRateGameTime", LastPopRateGameTime},
        {"HasShowRate", HasShowRate},
        {"HasFinishRate", HasFinishRate},
    };
}

UserData UserData::FromRecord(const Tools::Nrbf::Document& doc,
                              const Tools::Nrbf::ClassObject& record) {
    // Filled as a local, so a getter that throws midway leaves no half-read record with the
    // caller.
    UserData data;
    data.Level = RecordFields::GetInt32(record, "Level");
    data.UserCreatedTimestamp = RecordFields::GetString(doc, record, "UserCreatedTimestamp");
    data.LastGameTime = RecordFields::GetDateTime(doc, record, "LastGameTime");
    data.GapDays = RecordFields::GetInt32(record, "GapDays");
    data.LastPopRateGameTime = RecordFields::GetDateTime(doc, record, "LastPopRateGameTime");
    data.HasShowRate = RecordFields::GetBool(record, "HasShowRate");
    data.HasFinishRate = RecordFields::GetBool(record, "HasFinishRate");
    return data;
}
