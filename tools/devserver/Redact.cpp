#include "devserver/Redact.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "engine/core/JsonText.h"

namespace devserver {

namespace {

bool IsNameChar(unsigned char c) {
    return std::isalnum(c) != 0 || c == '_' || c == '-';
}

// The end of a parameter's value: what the old assignment form [^&\s"'#<]+ stopped at.
bool EndsValue(unsigned char c) {
    return c == '&' || std::isspace(c) != 0 || c == '"' || c == '\'' || c == '#' || c == '<';
}

bool IsBlank(unsigned char c) {
    return std::isspace(c) != 0;
}

// "NAME=VALUE" with a secret NAME (the longest run of letters, digits, "_" and "-" before the
// "=") loses VALUE. Each "=" looks back only to the previous character that is no name
// character, so the whole text is read a bounded number of times.
std::string RedactAssignments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsNameChar(c)) {
            continue;
        }
        if (c == '=' && i > nameStart && IsSecretName(text.substr(nameStart, i - nameStart))) {
            std::size_t end = i + 1;
            while (end < text.size() && !EndsValue(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            if (end > i + 1) {
                out.append(text.substr(copied, i + 1 - copied));
                out += kRedacted;
                copied = end;
                i = end - 1;
            }
        }
        nameStart = i + 1;
    }
    out.append(text.substr(copied));
    return out;
}

// "KEY" : "VALUE" with a secret KEY, in a text that is JSON cut short: VALUE goes. Every quote
// starts at most one look at the text up to the next quote.
std::string RedactMembers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t open = text.find('"');
    while (open != std::string_view::npos) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        if (IsSecretName(text.substr(open + 1, close - open - 1))) {
            std::size_t k = close + 1;
            while (k < text.size() && IsBlank(static_cast<unsigned char>(text[k]))) {
                ++k;
            }
            if (k < text.size() && text[k] == ':') {
                ++k;
                while (k < text.size() && IsBlank(static_cast<unsigned char>(text[k]))) {
                    ++k;
                }
                if (k < text.size() && text[k] == '"') {
                    // A value cut off before its closing quote is redacted to the end.
                    const std::size_t valueEnd = text.find('"', k + 1);
                    out.append(text.substr(copied, k - copied));
                    out += '"';
                    out += kRedacted;
                    out += '"';
                    if (valueEnd == std::string_view::npos) {
                        return out;
                    }
                    copied = valueEnd + 1;
                    open = text.find('"', valueEnd + 1);
                    continue;
                }
            }
        }
        open = close;
    }
    out.append(text.substr(copied));
    return out;
}

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = c == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

}  // namespace

bool IsSecretName(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (const unsigned char c : name) {
        if (c != '-' && c != '_') {
            plain.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    constexpr std::array<const char*, 7> kWords{
        "token", "secret", "password", "authorization", "signature", "deviceid", "androidid"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](const char* w) { return plain.find(w) != std::string::npos; });
}

std::string RedactText(std::string_view text) {
    return RedactMembers(RedactAssignments(text));
}

void RedactJson(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (IsSecretName(it.key()) && !it.value().is_null()) {
                it.value() = kRedacted;
            } else {
                RedactJson(it.value());
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            RedactJson(element);
        }
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // A string that itself holds a JSON document (remote values do) is redacted inside.
        auto inner = engine::ParseJson(text);
        if (!inner.is_discarded() && (inner.is_object() || inner.is_array())) {
            RedactJson(inner);
            value = inner.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            value = RedactText(text);
        }
    }
}

std::string RedactBody(std::string_view body) {
    auto parsed = engine::ParseJson(body);
    if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array())) {
        RedactJson(parsed);
        return parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return RedactText(body);
}

std::string EscapeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const std::size_t length = c >= 0x80 ? Utf8Length(text, i) : 0;
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
        ++i;
    }
    return out;
}

}  // namespace devserver
