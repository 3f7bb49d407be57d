#pragma once
// Remote rules for interstitials (remote key "iads_config").

#include <cstdint>

#include "core/JsonReader.h"

class IadsConfig {
  public:
    // Interstitials only after this level.
    int32_t win_count = 0;
    // An interstitial may follow a won level.
    bool game_new = false;
    // An interstitial may follow a level restart.
    bool game_replay = false;

    // Members missing from the text keep their zero value.
    static IadsConfig FromJson(const JsonReader::Json& json);

    bool operator==(const IadsConfig&) const = default;
};
