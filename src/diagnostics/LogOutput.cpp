/*
 * Connects the loggers to the engine and the platform: log entries, the persistent data path and
 * call stacks as text. CallStack passes each raw symbol line through ReadableFrame, which returns
 * it unchanged when it cannot find or demangle a name.
 */
#include "diagnostics/LogOutput.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#include <memory>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace ZorviFramework::LogOutput {

namespace {

// "binary(_ZN3Foo3BarEv+0x1c) [0x5555]" -> "Foo::Bar() +0x1c"
std::string ReadableFrame(const char* raw) {
    std::string text(raw);
    const std::size_t open = text.find('(');
    // Searching from the bracket keeps a '+' in the binary's path from being taken for the offset.
    const std::size_t plus = text.find('+', open == std::string::npos ? 0 : open);
    const std::size_t close = text.find(')', open == std::string::npos ? 0 : open);
    // A frame without a symbol looks like "binary(+0x1c)": the plus directly follows the bracket,
    // so there is no name to demangle.
    if (open == std::string::npos || plus == std::string::npos || close == std::string::npos ||
        plus <= open + 1) {
        return text;
    }
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. Names that are not mangled, such as
    // main, fail here and keep the raw line.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) {
        return text;
    }
    return std::string(demangled.get()) + " " + text.substr(plus, close - plus) + " in " +
           text.substr(0, open);
}

}  // namespace

void Write(Level level, std::string_view text, const engine::Object* /*context*/) {
    // The engine's log entry has no object slot; the text says what the line is about.
    switch (level) {
        case Level::Info:
            engine::Debug::Write(engine::LogType::Log, text);
            break;
        case Level::Warning:
            engine::Debug::Write(engine::LogType::Warning, text);
            break;
        case Level::Error:
            engine::Debug::Write(engine::LogType::Error, text);
            break;
    }
}

std::string PersistentDataPath() {
    return engine::Application::persistentDataPath();
}

std::string CallStack() {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    // Frames beyond the innermost 64 are cut off.
    const int count = backtrace(frames, kMaxFrames);
    // One malloc block holds the array and its strings, so a single free releases everything. It
    // is null when memory runs out, and each frame then prints "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i) {
        out += "  at ";
        out += symbols ? ReadableFrame(symbols.get()[i]) : std::string("?");
        out += '\n';
    }
    return out;
}

}  // namespace ZorviFramework::LogOutput
