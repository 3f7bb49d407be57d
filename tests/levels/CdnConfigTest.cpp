// The CDN configuration and the address rewrite: reading "cdn_config" (activated value,
// registered default, bad texts), the built-in default, and how addresses are moved onto
// the CDN hosts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "launch/LaunchServices.h"
#include "levelstore/CDNLoader.h"
#include "levelstore/CdnConfig.h"
#include "levelstore/WaterAssetLoader.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/support/LogCapture.h"

using ZorviFramework::FirebaseUtil;

namespace {

// The tests put a configuration text in place, either as a registered default or as an activated
// remote value, then read it back with CdnConfig::Load or let a CDNLoader rewrite addresses with
// it. CdnConfig and FirebaseUtil hold static state that outlives a test, so the base fixture
// resets both before and after each one. The derived fixture adds an engine on a null platform for
// the loader tests. Token removal needs neither fixture, being a static function from text to
// text.
constexpr const char* kPrefix = "https://files.example/v0/b/bucket/o/";
constexpr const char* kOther = "https://other.example/o/";
constexpr const char* kMain = "http://127.0.0.1:1/cdn-main/";
constexpr const char* kFallback = "http://127.0.0.1:1/cdn-fallback/";

// The JSON library turns a braced list into an object when each element is a pair starting with a
// text, and into an array otherwise. The outer list therefore becomes the object, while the two
// prefixes stay an array. Retry 5 differs from the built-in 3, so a test can tell which
// configuration it got.
std::string ConfigText(int timeout = 90) {
    nlohmann::json config = {{"replace", {kPrefix, kOther}},
                             {"main", kMain},
                             {"fallback", kFallback},
                             {"retry", 5},
                             {"timeout", timeout}};
    return config.dump();
}

class CdnConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CdnConfig::ResetForTests();
        FirebaseUtil::ResetForTests();
    }
    void TearDown() override {
        CdnConfig::ResetForTests();
        FirebaseUtil::ResetForTests();
        // The built-in default test replaces these hosts, and the two resets above are not relied
        // on to bring them back.
        WaterAssetLoader::SetDefaultHosts(RemoteConfigSettings::StoragePrefix,
                                          RemoteConfigSettings::CdnMain,
                                          RemoteConfigSettings::CdnFallback);
    }
    static void Activate(const std::string& text) {
        FirebaseUtil::SetInitialized(true);
        FirebaseUtil::SetActivatedValue(CdnConfig::KEY_CDN_CONFIG, text);
    }
};

TEST_F(CdnConfigTest, TheBuiltInDefaultKeepsItsMembersInOrder) {
    WaterAssetLoader::SetDefaultHosts(kPrefix, kMain, kFallback);
    const std::string text = WaterAssetLoader::DefaultWaterCdnConfig();
    // The expected text fixes the member order as well as the values. Sorted keys would put
    // "fallback" first and "replace" third, so writing this through a key-sorting JSON object
    // fails here.
    EXPECT_EQ(text, std::string("{\n  \"replace\": [\n    \"") + kPrefix +
                        "\"\n  ],\n  \"main\": \"" + kMain + "\",\n  \"fallback\": \"" + kFallback +
                        "\",\n  \"retry\": 3,\n  \"timeout\": 90\n}");
    // Registered as the default, it is the configuration while nothing was activated.
    WaterAssetLoader::InitCDNConfig();
    // The remote-configuration service holds it as the default of "cdn_config".
    FirebaseUtil::SetInitialized(true);
    // The default was registered before the service was marked initialized, so this also checks
    // that it survives that step.
    EXPECT_EQ(FirebaseUtil::GetRemoteStringValue(CdnConfig::KEY_CDN_CONFIG), text);
    std::optional<CdnConfig> config = CdnConfig::Load();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->replace, std::vector<std::string>{kPrefix});
    EXPECT_EQ(config->main, kMain);
    EXPECT_EQ(config->fallback, kFallback);
    EXPECT_EQ(config->retry, 3);
    EXPECT_EQ(config->timeout, 90);
}

TEST_F(CdnConfigTest, AnActivatedValueWinsAndTheFirstReadIsKept) {
    WaterAssetLoader::InitCDNConfig();
    Activate(ConfigText(7));
    // Both sources hold a value now: the default says retry 3 and timeout 90, the activated text
    // says 5 and 7. The numbers below show which one was read.
    std::optional<CdnConfig> first = CdnConfig::Load();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->main, kMain);
    EXPECT_EQ(first->timeout, 7);
    EXPECT_EQ(first->retry, 5);
    // A value activated later takes effect at the next launch only.
    Activate(ConfigText(11));
    // The answer stays 7 although the activated text now says 11, because the first successful
    // read is kept until ResetForTests.
    EXPECT_EQ(CdnConfig::Load()->timeout, 7);
}

TEST_F(CdnConfigTest, NothingReadableIsLoggedAndLeavesNoConfiguration) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    // The last text opens 100,000 brackets and closes one. It must end in the same logged failure
    // as other malformed text, whatever its depth.
    const Case cases[] = {
        {"nothing registered", "", "[CdnConfig] Load Config Json is empty"},
        {"not JSON", "<html>503</html>", "[CdnConfig] Load Config Fail: "},
        {"not an object", "[1,2]", "[CdnConfig] Load Config Fail: "},
        {"main of the wrong kind", R"({"main": 3})", "[CdnConfig] Load Config Fail: "},
        {"replace not a list of texts", R"({"replace": [1]})", "[CdnConfig] Load Config Fail: "},
        {"nested 100,000 deep", R"({"replace": )" + std::string(100000, '[') + "]}",
         "[CdnConfig] Load Config Fail: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean state, so none can be answered by what an earlier one
        // registered or read.
        CdnConfig::ResetForTests();
        CdnConfig::Init(c.text);
        LogCapture log;
        EXPECT_FALSE(CdnConfig::Load()) << c.name;
        // The count must be exactly one: a silent failure and a repeated message both fail the
        // case.
        EXPECT_EQ(log.Errors({c.logged}), 1u) << c.name << "\n" << log.All();
    }
}

