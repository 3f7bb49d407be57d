/*
 * Converts languages to their names and back through one table whose positions are the enum's
 * numbers.
 */
#include "storage/LanguageType.h"

#include <array>

namespace {

// Entry i must name the enumerator with value i, because both conversions use the position as the
// number: Korean, 4, is the fifth entry.
constexpr std::array<std::string_view, 9> kNames = {
    "English", "Japanese",   "French",  "German",  "Korean",
    "Italian", "Portuguese", "Russian", "Spanish",
};

}  // namespace

std::string LanguageTypeName(LanguageType type) {
    const auto index = static_cast<std::int32_t>(type);
    if (index >= 0 && index < static_cast<std::int32_t>(kNames.size())) {
        return std::string(kNames[static_cast<std::size_t>(index)]);
    }
    return std::to_string(index);
}

std::optional<LanguageType> LanguageTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<LanguageType>(i);
        }
    }
    return std::nullopt;
}
