#pragma once

// One row of the "sound" table: which clip plays for an AudioType value.

#include <cstdint>
#include <string>

struct SoundDesc {
    std::int32_t EType = 0;  // an AudioType value
    std::string Name;
    std::string AssetPath;  // clip path below the sound folder of the resources
    std::string Desc;

    bool operator==(const SoundDesc&) const = default;
};
