#include "GameEntry.h"

#include "TestScene.h"

void StartGame(engine::Engine& engine, engine::ScriptRegistry& registry,
               const RunnerOptions& options) {
    // The game's launch sequence takes this place once it exists; --test-scene keeps the
    // engine test scene reachable afterwards.
    (void)options;
    BuildTestScene(engine, registry);
}
