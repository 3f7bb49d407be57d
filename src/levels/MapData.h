#pragma once
// The level map: the level set's version stamp and its stages in play order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonReader.h"
#include "levels/StageDesc.h"

class MapData {
  public:
    // Stored-file name of the level map in the working and waiting folders.
    static constexpr const char* MapFileName = "mapdata";

    // Version stamp of the level set (a millisecond time stamp as text, compared for
    // equality only).
    std::string update_at;
    std::vector<StageDesc> stages;

    static MapData FromJson(const JsonReader::Json& json);
    // Reads a whole map document. Empty when it is not valid JSON or not a level map.
    static std::optional<MapData> Parse(std::string_view text, std::string* error = nullptr);

    // Whether the map may be used: every stage id is a plain file name (StageId) other than
    // the map's own "mapdata", no stage has a negative level count and the counts add up
    // within the level numbering's range.
    // Gives the reason when it may not.
    std::optional<std::string> Validate() const;

    // Sum of all stages' level counts (0 for a map without stages).
    int64_t TotalLevelCount() const;

    bool operator==(const MapData&) const = default;
};
