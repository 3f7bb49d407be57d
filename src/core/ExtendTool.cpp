/*
 * Fetches translated text and prepares it for labels, escapes text for URLs, and switches a scene
 * object's active state. The header's templates drive the label work: a text id goes through
 * Translate, then LineBreaks, then Trim when there are format arguments, and ApplyText hands the
 * result to the label. Trim walks the UTF-8 bytes with SpaceAt from the front and SpaceBefore from
 * the back.
 */
#include "core/ExtendTool.h"

#include <array>
#include <memory>

#include <curl/curl.h>

#include "engine/ui/Text.h"
#include "sdk/localization/LocalizationManager.h"

void ExtendTool::UpdateActive(engine::GameObject* obj, bool isActive) {
    if (obj == nullptr) {
        return;
    }
    if (obj->activeInHierarchy() != isActive) {
        obj->SetActive(isActive);
    }
}

std::string ExtendTool::Translate(std::string_view key) {
    return localization::LocalizationManager::Instance().GetTranslation(key);
}

std::string ExtendTool::LabelName(engine::Text* text) {
    // The label must not be null here; SetText returns early for a null one before it asks for the
    // name.
    return text->gameObject()->name();
}

void ExtendTool::ApplyText(engine::Text* text, std::string value) {
    // SetTextWithID leaves the null check to this place, so a null label just drops the finished
    // text.
    if (text != nullptr) {
        text->SetText(std::move(value));
    }
}

std::string ExtendTool::LineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

namespace {

// Length of the white-space character starting at `pos` (0 when there is none).
std::size_t SpaceAt(std::string_view text, std::size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
        return 1;
    }
    // U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000
    static constexpr std::array<std::string_view, 19> kSpaces = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view space : kSpaces) {
        if (text.substr(pos).starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

// Length of the white-space character ending right before `end`.
std::size_t SpaceBefore(std::string_view text, std::size_t end) {
    // The longest entry in the table has three bytes. Asking for an exact length keeps a match
    // from reaching past `end`.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (SpaceAt(text, end - length) == length) {
            return length;
        }
    }
    return 0;
}

}  // namespace

std::string ExtendTool::Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = SpaceAt(text, begin);
        if (n == 0) {
            break;
        }
        begin += n;
    }
    std::size_t end = text.size();
    // Text made only of white space has `begin` at its end by now, so this loop is skipped and the
    // result is empty.
    while (end > begin) {
        const std::size_t n = SpaceBefore(text, end);
        if (n == 0) {
            break;
        }
        end -= n;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string ExtendTool::EscapeURL(std::string_view url) {
    // libcurl takes a length of 0 as a request to measure the text with strlen, which needs a
    // terminator that a string_view does not promise.
    if (url.empty()) {
        return {};
    }
    std::unique_ptr<char, void (*)(void*)> escaped(
        curl_easy_escape(nullptr, url.data(), static_cast<int>(url.size())), curl_free);
    if (!escaped) {
        return {};
    }
    std::string out;
    for (const char* p = escaped.get(); *p != '\0'; ++p) {
        if (*p == '+') {
            out += "%20";
        } else {
            out.push_back(*p);
        }
    }
    return out;
}
