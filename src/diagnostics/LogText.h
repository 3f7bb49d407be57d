#pragma once
// Text parameters of the loggers (tags and format texts). An absent text (a null
// character pointer) reads as empty instead of being undefined.

#include <string>
#include <string_view>

namespace ZorviFramework {

class LogText {
  public:
    LogText(const char* text)
        : view_(text != nullptr ? std::string_view(text) : std::string_view()) {}
    LogText(const std::string& text) : view_(text) {}
    LogText(std::string_view text) : view_(text) {}

    std::string_view view() const { return view_; }
    std::string str() const { return std::string(view_); }

  private:
    std::string_view view_;
};

}  // namespace ZorviFramework
