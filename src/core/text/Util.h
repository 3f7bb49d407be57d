#pragma once
// Translations of text ids for code that needs the text itself rather than a label.

#include <string>
#include <string_view>

#include "core/ExtendTool.h"
#include "core/StringFormat.h"

class Util {
  public:
    Util() = delete;

    // The translation of `key` in the current language with every two-character sequence
    // backslash-n made a line break; formatted with `formatStr` when arguments are given (not
    // trimmed).
    template <class... A>
    static std::string GetTransLationText(std::string_view key, const A&... formatStr) {
        std::string text = ExtendTool::LineBreaks(ExtendTool::Translate(key));
        if constexpr (sizeof...(A) > 0) {
            text = ZorviFramework::StringFormat::Format(text, formatStr...);
        }
        return text;
    }

    // The device counts as a simulator when it has no light sensor (no caller in the game;
    // defined beside the native bridges).
    static bool GetIsSimulator();

    // The text a freshly instantiated screen shows for a "#" + key placeholder: always empty
    // (pages set their captions when they reset their language).
    template <class... A>
    static std::string GetTranslationStr(std::string_view key, const A&... formatStr) {
        (void)key;
        ((void)formatStr, ...);
        return {};
    }
};
