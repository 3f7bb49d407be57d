#pragma once
// Copy and paste text through the running engine's platform (the system clipboard in a
// window; kept in the platform when headless). Without a running engine nothing happens.

#include <string>

namespace engine {

class Clipboard {
  public:
    static void SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace engine
