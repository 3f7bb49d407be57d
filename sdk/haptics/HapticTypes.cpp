/*
 * Maps each haptic kind to its name and back by searching one shared table, so the two directions
 * agree with each other.
 */
#include "sdk/haptics/HapticTypes.h"

#include <array>
#include <utility>

namespace haptics {
namespace {
constexpr std::array<std::pair<HapticTypes, std::string_view>, 10> kNames{{
    {HapticTypes::Selection, "Selection"},
    {HapticTypes::Success, "Success"},
    {HapticTypes::Warning, "Warning"},
    {HapticTypes::Failure, "Failure"},
    {HapticTypes::LightImpact, "LightImpact"},
    {HapticTypes::MediumImpact, "MediumImpact"},
    {HapticTypes::HeavyImpact, "HeavyImpact"},
    {HapticTypes::RigidImpact, "RigidImpact"},
    {HapticTypes::SoftImpact, "SoftImpact"},
    {HapticTypes::None, "None"},
}};
}  // namespace

std::string HapticTypeName(HapticTypes type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) {
            return std::string(name);
        }
    }
    // A value with no row in the table falls through to its number: 42 gives "42", a text that
    // HapticTypeFromName does not accept.
    return std::to_string(static_cast<int>(type));
}

// The match is exact, so "selection" finds nothing; "None" yields HapticTypes::None, which is a
// found kind and not an empty result.
std::optional<HapticTypes> HapticTypeFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace haptics
