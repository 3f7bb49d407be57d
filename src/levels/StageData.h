#pragma once
// One stage file: the stage's levels in play order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonReader.h"
#include "levels/LevelData.h"

class StageData {
  public:
    std::string stage_id;
    std::vector<LevelData> levels;

    // Reads a stage object; throws JsonReadError naming the bad value ("levels[3].tubes...").
    static StageData FromJson(const JsonReader::Json& json);
    // Reads a whole stage document. Empty when it is not valid JSON or not a stage file;
    // `error` (when given) then says why.
    static std::optional<StageData> Parse(std::string_view text, std::string* error = nullptr);
    // Parse's quick way for the plain files the game stores and the level server sends (see
    // StageData.cpp): the stage, or empty when the text is not plain and only the full reading
    // can judge it. What it reads, the full reading reads alike.
    static std::optional<StageData> ReadPlain(std::string_view text);

    // Whether every level of the stage can be played (LevelData::Validate with a palette of
    // `paletteSize` entries) and the stage has at least one. Gives the reason, naming the
    // first level that cannot be played by its index in the stage, when it may not be used.
    std::optional<std::string> Validate(size_t paletteSize) const;

    bool operator==(const StageData&) const = default;
};
