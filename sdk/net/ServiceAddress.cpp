#include "sdk/net/ServiceAddress.h"

#include <charconv>

namespace net {

bool IsAllowedServiceUrl(std::string_view url) {
    if (url.starts_with("https://")) {
        return url.size() > 8;
    }
    if (!url.starts_with("http://")) {
        return false;
    }
    std::string_view rest = url.substr(7);
    std::string_view host;
    // An IPv6 host contains colons itself, so it ends at its bracket instead of at the first ':'.
    if (rest.starts_with("[")) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return false;
        host = rest.substr(0, close + 1);
        rest = rest.substr(close + 1);
    } else {
        const auto end = rest.find_first_of(":/?#");
        host = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    // After the host only a port, a path, a query or nothing may follow (no "user@" tricks).
    if (!rest.empty() && rest.front() != ':' && rest.front() != '/' && rest.front() != '?' &&
        rest.front() != '#') {
        return false;
    }
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    // 127.0.0.0/8 written as four decimal parts.
    if (!host.starts_with("127.")) {
        return false;
    }
    int parts = 0;
    std::string_view digits = host;
    while (!digits.empty()) {
        const auto dot = digits.find('.');
        const std::string_view part = digits.substr(0, dot);
        int value = -1;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Comparing end with the part's end refuses trailing text such as "1x", which from_chars
        // alone would read as 1.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        digits = digits.substr(dot + 1);
    }
    return parts == 4;
}

}  // namespace net
