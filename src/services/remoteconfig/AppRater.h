#pragma once
// Remote rules for the rating prompt (remote key "app_rater").

#include <cstdint>

#include "core/JsonReader.h"

class AppRater {
  public:
    // The player's level must be at least this.
    int32_t finish_games = 0;
    // The player's stored day count must be at least this.
    int32_t gap_days = 0;
    // After an earlier prompt, at least this many whole days must have passed.
    int32_t last_pop_gap_days = 0;

    static AppRater FromJson(const JsonReader::Json& json);

    bool operator==(const AppRater&) const = default;
};
