#pragma once
// The testers' cheat console: the in-game log viewer, the console itself and its open button.
// Not built yet: each call only says so (see the definitions).

class CheatController {
  public:
    CheatController() = delete;

    // Connects the in-game log viewer (at launch).
    static void InitCheatLogReporter();
    // Sets the console up (at launch, and when the main screen turns cheat mode on).
    static void Initialize();
    // Shows or hides the console's open button.
    static void ShowOpenCheatBtn(bool isShow);
};
