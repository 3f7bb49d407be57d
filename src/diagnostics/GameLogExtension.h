/*
 * Works out a tag from an object and hands it, with finished message text, to the logger built
 * with the same LogEnabled value. LogTagOf does the type lookup, and the class template above it
 * only adapts arguments and holds no state.
 */
#pragma once
// Logging on behalf of an object: the tag is the full name of the object's run-time type
// (with its namespace, as the compiler spells it, e.g. "ZorviFramework::AD::ADService").

#include <string>
#include <type_traits>
#include <typeinfo>

#include "diagnostics/GameLog.h"

namespace ZorviFramework {

namespace log_detail {

// The run-time type is found only for classes with a virtual function: a Base pointer to a Derived
// gives "Derived" then, and "Base" otherwise.
template <class T>
std::string LogTagOf(const T& obj) {
    // Only raw pointers are followed; a std::unique_ptr takes the other branch and yields its own
    // type name.
    if constexpr (std::is_pointer_v<T>) {
        // For a polymorphic class, typeid(*obj) throws std::bad_typeid on null, so the declared
        // type is used instead.
        if (obj == nullptr) {
            return format_detail::TypeName(typeid(std::remove_cv_t<std::remove_pointer_t<T>>));
        }
        return format_detail::TypeName(typeid(*obj));
    } else {
        return format_detail::TypeName(typeid(obj));
    }
}

}  // namespace log_detail

template <bool LogEnabled>
class BasicGameLogExtension {
  public:
    using Logger = BasicGameLog<LogEnabled>;

    template <class T>
    static std::string GetLogTag(const T& obj) {
        return log_detail::LogTagOf(obj);
    }

    template <class T, class M>
    static void LogError(const T& obj, const M& message) {
        // Logger::LogError also writes the call stack to the file.
        Logger::LogError(LogText(GetLogTag(obj)), log_detail::TextOf(message));
    }
    template <class T, class A0, class... A>
    static void LogError(const T& obj, LogText format, const A0& arg0, const A&... args) {
        Logger::LogError(LogText(GetLogTag(obj)),
                         StringFormat::Format(format.view(), arg0, args...));
    }

    // Info and warning forms exist with ENABLE_LOG and then forward to the tag forms.
    template <class T, class M>
    static void Log(const T& obj, const M& message) {
        // With LogEnabled false this body is discarded at compile time, so neither tag nor text is
        // built.
        if constexpr (LogEnabled) {
            Logger::Log(LogText(GetLogTag(obj)), log_detail::TextOf(message));
        }
    }
    template <class T, class A0, class... A>
    static void Log(const T& obj, LogText format, const A0& arg0, const A&... args) {
        if constexpr (LogEnabled) {
            Logger::Log(LogText(GetLogTag(obj)),
                        StringFormat::Format(format.view(), arg0, args...));
        }
    }
    template <class T, class M>
    static void LogWarning(const T& obj, const M& message) {
        if constexpr (LogEnabled) {
            Logger::LogWarning(LogText(GetLogTag(obj)), log_detail::TextOf(message));
        }
    }
    template <class T, class A0, class... A>
    static void LogWarning(const T& obj, LogText format, const A0& arg0, const A&... args) {
        if constexpr (LogEnabled) {
            // The values are filled in here, so this reaches the logger's (tag, message) form and
            // the file line starts with a bare "W", not the "[W]" of its format form.
            Logger::LogWarning(LogText(GetLogTag(obj)),
                               StringFormat::Format(format.view(), arg0, args...));
        }
    }
};

using GameLogExtension = BasicGameLogExtension<GameDefine::LogEnabled>;

}  // namespace ZorviFramework
