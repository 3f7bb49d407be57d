#include "levels/StageData.h"

#include <string>

StageData StageData::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    StageData stage;
    if (json.is_null()) {
        return stage;
    }
    stage.stage_id = JsonReader::ReadString(JsonReader::Member(json, "stage_id"), "stage_id");
    const JsonReader::Json* levels = JsonReader::Member(json, "levels");
    if (levels == nullptr || levels->is_null()) {
        return stage;
    }
    if (!levels->is_array()) {
        throw JsonReadError("levels", "expected an array, found " + JsonReader::Describe(*levels));
    }
    stage.levels.reserve(levels->size());
    for (size_t i = 0; i < levels->size(); ++i) {
        try {
            stage.levels.push_back(LevelData::FromJson((*levels)[i]));
        } catch (JsonReadError& e) {
            e.PrependIndex(i);
            e.PrependMember("levels");
            throw;
        }
    }
    return stage;
}

std::optional<StageData> StageData::Parse(std::string_view text, std::string* error) {
    return JsonReader::ParseRecord<StageData>(text, error);
}

std::optional<std::string> StageData::Validate(size_t paletteSize) const {
    if (levels.empty()) {
        return "the stage has no levels";
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (std::optional<std::string> problem = levels[i].Validate(paletteSize)) {
            return "level index " + std::to_string(i) + ": " + *problem;
        }
    }
    return std::nullopt;
}
