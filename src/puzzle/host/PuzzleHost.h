#pragma once
// A minimal game screen that hosts the level controller until the real game page exists: a
// canvas with the backdrop, the level controller with its tube parent and screen-edge
// markers, the tutorial's hint label and a small bar with the level number, restart, undo
// (with the moves left) and add-tube buttons that publish the same bus events as the game
// screen's buttons.
//
// It also teaches the headless runner the puzzle: the command `tap_tube I`, the state keys
// (level, puzzle_id, tubes, selected, animating, counters, undo_left, can_add_tube, pages,
// player, settings, and also won and records), a busy check for `settle`, and three
// helpers for scripts: `autoplay N [SECONDS]` (play N levels by their stored solutions,
// pressing Next after each win), `enter_level N` (the debug overlay's level jump) and
// `send_event NAME` (publish a bus event without payload, e.g. "reset_undo_num", which the
// game screen sends after a rewarded advertisement).
//
// Scene paths: "PuzzleRoot/GameScreen" (the level controller), "PuzzleRoot/Bar/ResetBtn",
// "PuzzleRoot/Bar/BackBtn", "PuzzleRoot/Bar/AdBtn".

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Engine;
class ScriptRegistry;
class Text;
}  // namespace engine

class GameManager;

class PuzzleHost : public engine::Behaviour {
  public:
    static constexpr const char* RootName = "PuzzleRoot";
    static constexpr int SortingOrder = 5;

    // Builds the screen (once) and registers the runner's commands when a registry is given.
    // The level controller enters the player's level at the end of its first frame.
    static PuzzleHost* Create(engine::ScriptRegistry* registry = nullptr);
    static PuzzleHost* Current();
    // The least launch that makes the level loop playable: loads the player's record and the
    // level store, builds the screen, and starts `autoplayLevels` levels of automatic play
    // (quitting when they are done) when it is above 0.
    static PuzzleHost* Launch(engine::ScriptRegistry* registry, int autoplayLevels = 0);

    GameManager* manager() const { return manager_.get(); }

    // Plays `levels` levels by their stored solutions, one after the other, pressing Next
    // after each win; quits the engine at the end when `quitWhenDone`. A level that is not
    // won within `levelTimeout` seconds of game time counts as failed and the run goes on.
    void StartAutoplay(int levels, bool quitWhenDone, float levelTimeout = 600);
    bool autoplayRunning() const { return autoplayRunning_; }
    int autoplayWon() const { return autoplayWon_; }
    const std::vector<int>& autoplayFailed() const { return autoplayFailed_; }

    // The level controller the runner talks to: this screen's, or else the first one in the
    // scene (the game page's, once it hosts it).
    static GameManager* FindManager();
    // Taps tube i through the event system: pointer down, a frame, pointer up, a frame.
    static bool TapTube(int index, std::string& error);

    // The runner's puzzle commands, state keys and busy check. Everything but `autoplay`
    // works with whichever level controller FindManager finds.
    static void RegisterRunner(engine::ScriptRegistry& registry);

  protected:
    void Update() override;

  private:
    engine::Routine AutoplayRoutine(int levels, bool quitWhenDone, float levelTimeout);
    void RefreshBar();

    engine::Handle<GameManager> manager_;
    engine::Handle<engine::Text> levelText_;
    engine::Handle<engine::Text> undoText_;
    int shownLevel_ = -1;
    bool autoplayRunning_ = false;
    int autoplayWon_ = 0;
    std::vector<int> autoplayFailed_;
};
