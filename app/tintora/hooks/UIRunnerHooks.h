#pragma once
// What the interface adds to the headless runner (engine::ScriptRegistry):
//   state "pages"  the active pages in drawing order, e.g. ["BackgroundView", "GameView"];
//   state "input"  the focused input field: {"path": scene path, "text": its text}, or null;
//   command "type TEXT"  types TEXT into the focused input field, as the keyboard would, and
//                  runs one frame; fails when no input field has the focus. The words of TEXT
//                  arrive joined by single spaces.
// The interface root registers them with the running registry when it is built; the game's
// start-up may call Register earlier.

namespace engine {
class ScriptRegistry;
}

class UIRunnerHooks {
  public:
    UIRunnerHooks() = delete;

    static void Register(engine::ScriptRegistry& registry);
    // Registers with ScriptRegistry::Current() when a runner runs.
    static void RegisterWithCurrent();
};
