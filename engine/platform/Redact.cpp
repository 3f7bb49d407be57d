#include "engine/platform/Redact.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace engine {
namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// Whether some `name` in `folded` is followed by blanks, ':', blanks and `open`: a member
// whose value is a text (the shape the member patterns below look for).
bool HasTextMember(const std::string& folded, std::string_view name, std::string_view open) {
    for (std::size_t at = folded.find(name); at != std::string::npos;
         at = folded.find(name, at + 1)) {
        std::size_t i = at + name.size();
        const auto blanks = [&] {
            while (i < folded.size() && std::isspace(static_cast<unsigned char>(folded[i]))) {
                ++i;
            }
        };
        blanks();
        if (i >= folded.size() || folded[i] != ':') {
            continue;
        }
        ++i;
        blanks();
        if (folded.compare(i, open.size(), open) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string RedactTokens(std::string_view text) {
    const std::string folded = Folded(text);
    // Each pattern runs only where the words it needs are there (building and running the
    // patterns costs far more than these look-ups); the common case stays a copy.
    const bool parameter = folded.find("token=") != std::string::npos;
    const bool escapedMember = HasTextMember(folded, "token\\\"", "\\\"");
    const bool member = HasTextMember(folded, "token\"", "\"");
    const bool bearer = folded.find("bearer") != std::string::npos;
    if (!parameter && !escapedMember && !member && !bearer) {
        return std::string(text);
    }
    // A value already "<redacted>" starts with '<' and is not matched again.
    std::string out(text);
    if (parameter) {
        static const std::regex pattern(R"(([\w.-]*token)=[^&\s"'#<\\]+)", std::regex::icase);
        out = std::regex_replace(out, pattern, "$1=<redacted>");
    }
    if (escapedMember) {
        static const std::regex pattern(R"((\\"[\w.-]*token\\"\s*:\s*\\")(?:[^\\]|\\[^"])*\\")",
                                        std::regex::icase);
        out = std::regex_replace(out, pattern, "$1<redacted>\\\"");
    }
    if (member) {
        static const std::regex pattern(R"(("[\w.-]*token"\s*:\s*")(?:[^"\\]|\\.)*")",
                                        std::regex::icase);
        out = std::regex_replace(out, pattern, "$1<redacted>\"");
    }
    if (bearer) {
        static const std::regex pattern(R"((\bbearer\s+)[\w.~+/=-]+)", std::regex::icase);
        out = std::regex_replace(out, pattern, "$1<redacted>");
    }
    return out;
}

}  // namespace engine
