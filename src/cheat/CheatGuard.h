#pragma once
// Every callback a tester's control runs goes through Guarded: a task that throws costs a log
// line, never the console or the game.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "diagnostics/GameLog.h"

namespace cheat_detail {

inline constexpr const char* kLogTag = "Cheat";

template <class F>
bool Guarded(std::string_view what, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        ZorviFramework::GameLog::LogError(kLogTag, std::string(what) + " failed: " + e.what());
    } catch (...) {
        ZorviFramework::GameLog::LogError(kLogTag, std::string(what) + " failed");
    }
    return false;
}

}  // namespace cheat_detail
