#pragma once

// The game's sound effects. The values are the ones written in the "Type" column of the
// "sound" table, so they must never be renumbered.

#include <cstdint>
#include <string>

enum class AudioType : std::int32_t {
    None = 0,
    ButtonClick = 1,
    WaterFull = 2,
    PourWater1 = 3,
    Peng = 4,
    Win = 5,
    PourWater2 = 6,
    PourWater3 = 7,
};

// "ButtonClick", "PourWater1", ...; a value outside the list gives its number as text.
std::string AudioTypeName(AudioType type);
