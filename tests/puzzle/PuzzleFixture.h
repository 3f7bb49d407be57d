#pragma once
// A running engine with the puzzle on a canvas: a level controller, its tube parent and the
// screen-edge markers, an event system for taps, and the player's files in a folder of their
// own. Levels are entered with contents written by each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Debug.h"
#include "levels/LevelData.h"
#include "puzzle/GameManager.h"
#include "puzzle/TubeController.h"

namespace puzzle_test {

// Sets up the process once: a private data folder, the resource root, the component types.
void PrepareProcess();

// Colour ids of the shipped palette used by the tests (distinct colours).
inline constexpr int Red = 1;
inline constexpr int Blue = 2;
inline constexpr int Green = 3;
inline constexpr int Yellow = 4;

// A level from tube arrays (each listed from the top slot down).
LevelData MakeLevel(std::vector<std::vector<int32_t>> tubes,
                    std::vector<std::array<int32_t, 2>> steps = {});

class PuzzleWorld : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void Frames(int n);
    // Runs frames until no tube animates and no tween runs (at most `seconds`).
    void Settle(float seconds = 10);
    void Enter(const LevelData& level, int levelNumber = 3);
    // Pointer down and up on tube i's tap target, through the event system.
    void TapTube(int i);
    // The tube's slots bottom-up as palette ids (0 for an empty slot).
    std::vector<int> Contents(int i) const;
    TubeController& Tube(int i) const { return *manager->Tubes.at(static_cast<size_t>(i)); }
    bool Logged(const std::string& text) const;

    std::unique_ptr<engine::Engine> engine_;
    engine::NullPlatform* platform = nullptr;
    GameManager* manager = nullptr;
    engine::GameObject* canvas = nullptr;
    std::vector<std::string> logs;
    int listener_ = -1;
};

}  // namespace puzzle_test
