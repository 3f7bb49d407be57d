/*
 * Reads one stage entry of a level map out of JSON, member by member.
 */
#include "levels/StageDesc.h"

StageDesc StageDesc::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    StageDesc desc;
    // A null that gets this far gives the defaults: empty strings and zero levels.
    if (json.is_null()) {
        return desc;
    }
    desc.stage_id = JsonReader::ReadString(JsonReader::Member(json, "stage_id"), "stage_id");
    desc.level_count =
        JsonReader::ReadInt32(JsonReader::Member(json, "level_count"), "level_count");
    desc.url = JsonReader::ReadString(JsonReader::Member(json, "url"), "url");
    return desc;
}
