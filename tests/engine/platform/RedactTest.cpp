// Token redaction: what counts as a token's value, and that every log line leaves without one.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Debug.h"
#include "engine/platform/Redact.h"
#include "tests/support/EngineTestSupport.h"

namespace {

// Checks that token values are replaced by a fixed marker while the text around them stays as it
// was, first on the redaction function alone and then on a line sent through the log. The second
// test looks at both ways out, the captured log lines and the console on stderr, since a token
// must be missing from each.
TEST(Redact, TokenValuesAreReplacedAndTheRestIsKept) {
    struct Case {
        const char* what;
        const char* text;
        const char* redacted;
    };
    // The name must end in "token" in any case, so "IdToken" counts and "tokens" or "tokenCount"
    // do not. In a query the value stops at "&", "#" or a closing quote; in JSON it is the whole
    // text, across an escaped quote such as the one in a\"b. Values like null or false stay, and
    // text that is already redacted does not change again.
    const Case cases[] = {
        {"query token", "GET https://cdn.example/o/a.json?alt=media&token=1b2c-3d4e",
         "GET https://cdn.example/o/a.json?alt=media&token=<redacted>"},
        {"first of several parameters", "u?token=abc&alt=media#top",
         "u?token=<redacted>&alt=media#top"},
        {"any case, any name ending in token", "x?ACCESS_TOKEN=a1&IdToken=b2&tokens=3",
         "x?ACCESS_TOKEN=<redacted>&IdToken=<redacted>&tokens=3"},
        {"inside a JSON document",
         R"({"update_at":"1","url":"https://h/o/l.json?alt=media&token=5e6f"})",
         R"({"update_at":"1","url":"https://h/o/l.json?alt=media&token=<redacted>"})"},
        {"a JSON member", R"({"user":"ann","idToken": "eyJ.a\"b.c","n":1})",
         R"({"user":"ann","idToken": "<redacted>","n":1})"},
        {"a JSON member inside an escaped document",
         R"({"value":"{\"sessionToken\":\"s3cr3t\",\"x\":1}"})",
         R"({"value":"{\"sessionToken\":\"<redacted>\",\"x\":1}"})"},
        {"a bearer credential",
         "Authorization: Bearer eyJhbGci.x-y_z=", "Authorization: Bearer <redacted>"},
        {"already redacted", "u?token=<redacted>", "u?token=<redacted>"},
        {"no token", "level 3 won in 12 moves", "level 3 won in 12 moves"},
        {"the word without a value", "the token expired", "the token expired"},
        {"blanks around the colon", "{\"IdToken\" :\t \"abc\"}",
         "{\"IdToken\" :\t \"<redacted>\"}"},
        {"members named after tokens whose values are no texts",
         R"({"accessTokenStored":false,"idToken":null,"tokenCount":3})",
         R"({"accessTokenStored":false,"idToken":null,"tokenCount":3})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::RedactTokens(c.text), c.redacted);
    }
}

TEST(Redact, NoLogLineCarriesAToken) {
    enginetest::LogCapture log;
    // The capture has to start before the line is logged, and reading it back also ends it.
    testing::internal::CaptureStderr();
    engine::Debug::LogWarning("download failed: https://h/o/s.json?alt=media&token=0a1b2c");
    const std::string console = testing::internal::GetCapturedStderr();
    // Stops the test here if the count is wrong, because the next check reads the first element.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "download failed: https://h/o/s.json?alt=media&token=<redacted>");
    EXPECT_EQ(console.find("0a1b2c"), std::string::npos) << console;
    // Without this check an empty console would pass the one above.
    EXPECT_NE(console.find("token=<redacted>"), std::string::npos) << console;
}

}  // namespace
