/*
 * Reads the player's record and settings from the PlayerGlobalData singleton into JSON, and
 * changes the language through the same object.
 */
#include "hooks/PlayerHooks.h"

#include "engine/core/Engine.h"
#include "storage/LanguageType.h"
#include "storage/PlayerGlobalData.h"

namespace hooks {

Json PlayerState() {
    PlayerGlobalData& p = PlayerGlobalData::Instance();
    Json j = Json::object();
    j["Level"] = p.Level();
    j["GapDays"] = p.GapDays();
    j["HasShowRate"] = p.HasShowRate();
    j["HasFinishRate"] = p.HasFinishRate();
    return j;
}

Json SettingsState() {
    PlayerGlobalData& p = PlayerGlobalData::Instance();
    Json j = Json::object();
    j["Sound"] = p.Sound();
    j["Music"] = p.Music();
    j["Vibration"] = p.Vibration();
    j["Language"] = static_cast<int>(p.Language());
    j["CheatMode"] = p.IsCheatUser();
    j["ColourSymbols"] = p.ColourSymbols();
    return j;
}

bool Language(const Args& args, std::string& error) {
    // A wrong number of arguments and an unknown name both end up as an empty optional, so one
    // usage message covers the two.
    const auto language = args.size() == 1 ? LanguageTypeFromName(args[0]) : std::nullopt;
    if (!language) {
        error =
            "usage: language English|Japanese|French|German|Korean|"
            "Italian|Portuguese|Russian|Spanish";
        return false;
    }
    PlayerGlobalData::Instance().SetLanguage(*language);
    // The setting is stored before this frame runs, so the game has had one update with the new
    // language when the next script line runs. Without a current engine the change still counts as
    // done.
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->Tick();
    }
    return true;
}

}  // namespace hooks
