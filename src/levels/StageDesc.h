#pragma once
// One stage as the level map lists it.

#include <cstdint>
#include <string>

#include "core/JsonReader.h"

class StageDesc {
  public:
    // Name of the stage and of its stored file.
    std::string stage_id;
    // Levels the stage contributes to the level numbering.
    int32_t level_count = 0;
    // Where the stage file comes from: a resource path in the shipped map, a download
    // address in a downloaded one.
    std::string url;

    static StageDesc FromJson(const JsonReader::Json& json);

    bool operator==(const StageDesc&) const = default;
};
