#pragma once
// The engine's own test scene: the background gradient, a white sliced panel, custom meshes
// (glass tubes with liquid, bubbles), texts in English, Russian, Japanese, Korean and Chinese
// and a primary button that counts its clicks (state key "test_scene").
#include "engine/script/ScriptRegistry.h"

namespace engine {
class Engine;
}

void BuildTestScene(engine::Engine& engine, engine::ScriptRegistry& registry);
