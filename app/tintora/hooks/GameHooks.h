#pragma once
// Everything the game teaches the headless runner, registered in one list (GameHooks.cpp):
// the level controller's commands and state keys (PuzzleHooks.h), the open pages and the
// input field (UIRunnerHooks.h), the player's record and settings (PlayerHooks.h) and the
// launch (LaunchHooks.h). State keys print in the order of the list. The executable registers
// them before the first scene loads; each finds its part of the game when it runs.

#include <string>

namespace engine {
class ScriptRegistry;
}

void RegisterGameHooks(engine::ScriptRegistry& registry);

// The usage lines of every command RegisterGameHooks adds, one per line and indented, in the
// order of the list (what `tintora --help` shows, so a new command is listed with it).
std::string GameCommandsHelp();
