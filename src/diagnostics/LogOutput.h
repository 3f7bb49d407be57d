#pragma once
// The loggers' window onto the engine: the engine's log output, the persistent data
// directory and a printable call stack. Kept in one place so the loggers never reach into
// the engine anywhere else.

#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace ZorviFramework::LogOutput {

enum class Level { Info, Warning, Error };

// Sends one line to the engine's log output (safe from any thread). `context` marks the
// scene object the line is about; it never changes the text.
void Write(Level level, std::string_view text, const engine::Object* context = nullptr);

// The persistent data directory of the running application.
std::string PersistentDataPath();

// The current call stack as text, one frame per line, innermost first.
std::string CallStack();

}  // namespace ZorviFramework::LogOutput
