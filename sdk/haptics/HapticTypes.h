#pragma once

// The kinds of haptic feedback a game can ask the haptics package for.

#include <optional>
#include <string>
#include <string_view>

namespace haptics {

enum class HapticTypes {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = -1,
};

// "MediumImpact", ...; a value outside the list gives its number as text.
std::string HapticTypeName(HapticTypes type);
std::optional<HapticTypes> HapticTypeFromName(std::string_view name);

}  // namespace haptics
