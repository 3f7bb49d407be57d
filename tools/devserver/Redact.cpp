/*
 * Strips secret values out of text and JSON before they are kept. RedactBody tries the body as
 * JSON and falls back to RedactText; RedactJson walks objects and arrays, judges members with
 * IsSecretName and hands plain strings to RedactText. The functions keep no state between calls
 * apart from the two patterns, which are built on first use.
 */
#include "devserver/Redact.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

namespace devserver {

// Looks for the words anywhere in a lower-cased copy, so "X-ACCESS-TOKEN" counts as secret, and so
// does "tokenCount".
bool IsSecretName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 5> kWords{"token", "secret", "password", "authorization",
                                                "signature"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](const char* w) { return lower.find(w) != std::string::npos; });
}

std::string RedactText(std::string_view text) {
    static const std::regex kAssignment(R"(([A-Za-z0-9_\-]*token)=[^&\s"'#<]+)", std::regex::icase);
    // A JSON member that the text holds but that could not be read as JSON (cut short).
    static const std::regex kMember(
        R"re(("[^"]*(token|secret|password|authorization|signature)[^"]*"\s*:\s*)"[^"]*")re",
        std::regex::icase);
    const std::string assignments =
        std::regex_replace(std::string(text), kAssignment, "$1=<redacted>");
    return std::regex_replace(assignments, kMember, "$1\"<redacted>\"");
}

void RedactJson(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A null stays null, so a log reader can tell an absent value from a hidden one. A
            // number, object or array under a secret name is replaced whole.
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
        auto inner = nlohmann::json::parse(text, nullptr, false);
        // Text such as "123" or "true" also parses as JSON, hence the test for an object or array;
        // the rest is treated as text.
        if (!inner.is_discarded() && (inner.is_object() || inner.is_array())) {
            RedactJson(inner);
            value = inner.dump();
        } else {
            value = RedactText(text);
        }
    }
}

std::string RedactBody(std::string_view body) {
    auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array())) {
        RedactJson(parsed);
        return parsed.dump();
    }
    return RedactText(body);
}

}  // namespace devserver
