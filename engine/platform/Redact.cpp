#include "engine/platform/Redact.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace engine {
namespace {

bool MentionsAToken(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded.find("token") != std::string::npos || folded.find("bearer") != std::string::npos;
}

}  // namespace

std::string RedactTokens(std::string_view text) {
    if (!MentionsAToken(text)) {
        return std::string(text);  // the common case stays cheap
    }
    // A value already "<redacted>" starts with '<' and is not matched again.
    static const std::regex parameter(R"(([\w.-]*token)=[^&\s"'#<\\]+)", std::regex::icase);
    static const std::regex member(R"(("[\w.-]*token"\s*:\s*")(?:[^"\\]|\\.)*")",
                                   std::regex::icase);
    static const std::regex escapedMember(R"((\\"[\w.-]*token\\"\s*:\s*\\")(?:[^\\]|\\[^"])*\\")",
                                          std::regex::icase);
    static const std::regex bearer(R"((\bbearer\s+)[\w.~+/=-]+)", std::regex::icase);
    std::string out = std::regex_replace(std::string(text), parameter, "$1=<redacted>");
    out = std::regex_replace(out, escapedMember, "$1<redacted>\\\"");
    out = std::regex_replace(out, member, "$1<redacted>\"");
    return std::regex_replace(out, bearer, "$1<redacted>");
}

}  // namespace engine
