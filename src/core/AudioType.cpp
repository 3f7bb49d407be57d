/*
 * Maps each listed sound effect to its name for display as text, with the number as fallback.
 */
#include "core/AudioType.h"

std::string AudioTypeName(AudioType type) {
    switch (type) {
        case AudioType::None:
            return "None";
        case AudioType::ButtonClick:
            return "ButtonClick";
        case AudioType::WaterFull:
            return "WaterFull";
        case AudioType::PourWater1:
            return "PourWater1";
        case AudioType::Peng:
            return "Peng";
        case AudioType::Win:
            return "Win";
        case AudioType::PourWater2:
            return "PourWater2";
        case AudioType::PourWater3:
            return "PourWater3";
    }
    // Reached only by values outside the enum's list, such as a cast 42, which gives "42".
    return std::to_string(static_cast<std::int32_t>(type));
}
