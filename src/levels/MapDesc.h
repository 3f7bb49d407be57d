#pragma once
// The remote announcement of the newest level set (remote key "main_levels_config_v2").

#include <optional>
#include <string>
#include <string_view>

#include "core/JsonReader.h"

class MapDesc {
  public:
    // Version stamp of the announced level map.
    std::string update_at;
    // Download address of the announced level map.
    std::string url;

    static MapDesc FromJson(const JsonReader::Json& json);
    // Empty when the text is not valid JSON or not a descriptor.
    static std::optional<MapDesc> Parse(std::string_view text, std::string* error = nullptr);

    bool operator==(const MapDesc&) const = default;
};
