#pragma once
// Remote rule for the banner (remote key "bads_config").

#include <cstdint>

#include "core/JsonReader.h"

class BadsConfig {
  public:
    // The banner only after this level.
    int32_t win_count = 0;

    static BadsConfig FromJson(const JsonReader::Json& json);

    bool operator==(const BadsConfig&) const = default;
};
