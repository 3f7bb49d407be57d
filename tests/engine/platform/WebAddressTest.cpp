// The address rule every web request keeps, the origin a redirect must keep, and the address
// as a log line shows it.
#include <gtest/gtest.h>

#include "engine/platform/WebAddress.h"

namespace {

using engine::IsAllowedWebAddress;
using engine::ParseWebOrigin;
using engine::WebAddressForLog;
using engine::WebOrigin;

TEST(WebAddress, HttpsAnywhereOrHttpOnLoopbackWithoutAUserPart) {
    const std::pair<const char*, bool> cases[] = {
        {"https://ovra.example/", true},
        {"HTTPS://Ovra.Example:8443/a?b=c", true},
        {"http://127.0.0.1:8080/ovra/", true},
        {"http://127.255.3.4/", true},
        {"http://localhost:1/", true},
        {"http://[::1]:9/ovra/", true},
        {"http://127.0.0.1?x=1", true},
        // Not loopback, or not http(s).
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://localhost.evil.example/", false},
        {"http://127.0.0.256/", false},
        {"http://127.0.0/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
        // Loopback written in ways libcurl reads as another host, or as loopback by other
        // rules: refused rather than guessed at.
        {"http://2130706434/", false},
        {"http://0x7f000001/", false},
        {"http://127.1/", false},
        // A user-info part, however it is dressed.
        {"http://127.0.0.1:1@evil/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://user:pass@127.0.0.1/", false},
        {"https://user@ovra.example/", false},
        {"http://evil@127.0.0.1/", false},
        // Characters a parser may read differently.
        {"http://127.0.0.1\\@evil.example/", false},
        {"http://127.0.0.1 /", false},
        {"http://127.0.0.1\r\n/", false},
        {"https://ovra.example%2F@evil/", false},
        {"https://ovr\xc3\xa4.example/", false},
        // Ports.
        {"http://127.0.0.1:/", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:65536/", false},
        {"http://127.0.0.1:80x/", false},
        {"http://127.0.0.1:000080/", false},
        {"http://[::1]x/", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(IsAllowedWebAddress(url), allowed) << url;
}

TEST(WebAddress, TheOriginIsSchemeHostAndPortWithTheSchemesOwnPort) {
    const struct {
        const char* url;
        WebOrigin origin;
    } cases[] = {
        {"http://127.0.0.1/a", {"http", "127.0.0.1", 80}},
        {"http://127.0.0.1:80/b?c", {"http", "127.0.0.1", 80}},
        {"HTTP://LocalHost:8080", {"http", "localhost", 8080}},
        {"https://Ovra.Example/x#y", {"https", "ovra.example", 443}},
        {"http://[::1]:9/", {"http", "[::1]", 9}},
    };
    for (const auto& c : cases) {
        const auto origin = ParseWebOrigin(c.url);
        ASSERT_TRUE(origin.has_value()) << c.url;
        EXPECT_EQ(*origin, c.origin) << c.url;
    }
    EXPECT_NE(*ParseWebOrigin("http://127.0.0.1:1/"), *ParseWebOrigin("http://127.0.0.1:2/"));
    EXPECT_NE(*ParseWebOrigin("http://127.0.0.1/"), *ParseWebOrigin("https://127.0.0.1/"));
    EXPECT_NE(*ParseWebOrigin("http://127.0.0.1/"), *ParseWebOrigin("http://127.0.0.2/"));
}

TEST(WebAddress, ALogLineShowsNoQueryNoFragmentAndNoUserPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:9/o/a%2Fb?alt=media&token=SECRET", "http://127.0.0.1:9/o/a%2Fb"},
        {"https://h.example/p#token=SECRET", "https://h.example/p"},
        {"http://me:SECRET@127.0.0.1/x", "http://...@127.0.0.1/x"},
        {"http://127.0.0.1/a\r\nInjected: 1", "http://127.0.0.1/a??Injected: 1"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(WebAddressForLog(url), shown) << url;
    EXPECT_LT(WebAddressForLog("https://h.example/" + std::string(100000, 'a')).size(), 600u);
}

}  // namespace
