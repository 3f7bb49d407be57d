#pragma once

// The languages the game ships texts for. The member name is also the language name that the
// localisation package knows the language by.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LanguageType : std::int32_t {
    English = 0,
    Japanese = 1,
    French = 2,
    German = 3,
    Korean = 4,
    Italian = 5,
    Portuguese = 6,
    Russian = 7,
    Spanish = 8,
};

// "English", "Japanese", ...; a value outside the list gives its number as text.
std::string LanguageTypeName(LanguageType type);

// The member of that exact name, if any.
std::optional<LanguageType> LanguageTypeFromName(std::string_view name);
