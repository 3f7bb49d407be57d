#pragma once
// The game's everyday logger, switched at run time. Info and warning lines appear only while
// `EnableLog` is on (the launch sequence copies it from the launch component's debug
// setting); error lines always appear. A log file under "<persistent data>/DebugerLog/" is
// written only while `EnableSave` is on.
//
// Console lines: "> " + time + message, or "> " + time + tag + "::" + message, where the
// time is empty unless `EnableTime` is on ("HH:mm:ss.fff " untagged, without the space in
// tagged lines). File lines carry "[I]", "[W]" or "[E]" before the same text (the tagged
// warning a bare "W").

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "core/StringFormat.h"
#include "diagnostics/GameLog.h"
#include "diagnostics/LogFile.h"
#include "diagnostics/LogOutput.h"
#include "diagnostics/LogText.h"

class Debuger {
  public:
    static inline std::atomic<bool> EnableLog{false};
    static inline std::atomic<bool> EnableTime{false};
    static inline std::atomic<bool> EnableSave{false};
    static inline std::atomic<bool> EnableStack{false};

    static constexpr const char* PreFix = "> ";

    // "<persistent data>/DebugerLog/", fixed when the logger is first used.
    static std::string LogFileDir();
    static std::string LogFileName();

    // Empty, or "HH:mm:ss.fff " while EnableTime is on.
    static std::string GetLogTime();
    // Time (without its trailing space) + tag + "::" + message.
    static std::string GetLogText(std::string_view tag, std::string_view message);

    // Appends a line to this run's file while EnableSave is on; EnableStack adds the call
    // stack to every line.
    static void LogToFile(std::string_view message, bool enableStack);

    // ---- info (EnableLog) --------------------------------------------------------------

    template <class M>
    static void Log(const M& message) {
        if (EnableLog) {
            Plain(Level::Info, "[I]", ZorviFramework::log_detail::TextOf(message), nullptr);
        }
    }
    template <class M>
    static void Log(const M& message, const engine::Object* context) {
        if (EnableLog) {
            Plain(Level::Info, "[I]", ZorviFramework::log_detail::TextOf(message), context);
        }
    }
    template <class... A>
    static void LogFormat(ZorviFramework::LogText message, const A&... values) {
        if (EnableLog) {
            Formatted(Level::Info, "[I]", message, values...);
        }
    }
    template <ZorviFramework::log_detail::Message M>
    static void Log(ZorviFramework::LogText tag, const M& message) {
        if (EnableLog) {
            Tagged(Level::Info, "[I]", tag, ZorviFramework::log_detail::TextOf(message), false);
        }
    }
    template <class A0, class... A>
    static void Log(ZorviFramework::LogText tag, ZorviFramework::LogText format, const A0& arg0,
                    const A&... args) {
        if (EnableLog) {
            Tagged(Level::Info, "[I]", tag,
                   ZorviFramework::StringFormat::Format(format.view(), arg0, args...), false);
        }
    }

    // ---- warning (EnableLog) -----------------------------------------------------------

    template <class M>
    static void LogWarning(const M& message) {
        if (EnableLog) {
            Plain(Level::Warning, "[W]", ZorviFramework::log_detail::TextOf(message), nullptr);
        }
    }
    template <class M>
    static void LogWarning(const M& message, const engine::Object* context) {
        if (EnableLog) {
            Plain(Level::Warning, "[W]", ZorviFramework::log_detail::TextOf(message), context);
        }
    }
    template <class... A>
    static void LogWarningFormat(ZorviFramework::LogText message, const A&... values) {
        if (EnableLog) {
            Formatted(Level::Warning, "[W]", message, values...);
        }
    }
    template <ZorviFramework::log_detail::Message M>
    static void LogWarning(ZorviFramework::LogText tag, const M& message) {
        if (EnableLog) {
            Tagged(Level::Warning, "W", tag, ZorviFramework::log_detail::TextOf(message), false);
        }
    }
    template <class A0, class... A>
    static void LogWarning(ZorviFramework::LogText tag, ZorviFramework::LogText format,
                           const A0& arg0, const A&... args) {
        if (EnableLog) {
            Tagged(Level::Warning, "[W]", tag,
                   ZorviFramework::StringFormat::Format(format.view(), arg0, args...), false);
        }
    }

    // ---- error (always) ----------------------------------------------------------------

    template <class M>
    static void LogError(const M& message) {
        Plain(Level::Error, "[E]", ZorviFramework::log_detail::TextOf(message), nullptr);
    }
    template <class M>
    static void LogError(const M& message, const engine::Object* context) {
        Plain(Level::Error, "[E]", ZorviFramework::log_detail::TextOf(message), context);
    }
    template <class... A>
    static void LogErrorFormat(ZorviFramework::LogText message, const A&... values) {
        Formatted(Level::Error, "[E]", message, values...);
    }
    template <ZorviFramework::log_detail::Message M>
    static void LogError(ZorviFramework::LogText tag, const M& message) {
        Tagged(Level::Error, "[E]", tag, ZorviFramework::log_detail::TextOf(message), false);
    }
    // The only form that always puts the call stack into the file.
    template <class A0, class... A>
    static void LogError(ZorviFramework::LogText tag, ZorviFramework::LogText format,
                         const A0& arg0, const A&... args) {
        Tagged(Level::Error, "[E]", tag,
               ZorviFramework::StringFormat::Format(format.view(), arg0, args...), true);
    }

  private:
    using Level = ZorviFramework::LogOutput::Level;

    static void Plain(Level level, std::string_view fileTag, const std::string& text,
                      const engine::Object* context);
    static void Tagged(Level level, std::string_view fileTag, ZorviFramework::LogText tag,
                       const std::string& message, bool stack);
    static void Emit(Level level, const std::string& consoleLine, const std::string& fileLine,
                     const engine::Object* context, bool stack);

    template <class... A>
    static void Formatted(Level level, std::string_view fileTag, ZorviFramework::LogText message,
                          const A&... values) {
        const std::string format = PreFix + GetLogTime() + message.str();
        const std::string text = ZorviFramework::StringFormat::Format(format, values...);
        Emit(level, text, std::string(fileTag) + text, nullptr, false);
    }
};
