// Which addresses a web request may reach, and the origin (scheme, host, port) of one.
//
// The one rule: "https://" anywhere, or "http://" on a loopback host (127.0.0.0/8 written as
// four decimal parts, "localhost", "[::1]"), never with a user-info part ("user@host"). Plain
// http anywhere else would carry tokens in the clear. The reading is strict: an address that
// libcurl might read differently (a backslash, a space or control character, a byte outside
// ASCII, a "%" or any odd character in the host, an empty or oversized port) is refused rather
// than guessed at.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WebOrigin {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case; an IPv6 literal keeps its brackets
    int port = 0;        // the scheme's own port when the address names none
    bool operator==(const WebOrigin&) const = default;
};

// The origin of an absolute http or https address; nullopt for anything else, an address with
// a user-info part included.
std::optional<WebOrigin> ParseWebOrigin(std::string_view url);

// True for a loopback host as ParseWebOrigin gives it.
bool IsLoopbackHost(std::string_view host);

// The address rule above.
bool IsAllowedWebAddress(std::string_view url);

// The address as a log line may show it: without its query and fragment (which may carry
// tokens), and cut to a sane length.
std::string WebAddressForLog(std::string_view url);

}  // namespace engine
