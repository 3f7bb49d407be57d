// The development server's rules without a network: what a fault rule accepts, what the
// request log hides and which object names reach the level folder.
#include <gtest/gtest.h>

#include "devserver/Faults.h"
#include "devserver/LevelFolder.h"
#include "devserver/Redact.h"

namespace devserver {
namespace {

// For a refused rule only rule and valid are read; the other fields are fillers. A remaining of -1
// stands for a rule that does not run out.
struct FaultCase {
    const char* rule;
    bool valid;
    FaultMode mode;
    long long value;
    int remaining;
};

TEST(DevServerFaultRule, ReadsEveryModeAndRefusesWhatCannotWork) {
    // The number may follow the mode or stand in "value". A missing count and a count of 0 both
    // give -1, while a negative count or one given as a string is refused. Modes that need a
    // number are refused without it, and "truncate 0" shows that zero is a number like others
    // there. A prefix has to start with a slash and may not be /admin/, so a fault cannot cut off
    // the endpoint that removes it.
    const FaultCase cases[] = {
        {R"({"prefix":"/cdn-main/","mode":"status","value":503,"count":3})", true,
         FaultMode::Status, 503, 3},
        {R"({"prefix":"/cdn-main/","mode":"status 404"})", true, FaultMode::Status, 404, -1},
        {R"({"prefix":"/x","mode":"delay 250","count":0})", true, FaultMode::Delay, 250, -1},
        {R"({"prefix":"/x","mode":"hang"})", true, FaultMode::Hang, 0, -1},
        {R"({"prefix":"/x","mode":"drop","count":1})", true, FaultMode::Drop, 0, 1},
        {R"({"prefix":"/x","mode":"truncate 0"})", true, FaultMode::Truncate, 0, -1},
        {R"({"prefix":"/x","mode":"garbage"})", true, FaultMode::Garbage, 0, -1},
        {R"({"prefix":"/x","mode":"status"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"status 99"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"status 5x3"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"delay -5"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"delay 60000"})", true, FaultMode::Delay, 60000, -1},
        {R"({"prefix":"/x","mode":"delay 60001"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"delay 999999999999999"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"drip","value":86400000})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"truncate"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"explode"})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"drop","count":-1})", false, {}, 0, 0},
        {R"({"prefix":"/x","mode":"drop","count":"2"})", false, {}, 0, 0},
        {R"({"prefix":"cdn","mode":"drop"})", false, {}, 0, 0},
        {R"({"prefix":"/admin/","mode":"drop"})", false, {}, 0, 0},
        {R"({"mode":"drop"})", false, {}, 0, 0},
        {R"(["/x","drop"])", false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        std::string error;
        const auto fault = ParseFault(nlohmann::json::parse(c.rule), error);
        // Every rule here is well-formed JSON, so a refusal comes from ParseFault itself. ASSERT,
        // because the checks below read through the optional.
        ASSERT_EQ(fault.has_value(), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(fault->mode, c.mode);
        EXPECT_EQ(fault->value, c.value);
        EXPECT_EQ(fault->remaining, c.remaining);
    }
}

TEST(DevServerFaultTable, CountsDownMatchesByPrefixAndPrefersTheNewestRule) {
    FaultTable table;
    // The last field is how often a rule still applies: twice for this one, once for the next.
    table.Add({"/cdn-main/", FaultMode::Status, 503, 2});
    table.Add({"/cdn-main/levels/", FaultMode::Drop, 0, 1});
    EXPECT_FALSE(table.Take("/cdn-fallback/levels/a"));
    // Both rules match this path and the newer one wins. Its single use is then spent, so the same
    // path falls through to the older rule on the next line.
    EXPECT_EQ(table.Take("/cdn-main/levels/a")->mode, FaultMode::Drop);
    EXPECT_EQ(table.Take("/cdn-main/levels/a")->mode, FaultMode::Status);
    EXPECT_EQ(table.Take("/cdn-main/other")->mode, FaultMode::Status);
    // The Status rule was used once for levels/a and once for other, which were its two uses.
    // Spent rules also leave the list.
    EXPECT_FALSE(table.Take("/cdn-main/levels/a"));
    EXPECT_TRUE(table.List().empty());

    table.Add({"/a", FaultMode::Garbage, 0, -1});
    table.Add({"/b", FaultMode::Garbage, 0, -1});
    // With -1 nothing is counted down, so the rule still answers after five requests.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(table.Take("/a/x"));
    }
    const unsigned before = table.Generation();
    table.Clear("/a");
    // Only a change is promised, not a particular number, so the test compares with the value read
    // before.
    EXPECT_NE(table.Generation(), before);
    EXPECT_FALSE(table.Take("/a/x"));
    EXPECT_TRUE(table.Take("/b"));
    table.Clear();
    EXPECT_FALSE(table.Take("/b"));
}

TEST(DevServerRedaction, NoTokenSurvivesInTextJsonOrNestedValues) {
    // Names match in any case and as the end of a longer name, as in client_SECRET. In query text
    // a value runs to the next & or #, so "x=y" goes as a whole, and an empty value stays empty.
    // The JSON pieces are incomplete, so they have to be handled as text; a value cut off before
    // its closing quote is replaced up to the end and gets a quote.
    const struct {
        const char* in;
        const char* out;
    } texts[] = {
        {"alt=media&token=5b1f-77", "alt=media&token=<redacted>"},
        {"a=1&access_token=abc&b=2", "a=1&access_token=<redacted>&b=2"},
        {"https://h/o/x?alt=media&Token=Q", "https://h/o/x?alt=media&Token=<redacted>"},
        {"nothing here=1", "nothing here=1"},
        {"token=", "token="},
        {R"({"customToken": "CT", "n": 1)", R"({"customToken": "<redacted>", "n": 1)"},
        {R"(x "client_SECRET":"S" y)", R"(x "client_SECRET":"<redacted>" y)"},
        {"deviceId=D-1&secret=S-2&x=3", "deviceId=<redacted>&secret=<redacted>&x=3"},
        {R"({"device_id": "D-1", "androidId":"A-2", "n": "1")",
         R"({"device_id": "<redacted>", "androidId":"<redacted>", "n": "1")"},
        {R"({"n":"1","accessToken":"cut before its end)", R"({"n":"1","accessToken":"<redacted>")"},
        {"a=b=c&token=x=y#z", "a=b=c&token=<redacted>#z"},
        {R"("a" "b" : "c")", R"("a" "b" : "c")"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(RedactText(t.in), t.out) << t.in;
    }

    // Secrets sit at four kinds of place: a plain member, a member of a nested object or list, a
    // URL inside a string, and a URL inside JSON that is itself a string.
    const std::string body = R"({
        "uid": "u1", "access_token": "AT-1", "nested": {"customToken": "CT-2", "n": [1, 2]},
        "list": [{"refreshToken": "RT-3"}],
        "url": "http://127.0.0.1/o/levels%2Fa?alt=media&token=T-4",
        "main_levels_config_v2": "{\"update_at\":\"1\",\"url\":\"http://h/o/m?alt=media&token=T-5\"}",
        "password": "P-6", "client_secret": "S-7"
    })";
    const std::string redacted = RedactBody(body);
    for (const char* secret : {"AT-1", "CT-2", "RT-3", "T-4", "T-5", "P-6", "S-7"}) {
        EXPECT_EQ(redacted.find(secret), std::string::npos) << secret << " in " << redacted;
    }
    // The result has to parse again, and values that are no secrets must come through unchanged.
    const auto j = nlohmann::json::parse(redacted);
    EXPECT_EQ(j["uid"], "u1");
    EXPECT_EQ(j["nested"]["n"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(j["access_token"], kRedacted);
    // The inner document must also still be JSON after its URL was redacted, with its escaped
    // quotes intact.
    EXPECT_EQ(nlohmann::json::parse(j["main_levels_config_v2"].get<std::string>())["update_at"],
              "1");

    EXPECT_EQ(RedactBody("not json, token=abc"), "not json, token=<redacted>");
    // Case, underscores and hyphens make no difference, and a prefix such as X- does not hide the
    // name.
    for (const char* name : {"deviceId", "android_id", "X-DEVICE-ID"}) {
        EXPECT_TRUE(IsSecretName(name)) << name;
    }
    for (const char* name : {"X-ACCESS-TOKEN", "Authorization", "x-token", "secret"}) {
        EXPECT_TRUE(IsSecretName(name)) << name;
    }
    for (const char* name : {"X-UID", "X-APP-ID", "Content-Type"}) {
        EXPECT_FALSE(IsSecretName(name)) << name;
    }
}

// Texts long enough to overflow a backtracking pattern, and nesting deeper than a reader
// may go: redacted whole, without recursion.
TEST(DevServerRedaction, LongAndDeepInputsAreRedactedWhole) {
    const std::string plain(1'000'000, 'a');
    EXPECT_EQ(RedactText(plain), plain);
    // The value is a million characters long, yet the member after it must survive.
    EXPECT_EQ(RedactText("x_token=" + plain + "&b=1"), "x_token=<redacted>&b=1");
    EXPECT_EQ(RedactText(std::string(30'000, '=')), std::string(30'000, '='));

    std::string members;
    for (int i = 0; i < 50'000; ++i) {
        members += R"("idToken":"v)" + std::to_string(i) + R"(", )";
    }
    const std::string redacted = RedactText(members);
    // Searches for a quote followed by v, the start of each of the 50,000 values. The next line
    // makes sure that they were replaced and not simply dropped.
    EXPECT_EQ(redacted.find(R"("v)"), std::string::npos);
    EXPECT_NE(redacted.find(R"("idToken":"<redacted>")"), std::string::npos);

    // The number is odd, so one quote is left without a partner whichever way they are paired.
    const std::string quotes(200'001, '"');
    EXPECT_EQ(RedactText(quotes), quotes);

    const std::string deep =
        std::string(100'000, '[') + R"("token=abc")" + std::string(100'000, ']');
    const std::string body = RedactBody(deep);
    EXPECT_EQ(body.find("abc"), std::string::npos);
    // Only the three letters of abc may change: 200,011 bytes become 200,018 with the ten of the
    // marker, so every bracket and quote is still there.
    EXPECT_EQ(body.size(), deep.size() - 3 + std::string(kRedacted).size());

    // Within the depth limit a document is still read and redacted as JSON.
    const std::string nested = std::string(99, '[') + R"({"token":"abc"})" + std::string(99, ']');
    // The 99 arrays and the object inside them make exactly 100 levels.
    EXPECT_EQ(RedactBody(nested),
              std::string(99, '[') + R"({"token":"<redacted>"})" + std::string(99, ']'));
}

TEST(DevServerRedaction, BytesThatAreNoTextAreEscaped) {
    // The literals are split after \xff and \xfe because a following b would be read as another
    // hex digit. Valid characters of two, three and four bytes pass unchanged. Control characters
    // are escaped too, so a line break in a value cannot start a new line in the log.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\xff"
         "b",
         "a\\xffb"},
        {"a\xff\xfe"
         "b",
         "a\\xff\\xfeb"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8"},
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xe2\x82", "\\xe2\\x82"},                    // cut short
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"line\r\nX-Fake: 1\t\x7f", "line\\x0d\\x0aX-Fake: 1\\x09\\x7f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeBytes(c.in), c.out) << c.in;
        // By default dump throws on a string that is not valid UTF-8, so this is the property the
        // log depends on.
        EXPECT_NO_THROW((void)nlohmann::json(EscapeBytes(c.in)).dump());
    }
}

TEST(DevServerLevelFolder, OnlyPlainNamesAreObjects) {
    // A name is a relative path whose parts are neither empty nor "." nor "..", which also rules
    // out a slash at either end. Spaces are allowed, backslashes and line breaks are not. The name
    // .tokens.json stays inside the folder and is refused all the same.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"levels/1/mapdata.json", true},
        {"a.json", true},
        {"levels/a b", true},
        {"", false},
        {"../x", false},
        {"levels/../../x", false},
        {"levels/./x", false},
        {"levels//x", false},
        {"/etc/passwd", false},
        {"levels/", false},
        {".tokens.json", false},
        {"a\\b", false},
        {"a\nb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelFolder::IsObjectName(c.name), c.ok) << c.name;
    }
}

}  // namespace
}  // namespace devserver
