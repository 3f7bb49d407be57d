/*
 * Reads the scheme, host and port out of an address, decides from them whether a request may go
 * there, and makes the text of an address that a log line shows. IsAllowedWebAddress goes through
 * ParseWebOrigin, which checks the characters before it splits anything, and then asks
 * IsLoopbackHost about the lower-cased host. WebAddressForLog stands apart: it works on the raw
 * text, so it also takes addresses the parser refuses. The functions keep no state between calls.
 */
#include "engine/platform/WebAddress.h"

#include <charconv>

namespace engine {
namespace {

constexpr std::size_t kMaxLoggedBytes = 512;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Printable ASCII without space and backslash: everything else is refused outright.
bool PlainAddressText(std::string_view url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '\\')
            return false;
    }
    return true;
}

bool PlainHostName(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.front() == '-')
        return false;
    for (char c : host) {
        if (!IsAlnum(c) && c != '.' && c != '-' && c != '_')
            return false;
    }
    return true;
}

bool PlainIpv6Literal(std::string_view host) {
    // Four is the length of "[::]", the shortest literal. Only the character set is checked here,
    // not that the groups form a valid address.
    if (host.size() < 4 || host.front() != '[' || host.back() != ']')
        return false;
    for (char c : host.substr(1, host.size() - 2)) {
        if (!IsHexDigit(c) && c != ':' && c != '.')
            return false;
    }
    return true;
}

// 127.0.0.0/8 written as four decimal parts.
bool IsLoopbackIpv4(std::string_view host) {
    if (!host.starts_with("127."))
        return false;
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const std::string_view part = host.substr(0, dot);
        int value = -1;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc() ||
            end != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        host = host.substr(dot + 1);
    }
    return parts == 4;
}

}  // namespace

std::optional<WebOrigin> ParseWebOrigin(std::string_view url) {
    if (!PlainAddressText(url))
        return std::nullopt;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos)
        return std::nullopt;
    WebOrigin origin;
    for (char c : url.substr(0, colon))
        origin.scheme += LowerAscii(c);
    if (origin.scheme == "https")
        origin.port = 443;
    else if (origin.scheme == "http")
        origin.port = 80;
    else
        return std::nullopt;
    std::string_view rest = url.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // No user-info part, and nothing else that could make libcurl see another host.
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view host = authority;
    std::string_view port;
    // Brackets come first because the colons inside them do not start a port: "[::1]:8080" gives
    // the host "[::1]" and the port "8080".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
            if (port.empty())
                return std::nullopt;
        }
        if (!PlainIpv6Literal(host))
            return std::nullopt;
    } else {
        const auto portColon = authority.find(':');
        if (portColon != std::string_view::npos) {
            host = authority.substr(0, portColon);
            port = authority.substr(portColon + 1);
            // A colon with nothing after it has to be refused here, since further down an empty
            // port means that none was named and the scheme's own is kept.
            if (port.empty())
                return std::nullopt;
        }
        if (!PlainHostName(host))
            return std::nullopt;
    }
    if (!port.empty()) {
        int value = -1;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The length limit counts leading zeros too: "00080" is read as 80, "000080" is refused.
        if (port.size() > 5 || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
            value > 65535)
            return std::nullopt;
        origin.port = value;
    }
    for (char c : host)
        origin.host += LowerAscii(c);
    return origin;
}

bool IsLoopbackHost(std::string_view host) {
    // The names are compared exactly, so the host must already be in lower case and an IPv6 one
    // must keep its brackets.
    return host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host);
}

bool IsAllowedWebAddress(std::string_view url) {
    const std::optional<WebOrigin> origin = ParseWebOrigin(url);
    if (!origin)
        return false;
    return origin->scheme == "https" || IsLoopbackHost(origin->host);
}

std::string WebAddressForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string cut;
    // A user-info part may hold a password: left out.
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = url.find('/', start);
        const std::string_view authority = url.substr(start, end - start);
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            cut = std::string(url.substr(0, start)) + "...@" +
                  std::string(url.substr(start + at + 1));
            url = cut;
        }
    }
    std::string shown;
    for (char c : url.substr(0, kMaxLoggedBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters become '?', so a line break inside an address cannot start a new log
        // line.
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (url.size() > kMaxLoggedBytes)
        shown += "...";
    return shown;
}

}  // namespace engine
