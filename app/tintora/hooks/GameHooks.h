#pragma once
// Everything the game teaches the headless runner, registered in one list (GameHooks.cpp):
// the level controller's commands and state keys (PuzzleHooks.h), the open pages and the
// input field (UIRunnerHooks.h), the player's record and settings (PlayerHooks.h) and the
// launch (LaunchHooks.h). State keys print in the order of the list. The executable registers
// them before the first scene loads; each finds its part of the game when it runs.

namespace engine {
class ScriptRegistry;
}

void RegisterGameHooks(engine::ScriptRegistry& registry);
