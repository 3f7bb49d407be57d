#pragma once
// The headless runner's hold on the level controller of the game screen (the GameManager on
// the GameView page's object): finding it, tapping one of its tubes through the event system,
// and automatic play (`autoplay N`, `--autoplay N`, the benches). The runner's commands and
// state keys on top of it are in PuzzleHooks.h.
//
// A PuzzleHost component sits beside the level controller it plays (For adds it on demand)
// and runs automatic play there. It never creates a level controller of its own: the game
// screen's is the only one, as two would both answer the event bus.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

class GameManager;

class PuzzleHost : public engine::Behaviour {
  public:
    // The host beside `manager` (added on first use).
    static PuzzleHost* For(GameManager& manager);

    // The least launch that makes the level loop playable without the launch scene (benches):
    // loads the player's record and the level store and shows the backdrop and the game
    // screen, unless a game screen is already up. Null when no level controller could be
    // shown.
    static PuzzleHost* Create();

    // The level controller beside this host.
    GameManager* manager() const;

    // Plays `levels` levels by their stored solutions, one after the other, pressing Next
    // after each win; quits the engine at the end when `quitWhenDone`. A level that is not
    // won within `levelTimeout` seconds of game time counts as failed and the run goes on.
    void StartAutoplay(int levels, bool quitWhenDone, float levelTimeout = 600);
    bool autoplayRunning() const { return autoplayRunning_; }
    int autoplayWon() const { return autoplayWon_; }
    const std::vector<int>& autoplayFailed() const { return autoplayFailed_; }

    // The game screen's level controller (the first one in the scene), or null.
    static GameManager* FindManager();
    // Taps tube i through the event system: pointer down, a frame, pointer up, a frame.
    static bool TapTube(int index, std::string& error);
    // Moves the mouse pointer (not a finger) over tube i's centre, or off the board when i
    // is -1, as a window's mouse would; then a frame.
    static bool PointTube(int index, std::string& error);

  private:
    engine::Routine AutoplayRoutine(int levels, bool quitWhenDone, float levelTimeout);

    bool autoplayRunning_ = false;
    int autoplayWon_ = 0;
    std::vector<int> autoplayFailed_;
};
