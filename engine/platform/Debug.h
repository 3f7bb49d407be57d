// Engine log output: Log / LogWarning / LogError. Thread safe. Lines go to standard error
// (unless switched off) and to every registered listener, for example an in-game log viewer,
// with every token's value redacted (engine/platform/Redact.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log = 0, Warning = 1, Error = 2 };

class Debug {
  public:
    using Listener = std::function<void(LogType type, std::string_view message)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Listeners are called on the thread that logs, one line at a time. A line logged from
    // inside a listener goes to standard error only; a listener must not add or remove
    // listeners from inside its call.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Standard error output, on by default.
    static void SetConsoleOutput(bool on);
    static bool consoleOutput();
    // The least severe kind of line that reaches standard error (default: every line);
    // listeners hear every line whatever it says.
    static void SetConsoleLevel(LogType least);
    static LogType consoleLevel();
    // Decides how a line shows on standard error: as the kind it returns (then subject to the
    // console level), or not at all (nullopt). Empty: every line as logged. Listeners hear
    // every line as logged whatever it says.
    using ConsoleFilter = std::function<std::optional<LogType>(LogType type, std::string_view)>;
    static void SetConsoleFilter(ConsoleFilter filter);
};

}  // namespace engine
