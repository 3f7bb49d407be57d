#pragma once
// The framework's logger. Error forms always write to the engine's log output and append to
// this run's log file under "<persistent data>/Log/"; info, warning and assert forms exist
// only in builds made with ENABLE_LOG and otherwise return at once without formatting.
//
// Console lines: "> " + time + message, or "> " + time + " [" + tag + "]::" + message.
// File lines: "[I]", "[W]" or "[E]" before the same text (the tagged warning uses a bare
// "W"); error lines are followed by the call stack. The format forms put "> " and the time
// into the format text itself, so their file lines carry "> " after the level tag.
//
// `GameLog` is the logger of this build; `BasicGameLog<true>` / `<false>` are the two
// builds of it side by side (both share one log file).

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/StringFormat.h"
#include "diagnostics/GameDefine.h"
#include "diagnostics/LogFile.h"
#include "diagnostics/LogOutput.h"
#include "diagnostics/LogText.h"

namespace ZorviFramework {

namespace log_detail {

// A message argument that is not a scene-object context (so "Log(tag, message)" and
// "Log(message, context)" never compete).
template <class M>
concept Message = !std::is_convertible_v<const M&, const engine::Object*>;

template <class M>
std::string TextOf(const M& message) {
    if constexpr (std::is_same_v<std::remove_cvref_t<M>, LogText>) {
        return message.str();
    } else {
        return StringFormat::ToText(message);
    }
}

// The shared state of the framework logger: its log file.
LogFile& GameLogFile();

// "yyyy-MM-dd-HH-mm-ss" of now, local time.
std::string GameLogTime();

}  // namespace log_detail

template <bool LogEnabled>
class BasicGameLog {
  public:
    static constexpr const char* PreFix = "> ";

    // Sets the log folder to the persistent data directory followed by "/Log/".
    static void InitGameLog() {
        log_detail::GameLogFile().SetDirectory(LogOutput::PersistentDataPath() + "/Log/");
    }

    static std::optional<std::string> LogFileDir() { return log_detail::GameLogFile().Directory(); }
    static std::string LogFileName() { return log_detail::GameLogFile().FileName(); }

    static std::string GetLogTime() { return log_detail::GameLogTime(); }
    static std::string GetLogText(std::string_view tag, std::string_view message) {
        std::string out = GetLogTime();
        out += " [";
        out += tag;
        out += "]::";
        out += message;
        return out;
    }

    // Appends one line to this run's file (and the call stack after it when asked).
    static void LogToFile(std::string_view message, bool enableStack) {
        log_detail::GameLogFile().Append(message, enableStack);
    }

    // ---- info (ENABLE_LOG) -------------------------------------------------------------

    template <class M>
    static void Log(const M& message) {
        if constexpr (LogEnabled) {
            Plain(LogOutput::Level::Info, "[I]", log_detail::TextOf(message), nullptr, false);
        }
    }
    template <class M>
    static void Log(const M& message, const engine::Object* context) {
        if constexpr (LogEnabled) {
            Plain(LogOutput::Level::Info, "[I]", log_detail::TextOf(message), context, false);
        }
    }
    template <class... A>
    static void LogFormat(LogText message, const A&... values) {
        if constexpr (LogEnabled) {
            Formatted(LogOutput::Level::Info, "[I]", message, false, values...);
        }
    }
    template <log_detail::Message M>
    static void Log(LogText tag, const M& message) {
        if constexpr (LogEnabled) {
            Tagged(LogOutput::Level::Info, "[I]", tag, log_detail::TextOf(message), false);
        }
    }
    template <class A0, class... A>
    static void Log(LogText tag, LogText format, const A0& arg0, const A&... args) {
        if constexpr (LogEnabled) {
            Tagged(LogOutput::Level::Info, "[I]", tag,
                   StringFormat::Format(format.view(), arg0, args...), false);
        }
    }

    // ---- warning (ENABLE_LOG) ----------------------------------------------------------

