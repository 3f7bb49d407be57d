/*
 * Reads the announcement's stamp and address from JSON; a null document gives both empty, and
 * neither value is checked here for being usable.
 */
#include "levels/MapDesc.h"

MapDesc MapDesc::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    MapDesc desc;
    if (json.is_null()) {
        return desc;
    }
    desc.update_at = JsonReader::ReadString(JsonReader::Member(json, "update_at"), "update_at");
    desc.url = JsonReader::ReadString(JsonReader::Member(json, "url"), "url");
    return desc;
}

std::optional<MapDesc> MapDesc::Parse(std::string_view text, std::string* error) {
    return JsonReader::ParseRecord<MapDesc>(text, error);
}
