#pragma once
// Runs the headless runner's script: one command per line, stopping at the first command that
// fails. Built-in commands are listed in RunnerHelpText(); the game adds its own (and its
// state keys) through engine::ScriptRegistry.
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/script/ScriptRegistry.h"

namespace engine {
class Engine;
}

class ScriptRunner {
  public:
    struct Hooks {
        // Queues an event for the next frame.
        std::function<void(engine::PlatformEvent)> inject;
        // Writes the screen as it is now to a PNG file; null when screenshots are off.
        std::function<bool(const std::string& path)> screenshot;
        std::string screenshotDir;
    };

    ScriptRunner(engine::Engine& engine, engine::ScriptRegistry& registry, Hooks hooks);

    // Runs every line once the registry's start checks let it (the game screen has its level;
    // at most kMaxStartFrames frames); 0 at the end or on quit, 1 when a command failed.
    int Run(std::istream& in);
    // One line (comments and blank lines do nothing). False with `error` on failure; a routine
    // of the game that stops by an exception while the command runs fails it too, with the
    // routine's reason.
    bool Execute(const std::string& line, std::string& error);
    bool quitRequested() const { return quit_; }

    static std::vector<std::string> SplitWords(const std::string& s);

    static constexpr long kMaxStartFrames = 600;

  private:
    // Runs frames while a start check holds the script back; false when a routine of the game
    // stopped by an exception meanwhile.
    bool WaitForStart(std::string& error);
    bool Dispatch(const std::string& line, std::string& error);
    // Whether a routine stopped by an exception since the count was `before`.
    bool RoutineFailedSince(std::uint64_t before) const;
    bool Frames(long n, std::string& error);
    bool Wait(double seconds, std::string& error);
    bool Settle(double seconds, std::string& error);
    bool TapAt(float x, float y, std::string& error);
    bool Tap(const std::string& path, std::string& error);
    bool Type(const std::string& text, std::string& error);
    bool Screenshot(const std::string& name, std::string& error);
    bool Expect(const std::string& key, const std::string& value, std::string& error);
    void PrintState();

    engine::Engine& engine_;
    engine::ScriptRegistry& registry_;
    Hooks hooks_;
    bool quit_ = false;
};
