#pragma once
// Small conveniences on engine and standard types.

#include <optional>
#include <string>
#include <string_view>

class EngineExtensions {
  public:
    EngineExtensions() = delete;

    // The text is missing or empty.
    static bool IsNullOrEmpty(const char* str) { return str == nullptr || *str == '\0'; }
    static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
    static bool IsNullOrEmpty(const std::string& str) { return str.empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& str) {
        return !str || str->empty();
    }
};
