/*
 * Turns each message into a console line and a file line and delivers both. Plain and Tagged build
 * the text once, Emit sends it to the engine's log output, then to LogToFile, which drops it
 * unless EnableSave is on. The logger's calls share one function-local LogFile, and its folder is
 * set before the first append.
 */
#include "diagnostics/Debuger.h"

#include <algorithm>

#include "core/DateTimeFormat.h"

namespace {

using ZorviFramework::DateTimeFormat;

// "2024-03-05T14:07:09" -> "2024_03_05T14_07_09.log"
std::string MakeDebugerFileName() {
    std::string name = DateTimeFormat::Format(DateTimeFormat::LocalNow(), "yyyy-MM-ddTHH:mm:ss");
    std::replace(name.begin(), name.end(), '-', '_');
    std::replace(name.begin(), name.end(), ':', '_');
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name + ".log";
}

// Built on the first call, under C++'s guard for local statics, so it does not depend on the
// initialisation order of other source files.
ZorviFramework::LogFile& DebugerFile() {
    static ZorviFramework::LogFile file(&MakeDebugerFileName);
    return file;
}

}  // namespace

std::string Debuger::LogFileDir() {
    // The folder is fixed on first use, from the data directory known at that moment.
    static const bool initialised = [] {
        DebugerFile().SetDirectory(ZorviFramework::LogOutput::PersistentDataPath() +
                                   "/DebugerLog/");
        return true;
    }();
    (void)initialised;
    return DebugerFile().Directory().value_or(std::string());
}

std::string Debuger::LogFileName() {
    return DebugerFile().FileName();
}

std::string Debuger::GetLogTime() {
    if (!EnableTime) {
        return {};
    }
    return DateTimeFormat::Format(DateTimeFormat::LocalNow(), "HH:mm:ss.fff") + " ";
}

std::string Debuger::GetLogText(std::string_view tag, std::string_view message) {
    std::string out = GetLogTime();
    // With the time on, tag "Shop" gives "14:07:09.123Shop::message". With it off the string is
    // empty, and pop_back on an empty string is undefined.
    if (!out.empty()) {
        out.pop_back();  // the tagged line has no space after the time
    }
    out += tag;
    out += "::";
    out += message;
    return out;
}

void Debuger::LogToFile(std::string_view message, bool enableStack) {
    if (!EnableSave) {
        return;
    }
    // Called for its side effect: without a folder, Append reports an error and drops the line.
    LogFileDir();
    DebugerFile().Append(message, enableStack || EnableStack);
}

void Debuger::Emit(Level level, const std::string& consoleLine, const std::string& fileLine,
                   const engine::Object* context, bool stack) {
    // The stack flag affects the file only.
    ZorviFramework::LogOutput::Write(level, consoleLine, context);
    LogToFile(fileLine, stack);
}

void Debuger::Plain(Level level, std::string_view fileTag, const std::string& text,
                    const engine::Object* context) {
    // The time is read once, so both outputs agree: "hi" with the time off gives "> hi" and
    // "[I]hi".
    const std::string line = GetLogTime() + text;
    Emit(level, PreFix + line, std::string(fileTag) + line, context, false);
}

void Debuger::Tagged(Level level, std::string_view fileTag, ZorviFramework::LogText tag,
                     const std::string& message, bool stack) {
    const std::string line = GetLogText(tag.view(), message);
    Emit(level, PreFix + line, std::string(fileTag) + line, nullptr, stack);
}
