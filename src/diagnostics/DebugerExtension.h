/*
 * Fills the tag slot of Debuger's calls with an object's type name and keeps no state of its own.
 * Info and warning forms test Debuger::EnableLog before they build the tag, while error forms do
 * that work on each call.
 */
#pragma once
// Debuger lines on behalf of an object, tagged with the full name of its run-time type.
// Each form forwards to the matching tag form of Debuger (message forms to the message
// forms, format forms to the format forms).

#include <string>

#include "diagnostics/Debuger.h"
#include "diagnostics/GameLogExtension.h"

class DebugerExtension {
  public:
    template <class T>
    static std::string GetLogTag(const T& obj) {
        // The lookup is the one GameLogExtension uses, so both loggers tag an object alike.
        return ZorviFramework::log_detail::LogTagOf(obj);
    }

    template <class T, class M>
    static void Log(const T& obj, const M& message) {
        // Debuger tests the flag again; testing it here saves the type lookup and text conversion.
        if (Debuger::EnableLog) {
            // A std::string does not convert to an engine::Object pointer, so this picks the (tag,
            // message) form and not (message, context).
            Debuger::Log(ZorviFramework::LogText(GetLogTag(obj)),
                         ZorviFramework::log_detail::TextOf(message));
        }
    }
    template <class T, class A0, class... A>
    static void Log(const T& obj, ZorviFramework::LogText format, const A0& arg0,
                    const A&... args) {
        if (Debuger::EnableLog) {
            // The format goes on unexpanded; Debuger fills in the values.
            Debuger::Log(ZorviFramework::LogText(GetLogTag(obj)), format, arg0, args...);
        }
    }
    template <class T, class M>
    static void LogWarning(const T& obj, const M& message) {
        if (Debuger::EnableLog) {
            Debuger::LogWarning(ZorviFramework::LogText(GetLogTag(obj)),
                                ZorviFramework::log_detail::TextOf(message));
        }
    }
    template <class T, class A0, class... A>
    static void LogWarning(const T& obj, ZorviFramework::LogText format, const A0& arg0,
                           const A&... args) {
        if (Debuger::EnableLog) {
            Debuger::LogWarning(ZorviFramework::LogText(GetLogTag(obj)), format, arg0, args...);
        }
    }
    template <class T, class M>
    static void LogError(const T& obj, const M& message) {
        Debuger::LogError(ZorviFramework::LogText(GetLogTag(obj)),
                          ZorviFramework::log_detail::TextOf(message));
    }
    template <class T, class A0, class... A>
    static void LogError(const T& obj, ZorviFramework::LogText format, const A0& arg0,
                         const A&... args) {
        // Unlike the message form above, this one reaches the Debuger overload that asks for the
        // call stack in the file.
        Debuger::LogError(ZorviFramework::LogText(GetLogTag(obj)), format, arg0, args...);
    }
};
