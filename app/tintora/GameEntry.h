#pragma once
// The one call through which the executable starts the game, after the engine, its frame
// systems and the platform facts are set up. Until the game's screens exist it builds the
// engine test scene (TestScene.h).
#include "RunnerOptions.h"
#include "engine/backend/headless/ScriptRegistry.h"

namespace engine {
class Engine;
}

void StartGame(engine::Engine& engine, engine::ScriptRegistry& registry,
               const RunnerOptions& options);
