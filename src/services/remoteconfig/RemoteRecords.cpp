/*
 * Turns parsed remote configuration JSON into the three small records for interstitials, the
 * second ad rule set and the rating prompt. The three readers follow one pattern: check the shape,
 * start from the default record, then fill it member by member. They keep no state, so the order
 * of calls does not matter.
 */
#include "services/remoteconfig/AppRater.h"
#include "services/remoteconfig/BadsConfig.h"
#include "services/remoteconfig/IadsConfig.h"

IadsConfig IadsConfig::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    IadsConfig config;
    // A null document that gets past RequireObject gives the default record, so Member is not
    // called on a null value here.
    if (json.is_null()) {
        return config;
    }
    config.win_count = JsonReader::ReadInt32(JsonReader::Member(json, "win_count"), "win_count");
    config.game_new = JsonReader::ReadBool(JsonReader::Member(json, "game_new"), "game_new");
    config.game_replay =
        JsonReader::ReadBool(JsonReader::Member(json, "game_replay"), "game_replay");
    return config;
}

BadsConfig BadsConfig::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    BadsConfig config;
    if (json.is_null()) {
        return config;
    }
    config.win_count = JsonReader::ReadInt32(JsonReader::Member(json, "win_count"), "win_count");
    return config;
}

AppRater AppRater::FromJson(const JsonReader::Json& json) {
    JsonReader::RequireObject(json);
    AppRater rater;
    if (json.is_null()) {
        return rater;
    }
    rater.finish_games =
        JsonReader::ReadInt32(JsonReader::Member(json, "finish_games"), "finish_games");
    rater.gap_days = JsonReader::ReadInt32(JsonReader::Member(json, "gap_days"), "gap_days");
    rater.last_pop_gap_days =
        JsonReader::ReadInt32(JsonReader::Member(json, "last_pop_gap_days"), "last_pop_gap_days");
    return rater;
}
