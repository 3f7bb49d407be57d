#pragma once
// One puzzle: the starting contents of its tubes and a stored solution.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonReader.h"

class LevelData {
  public:
    // Tubes and slots a level may have; the game screen lays out at most this many tubes.
    static constexpr size_t MaxTubes = 16;
    static constexpr size_t MaxCapacity = 16;

    // Identifier of the puzzle, reported with the level's analytics.
    std::string puzzle_id;
    // One array per tube in tube order; each lists the tube's slots from the top down as
    // colour ids (0 = empty slot). Its length is the tube's capacity.
    std::vector<std::vector<int32_t>> tubes;
    // The stored solution: per move the tube to pour from and the tube to pour into.
    std::vector<std::array<int32_t, 2>> steps;

    // Reads a level object. Throws JsonReadError for a value of the wrong kind, and for a
    // step that has fewer than two entries (a step is read by its first two).
    static LevelData FromJson(const JsonReader::Json& json);

    // Whether the level can be played: 1 to MaxTubes tubes, each of 1 to MaxCapacity slots
    // with its empty slots (id 0) all at the top, and every step naming two existing tubes.
    // Gives the reason when it cannot.
    std::optional<std::string> Validate() const;

    // The level used when no level can be had from the level files at all: one tube pair,
    // won by pouring tube 0 into tube 1.
    static LevelData BuiltIn();

    bool operator==(const LevelData&) const = default;
};
