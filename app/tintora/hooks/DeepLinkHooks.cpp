/*
 * Turns a script line into a deep link and hands it to the dynamic links service as if it had just
 * arrived. DeepLink reads the optional size, joins the remaining words, decodes the escapes and
 * pads the result, in that order. Any error returns before Receive, so the game never sees a
 * half-decoded link.
 */
#include "hooks/DeepLinkHooks.h"

#include <cstdlib>
#include <optional>

#include "sdk/cloud/DynamicLinks.h"

namespace hooks {

namespace {

constexpr std::size_t kMaxBytes = 1 << 20;

// The escapes of a script line turned into their bytes; none for a broken escape.
std::optional<std::string> Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a lone backslash at the end has none and
        // breaks the whole text.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // Both digits must exist: with "x" at index i they stand at i + 1 and i + 2.
                if (i + 2 >= text.size())
                    return std::nullopt;
                const std::string hex = text.substr(i + 1, 2);
                char* end = nullptr;
                const long value = std::strtol(hex.c_str(), &end, 16);
                // strtol stops at the first character that is no hex digit, so "4g" leaves end one
                // short and is refused, while "41" yields byte 65, "A".
                if (hex.size() != 2 || end != hex.c_str() + 2)
                    return std::nullopt;
                out += static_cast<char>(value);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

bool DeepLink(const std::vector<std::string>& args, std::string& error) {
    std::size_t first = 0;
    unsigned long bytes = 0;
    if (!args.empty() && args[0].rfind("--bytes=", 0) == 0) {
        const std::string number = args[0].substr(8);
        char* end = nullptr;
        bytes = std::strtoul(number.c_str(), &end, 10);
        // A number too large for strtoul comes back as its maximum, so the limit check catches
        // overflow as well.
        if (number.empty() || *end != '\0' || bytes > kMaxBytes) {
            error = "deep_link: --bytes=N with N up to " + std::to_string(kMaxBytes);
            return false;
        }
        first = 1;
    }
    if (args.size() <= first) {
        error = "usage: deep_link [--bytes=N] URL";
        return false;
    }
    // The runner has split the line into words, so they are joined again with single spaces.
    std::string text = args[first];
    for (std::size_t i = first + 1; i < args.size(); ++i)
        text += " " + args[i];
    std::optional<std::string> url = Unescape(text);
    if (!url) {
        error = "deep_link: a broken escape in \"" + text + "\"";
        return false;
    }
    // Padding follows decoding, so N counts real bytes: "\x41" counts as one, not four. A link
    // already N bytes or longer stays whole.
    if (url->size() < bytes)
        url->append(bytes - url->size(), 'a');
    cloud::DynamicLinks::Instance().Receive(std::move(*url));
    return true;
}

}  // namespace hooks
