/*
 * Reads the level map from JSON, checks it and adds up its level counts. Neither FromJson nor
 * Parse calls Validate here, so a map that was read without error may still have stage ids or
 * counts that Validate refuses.
 */
#include "levels/MapData.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/CaseInsensitive.h"
#include "levels/StageId.h"

namespace {

using engine::EqualsIgnoreCase;

}  // namespace

MapData MapData::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    MapData map;
    if (json.is_null()) {
        return map;
    }
    map.update_at = JsonReader::ReadString(JsonReader::Member(json, "update_at"), "update_at");
    const JsonReader::Json* stages = JsonReader::Member(json, "stages");
    // A map without stages keeps its stamp and passes Validate with a total of 0.
    if (stages == nullptr || stages->is_null()) {
        return map;
    }
    if (!stages->is_array()) {
        throw JsonReadError("stages", "expected an array, found " + JsonReader::Describe(*stages));
    }
    map.stages.reserve(stages->size());
    for (size_t i = 0; i < stages->size(); ++i) {
        try {
            map.stages.push_back(StageDesc::FromJson((*stages)[i]));
        } catch (JsonReadError& e) {
            // A failure in the third stage gets index 2 and then "stages" put before its path; the
            // bare throw passes on this same, extended error.
            e.PrependIndex(i);
            e.PrependMember("stages");
            throw;
        }
    }
    return map;
}

std::optional<MapData> MapData::Parse(std::string_view text, std::string* error) {
    return JsonReader::ParseRecord<MapData>(text, error);
}

std::optional<std::string> MapData::Validate() const {
    for (size_t i = 0; i < stages.size(); ++i) {
        const StageDesc& stage = stages[i];
        if (auto problem = StageId::Problem(stage.stage_id)) {
            return "stage " + std::to_string(i) + ": " + *problem;
        }
        // The map is stored beside its stages under the name "mapdata"; a stage of that name
        // would overwrite it.
        if (EqualsIgnoreCase(stage.stage_id, MapFileName)) {
            // Case is ignored, so "MapData" is refused too.
            return "stage " + std::to_string(i) + ": the stage id \"" + stage.stage_id +
                   "\" is the level map's own file name";
        }
        // A count of 0 is allowed. Negative ones are refused before the sum, where they could
        // offset an excess elsewhere.
        if (stage.level_count < 0) {
            return "stage " + std::to_string(i) + " (" + stage.stage_id + ") has level_count " +
                   std::to_string(stage.level_count);
        }
    }
    // The sum is kept in 64 bits so that it can exceed the limit and be compared: two stages of
    // 2000000000 levels give 4000000000, above 2147483647.
    if (TotalLevelCount() > std::numeric_limits<int32_t>::max()) {
        return "the stages hold " + std::to_string(TotalLevelCount()) +
               " levels, more than level numbers can count";
    }
    return std::nullopt;
}

int64_t MapData::TotalLevelCount() const {
    int64_t total = 0;
    for (const StageDesc& stage : stages) {
        total += stage.level_count;
    }
    return total;
}
