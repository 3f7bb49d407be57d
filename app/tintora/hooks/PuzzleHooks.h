#pragma once
// The runner's commands and state keys for the level controller of the game screen. Each
// finds the level controller when it runs (PuzzleHost::FindManager), so they may be
// registered before the game screen exists; GameHooks.cpp registers them.
//   tap_tube I                  tap tube I through the event system;
//   autoplay N [SECONDS]        play N levels by their stored solutions, pressing Next after
//                               each win, and print {"autoplay": {levels, won, failed}};
//   enter_level N               the debug overlay's level jump;
//   send_event NAME             publish a bus event without payload, e.g. "reset_undo_num",
//                               which the game screen sends after a rewarded advertisement;
//   busy check "tubes"          while a tube animates;
//   state level, puzzle_id, tubes (colour ids per tube), selected, animating, tubes_placed
//         (each tube "home", "lifted" or "away" against the current screen's layout),
//         shaking (tubes shaking after a refused pour), effects_on_screen (effects playing
//         with their centre on the screen), counters, undo_left, can_add_tube,
//         records (oldest first), won.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

bool TapTube(const Args& args, std::string& error);
bool PointTube(const Args& args, std::string& error);
bool Autoplay(const Args& args, std::string& error);
bool EnterLevel(const Args& args, std::string& error);
bool SendEvent(const Args& args, std::string& error);

bool TubesAnimating();
// The game's launch runs but its game screen has no level yet (a script waits for it).
bool LevelNotLoadedYet();

Json LevelState();
Json PuzzleIdState();
Json TubesState();
Json SelectedState();
Json AnimatingState();
Json TubesPlacedState();
Json ShakingState();
Json HoveredState();
Json BoardScaleState();
Json EffectsOnScreenState();
Json EffectsPlayingState();
Json CountersState();
Json UndoLeftState();
Json CanAddTubeState();
Json RecordsState();
Json WonState();

}  // namespace hooks