    template <class M>
    static void LogWarning(const M& message) {
        if constexpr (LogEnabled) {
            Plain(LogOutput::Level::Warning, "[W]", log_detail::TextOf(message), nullptr, false);
        }
    }
    template <class M>
    static void LogWarning(const M& message, const engine::Object* context) {
        if constexpr (LogEnabled) {
            Plain(LogOutput::Level::Warning, "[W]", log_detail::TextOf(message), context, false);
        }
    }
    template <class... A>
    static void LogWarningFormat(LogText message, const A&... values) {
        if constexpr (LogEnabled) {
            Formatted(LogOutput::Level::Warning, "[W]", message, false, values...);
        }
    }
    // The tagged warning's file line starts with a bare "W" (no brackets).
    template <log_detail::Message M>
    static void LogWarning(LogText tag, const M& message) {
        if constexpr (LogEnabled) {
            Tagged(LogOutput::Level::Warning, "W", tag, log_detail::TextOf(message), false);
        }
    }
    template <class A0, class... A>
    static void LogWarning(LogText tag, LogText format, const A0& arg0, const A&... args) {
        if constexpr (LogEnabled) {
            Tagged(LogOutput::Level::Warning, "[W]", tag,
                   StringFormat::Format(format.view(), arg0, args...), false);
        }
    }

    // ---- error (always) ----------------------------------------------------------------

    template <class M>
    static void LogError(const M& message) {
        Plain(LogOutput::Level::Error, "[E]", log_detail::TextOf(message), nullptr, true);
    }
    template <class M>
    static void LogError(const M& message, const engine::Object* context) {
        Plain(LogOutput::Level::Error, "[E]", log_detail::TextOf(message), context, true);
    }
    template <class... A>
    static void LogErrorFormat(LogText message, const A&... values) {
        Formatted(LogOutput::Level::Error, "[E]", message, true, values...);
    }
    template <log_detail::Message M>
    static void LogError(LogText tag, const M& message) {
        Tagged(LogOutput::Level::Error, "[E]", tag, log_detail::TextOf(message), true);
    }
    template <class A0, class... A>
    static void LogError(LogText tag, LogText format, const A0& arg0, const A&... args) {
        Tagged(LogOutput::Level::Error, "[E]", tag,
               StringFormat::Format(format.view(), arg0, args...), true);
    }

    // ---- asserts (ENABLE_LOG) ----------------------------------------------------------
    // The assert forms are kept for the call sites that use them; they write nothing, in
    // either build.

    template <class M>
    static void LogAssert(bool /*condition*/, const M& /*message*/) {}
    template <class M>
    static void LogAssert(bool /*condition*/, const M& /*message*/,
                          const engine::Object* /*context*/) {}
    template <class... A>
    static void LogAssertFormat(bool /*condition*/, LogText /*message*/, const A&... /*values*/) {}
    template <log_detail::Message M>
    static void LogAssert(bool /*condition*/, LogText /*tag*/, const M& /*message*/) {}
    template <class A0, class... A>
    static void LogAssert(bool /*condition*/, LogText /*tag*/, LogText /*format*/, const A0&,
                          const A&...) {}

  private:
    static void Plain(LogOutput::Level level, std::string_view fileTag, const std::string& text,
                      const engine::Object* context, bool stack) {
        const std::string line = GetLogTime() + text;
        LogOutput::Write(level, PreFix + line, context);
        LogToFile(std::string(fileTag) + line, stack);
    }

    template <class... A>
    static void Formatted(LogOutput::Level level, std::string_view fileTag, LogText message,
                          bool stack, const A&... values) {
        const std::string format = PreFix + GetLogTime() + message.str();
        const std::string text = StringFormat::Format(format, values...);
        LogOutput::Write(level, text);
        LogToFile(std::string(fileTag) + text, stack);
    }

    static void Tagged(LogOutput::Level level, std::string_view fileTag, LogText tag,
                       const std::string& message, bool stack) {
        const std::string line = GetLogText(tag.view(), message);
        LogOutput::Write(level, PreFix + line);
        LogToFile(std::string(fileTag) + line, stack);
    }
};

using GameLog = BasicGameLog<GameDefine::LogEnabled>;

}  // namespace ZorviFramework
