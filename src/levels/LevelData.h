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
    // Tubes and slots a level may have. The portrait board stands two rows of at most 8 tubes
    // (8 tubes of 130 units fill 1040 of its 1080) and the player may add one empty tube, so
    // a level brings at most 14 (the shipped levels have up to 12). A tube's slots share its
    // fixed height: a slot of an 8-slot tube is half as high as one of the shipped 4-slot
    // tubes.
    static constexpr size_t MaxTubes = 14;
    static constexpr size_t MaxCapacity = 8;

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

    // Whether the level can be played with a palette of `paletteSize` entries: 1 to MaxTubes
    // tubes, each of 1 to MaxCapacity slots holding colour ids of the palette (0 to
    // paletteSize - 1) with its empty slots (id 0) all at the top, and every step naming two
    // existing tubes. Gives the reason when it cannot.
    std::optional<std::string> Validate(size_t paletteSize) const;

    // The level used when no level can be had from the level files at all: one tube pair,
    // won by pouring tube 0 into tube 1.
    static LevelData BuiltIn();

    bool operator==(const LevelData&) const = default;
};