TEST_F(CdnConfigTest, AMissingZeroOrNegativeTimeoutTakesNinetySeconds) {
    struct Case {
        const char* text;
        int seconds;
    };
    for (const Case& c : {Case{R"({"main":"m/"})", 90}, Case{R"({"timeout":0})", 90},
                          Case{R"({"timeout":-5})", 90}, Case{R"({"timeout":12})", 12}}) {
        std::string error;
        std::optional<CdnConfig> config = CdnConfig::Parse(c.text, &error);
        ASSERT_TRUE(config) << c.text << ": " << error;
        // The check goes through TimeoutSeconds() rather than the raw field: -5 and 0 give 90,
        // while 12 stays 12.
        EXPECT_EQ(config->TimeoutSeconds(), c.seconds) << c.text;
    }
}

class AddressRewrite : public CdnConfigTest {
  protected:
    void SetUp() override {
        CdnConfigTest::SetUp();
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
    }
    void TearDown() override {
        // The engine goes first, so its teardown runs before the base fixture clears the
        // configuration.
        m_engine.reset();
        CdnConfigTest::TearDown();
    }
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(AddressRewrite, AddressesMoveOntoTheChosenHost) {
    CdnConfig::Init(ConfigText());
    CDNLoader* loader = CDNLoader::Create();
    ASSERT_TRUE(loader->Config());
    struct Case {
        const char* name;
        std::string url;
        bool fallback;
        std::string expected;
    };
    const std::string main = kMain;
    const std::string fallback = kFallback;
    // The first case shows all the steps: the listed prefix goes, the query starting with
    // alt=media goes with its token, %2F becomes a slash, and the chosen host is put in front.
    // Prefixes are tried in the order of "replace" and may occur anywhere in the address. In the
    // sixth case kPrefix is listed first and found in the middle, so it is removed and kOther
    // stays.
    const Case cases[] = {
        {"storage address with token",
         std::string(kPrefix) + "levels%2Fconfig_v4.json?alt=media&token=abc", false,
         main + "levels/config_v4.json"},
        {"the same on the fallback host", std::string(kPrefix) + "levels%2Fs1?alt=media&token=abc",
         true, fallback + "levels/s1"},
        {"no prefix keeps its full text", "https://elsewhere.example/a.json", false,
         main + "https://elsewhere.example/a.json"},
        {"a relative name", "levels/a.json", false, main + "levels/a.json"},
        {"a query not starting with alt=media stays", std::string(kPrefix) + "a%2Fb?v=2&alt=media",
         false, main + "a/b?v=2&alt=media"},
        {"only the first listed prefix that occurs goes", std::string(kOther) + "x" + kPrefix + "y",
         false, main + kOther + "xy"},
        {"every occurrence of that prefix goes", std::string(kPrefix) + "a" + kPrefix + "b", false,
         main + "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loader->GetUrl(c.url, c.fallback), c.expected) << c.name;
    }
    // The static entry point rewrites through a loader of its own, the same way.
    EXPECT_EQ(WaterAssetLoader::GetFixedUrl(cases[0].url, false), cases[0].expected);
}

TEST_F(AddressRewrite, AnEmptyReplaceEntryIsSkipped) {
    // An empty text occurs in every address. Taken as a prefix, it would be the first match and
    // kPrefix would never be removed.
    CdnConfig::Init(nlohmann::json({{"replace", {"", kPrefix}}, {"main", kMain}}).dump());
    CDNLoader* loader = CDNLoader::Create();
    EXPECT_EQ(loader->GetUrl(std::string(kPrefix) + "s%2F1?alt=media", false),
              std::string(kMain) + "s/1");
}

TEST_F(AddressRewrite, WithoutAConfigurationTheAddressIsUsedAsItIs) {
    LogCapture log;
    CDNLoader* loader = CDNLoader::Create();  // nothing registered yet
    EXPECT_FALSE(loader->Config());
    const std::string url = std::string(kPrefix) + "levels%2Fa?alt=media&token=t";
    // The address comes back whole, with its escapes and token, even though the fallback host was
    // asked for.
    EXPECT_EQ(loader->GetUrl(url, true), url);
    EXPECT_EQ(log.Errors({"--- CDNLoader GetURL-> _config is null. Force return originUrl!"}), 1u);
    // Registered afterwards, the next rewrite finds it.
    CdnConfig::Init(ConfigText());
    // The same loader is used again, so a missing configuration must be looked up anew and not
    // remembered as missing.
    EXPECT_EQ(loader->GetUrl(url, true), std::string(kFallback) + "levels/a");
}

TEST(RedactToken, OnlyTheTokenParameterLeavesTheAddress) {
    struct Case {
        std::string url;
        std::string shown;
    };
    // The name must match in full but in either case, so TOKEN goes while tokens and mytoken stay.
    // When the token was the sole parameter its question mark goes too, and a fragment such as
    // #top is kept.
    const Case cases[] = {
        {"http://h/a?alt=media&token=5b1f-77", "http://h/a?alt=media"},
        {"http://h/a?token=abc", "http://h/a"},
        {"http://h/a?x=1&TOKEN=abc&y=2#top", "http://h/a?x=1&y=2#top"},
        {"http://h/a?tokens=1&mytoken=2", "http://h/a?tokens=1&mytoken=2"},
        {"http://h/a", "http://h/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDNLoader::RedactToken(c.url), c.shown) << c.url;
    }
}

}  // namespace
