#pragma once
// Page captions: ExtendTool::SetTextWithID with an empty argument array, as every page sets its
// fixed captions. The translation gets its line breaks, is trimmed of surrounding white space
// and goes through the composite format with no arguments (so "{{" shows as "{").

#include <string_view>

#include "core/ExtendTool.h"
#include "core/StringFormat.h"
#include "engine/ui/Text.h"

class Captions {
  public:
    Captions() = delete;

    static std::string CaptionText(std::string_view translation) {
        return ZorviFramework::StringFormat::Format(
            ExtendTool::Trim(ExtendTool::LineBreaks(translation)));
    }

    static void SetTextWithID(engine::Text* text, std::string_view key) {
        if (text != nullptr)
            text->SetText(CaptionText(ExtendTool::Translate(key)));
    }
};
