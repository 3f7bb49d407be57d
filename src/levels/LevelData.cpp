/*
 * Reads a puzzle from JSON and judges whether it can be played. FromJson checks the form of the
 * values, not their meaning, so a level it returns may still hold unknown colour ids or tube
 * numbers. Validate looks for those and returns the first problem it meets as text.
 */
#include "levels/LevelData.h"

#include <algorithm>

LevelData LevelData::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    LevelData level;
    // A JSON null gives an empty level, which Validate then refuses for having no tubes.
    if (json.is_null()) {
        return level;
    }
    level.puzzle_id = JsonReader::ReadString(JsonReader::Member(json, "puzzle_id"), "puzzle_id");
    level.tubes = JsonReader::ReadIntArrays(JsonReader::Member(json, "tubes"), "tubes");
    auto steps = JsonReader::ReadIntArrays(JsonReader::Member(json, "steps"), "steps");
    level.steps.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // Entries after the second are dropped: [0, 1, 5] is stored as {0, 1}.
        if (steps[i].size() < 2) {
            JsonReadError error("", "a step needs a source and a target tube, found " +
                                        std::to_string(steps[i].size()) + " entries");
            // The error's path is built from the inside out, so the index goes in before the
            // member name that precedes it.
            error.PrependIndex(i);
            error.PrependMember("steps");
            throw error;
        }
        level.steps.push_back({steps[i][0], steps[i][1]});
    }
    return level;
}

std::optional<std::string> LevelData::Validate(size_t paletteSize) const {
    if (tubes.empty()) {
        return "the level has no tubes";
    }
    if (tubes.size() > MaxTubes) {
        return "the level has " + std::to_string(tubes.size()) + " tubes, at most " +
               std::to_string(MaxTubes) + " fit";
    }
    for (size_t i = 0; i < tubes.size(); ++i) {
        if (tubes[i].empty()) {
            return "tube " + std::to_string(i) + " has no slots";
        }
        if (tubes[i].size() > MaxCapacity) {
            return "tube " + std::to_string(i) + " has " + std::to_string(tubes[i].size()) +
                   " slots, at most " + std::to_string(MaxCapacity) + " fit";
        }
        // An id outside the palette would draw and compare as an empty slot.
        const auto stranger = std::find_if(tubes[i].begin(), tubes[i].end(), [&](int32_t id) {
            // With a palette of 13 entries, ids 0 to 12 pass and 13 is refused.
            return id < 0 || static_cast<size_t>(id) >= paletteSize;
        });
        if (stranger != tubes[i].end()) {
            return "tube " + std::to_string(i) + " holds colour id " + std::to_string(*stranger) +
                   " (position " + std::to_string(stranger - tubes[i].begin()) +
                   "), the palette has ids 0 to " +
                   std::to_string(static_cast<int64_t>(paletteSize) - 1);
        }
        // The empty slots of a tube are all at its top (the start of the array): an empty
        // slot below a colour would be poured into and out of in the wrong place.
        const auto firstColour =
            std::find_if(tubes[i].begin(), tubes[i].end(), [](int32_t id) { return id != 0; });
        // In {0, 3, 0, 2} the first colour is at position 1 and the search from there finds the
        // gap at 2; {0, 0, 3, 2} has none. In a tube of empty slots alone the search starts at the
        // end and finds nothing, so it passes.
        const auto gap = std::find(firstColour, tubes[i].end(), 0);
        if (gap != tubes[i].end()) {
            return "tube " + std::to_string(i) + " has an empty slot below a colour (position " +
                   std::to_string(gap - tubes[i].begin()) + ")";
        }
    }
    const auto count = static_cast<int64_t>(tubes.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        for (int32_t tube : steps[i]) {
            if (tube < 0 || tube >= count) {
                return "step " + std::to_string(i) + " names tube " + std::to_string(tube) +
                       ", the level has " + std::to_string(count) + " tubes";
            }
        }
    }
    return std::nullopt;
}

LevelData LevelData::BuiltIn() {
    LevelData level;
    level.puzzle_id = "builtin-001";
    // Tube 0 holds one unit of colour 1 and tube 1 has one free slot above three of the same, so
    // the single step fills tube 1 and empties tube 0.
    level.tubes = {{0, 0, 0, 1}, {0, 1, 1, 1}};
    level.steps = {{0, 1}};
    return level;
}
