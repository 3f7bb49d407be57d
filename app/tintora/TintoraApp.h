#pragma once
// Sets up and runs one session of the executable: the platform (window or headless), the
// engine with the interface's frame systems, the sound device, the script registry, the game
// (GameEntry.h) and then the script, the fixed number of frames or the window's loop.
#include "RunnerOptions.h"

// The process exit status: 0 done, 1 a command (or the start) failed.
int RunTintora(const RunnerOptions& options);
