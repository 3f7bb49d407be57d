/*
 * Turns each log call into one line with tokens redacted, prints it on standard error and then
 * hands it to the listeners. All calls meet in Write, which holds the sink's one mutex from the
 * console filter to the last listener, so lines from several threads come out one after another
 * and a setter waits for the line in progress. A per-thread flag marks the time spent inside
 * listeners and keeps a listener's own lines from reaching the listeners again.
 */
#include "engine/platform/Debug.h"

#include "engine/platform/Redact.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The process's one log sink.
struct LogSink {
    // Recursive because a listener that logs enters Write again on the thread that already holds
    // the lock.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextId = 1;
    bool console = true;
    LogType least = LogType::Log;
    Debug::ConsoleFilter filter;
};

// Never destroyed: objects torn down at exit may still log.
LogSink& Sink() {
    static LogSink* sink = new LogSink;
    return *sink;
}

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Warning:
            return "[warning] ";
        case LogType::Error:
            return "[error] ";
        default:
            return "";
    }
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

void Debug::Write(LogType type, std::string_view text) {
    // The one place every log line passes: no token leaves in one.
    const std::string redacted = RedactTokens(text);
    const std::string_view message = redacted;
    // A listener that logs would call itself again: such lines only reach the console.
    thread_local bool inListener = false;
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    if (s.console || inListener) {
        // The filter's kind counts only for the console: an Error shown as Log with least at
        // Warning gives 0 >= 1 and is not printed, yet listeners still get Error. A line from
        // inside a listener skips the switch and the level, but the filter can still hide it.
        const std::optional<LogType> shown = s.filter ? s.filter(type, message) : type;
        if (shown && (*shown >= s.least || inListener)) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(*shown), static_cast<int>(message.size()),
                         message.data());
        }
    }
    if (inListener)
        return;
    // Clears the flag on every way out, also when a listener throws.
    struct Flag {
        bool& f;
        explicit Flag(bool& b) : f(b) { f = true; }
        ~Flag() { f = false; }
    } flag(inListener);
    for (auto& [id, listener] : s.listeners) {
        if (listener)
            listener(type, message);
    }
}

int Debug::AddListener(Listener listener) {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused after a removal.
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

void Debug::SetConsoleOutput(bool on) {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

void Debug::SetConsoleLevel(LogType least) {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    s.least = least;
}

void Debug::SetConsoleFilter(ConsoleFilter filter) {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    s.filter = std::move(filter);
}

LogType Debug::consoleLevel() {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    return s.least;
}

bool Debug::consoleOutput() {
    LogSink& s = Sink();
    std::lock_guard lock(s.mutex);
    return s.console;
}

}  // namespace engine
