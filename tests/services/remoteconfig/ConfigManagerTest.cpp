// Remote-configuration reads: keys, defaults, fallbacks and fixed constants.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/Debuger.h"
#include "launch/LaunchServices.h"
#include "levels/MapDesc.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/support/LogCapture.h"

using ZorviFramework::FirebaseUtil;

namespace {

// Checks what ConfigManager returns and logs in three situations: the cloud service is off, it
// holds only registered defaults, or it holds activated values. SetUp leaves the service off and
// cleared, so a test that wants it on calls Remote or SetInitialized itself. Values then go in
// through FirebaseUtil and come out through ConfigManager, with no server involved. LogCapture is
// created after the values are set, so that it counts the lines of the read alone. The last tests
// need no service and check constants and the random draw.
class ConfigManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FirebaseUtil::SetInitialized(false);
        FirebaseUtil::ResetForTests();
        // The log switch is global to the process; its earlier setting is kept here for TearDown
        // to put back.
        m_enableLog = Debuger::EnableLog.load();
        Debuger::EnableLog = true;
    }
    void TearDown() override {
        FirebaseUtil::SetInitialized(false);
        FirebaseUtil::ResetForTests();
        Debuger::EnableLog = m_enableLog;
    }
    // A cloud service that is up and holds `values`.
    static void Remote(const std::vector<std::pair<std::string, std::string>>& values) {
        // Nothing here switches the service off or clears it, so within one test it stays up after
        // the first call. Calling again with the same key replaces that key's value, which the
        // loops below rely on.
        FirebaseUtil::SetInitialized(true);
        for (const auto& [key, value] : values) {
            FirebaseUtil::SetActivatedValue(key, value);
        }
    }

  private:
    bool m_enableLog = false;
};

TEST_F(ConfigManagerTest, WithoutTheCloudServiceEveryReadYieldsTheInAppDefault) {
    // Values the service would hold make no difference while it is not initialised.
    FirebaseUtil::SetActivatedValue(ConfigManager::IadsConfigKey, R"({"win_count":99})");
    FirebaseUtil::SetActivatedValue(ConfigManager::GateLevelKey, "7");

    // Had the activated text been read, win_count would be 99 and the two flags false.
    EXPECT_EQ(ConfigManager::Iads(), (IadsConfig{5, true, true}));
    EXPECT_EQ(ConfigManager::Bads(), (BadsConfig{1}));
    EXPECT_EQ(ConfigManager::AppRater(), (AppRater{10, 1, 7}));
    EXPECT_EQ(ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey,
                                               ConfigManager::GateLevelValue),
              100);
    EXPECT_FALSE(ConfigManager::IosReviewVersion());
    // A key that nobody registered still gives the caller's own fallback.
    EXPECT_EQ(ConfigManager::GetRemoteStringValue("anything", "fallback"), "fallback");
}

TEST_F(ConfigManagerTest, RegisteredDefaultsHoldOnceInitialisedUntilAValueIsActivated) {
    FirebaseUtil::SetInitialized(true);
    FirebaseUtil::InitSetDefaultParams();
    // The CDN loader registers its default with a call of its own; both hold.
    FirebaseUtil::SetDefaults({{"cdn_config", R"({"main":"https://cdn/"})"}});
    EXPECT_EQ(FirebaseUtil::RemoteConfigState(), "defaults");

    // Callers' defaults that differ show where each value comes from.
    EXPECT_EQ(ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey, -1), 100);
    EXPECT_EQ(LaunchServices::Defaults().gateLevel(), 100);
    // The fallback passed is true, so false shows that the registered default wins over the
    // caller's.
    EXPECT_FALSE(ConfigManager::GetRemoteBooleanValue(ConfigManager::IosReviewVersionKey, true));
    EXPECT_EQ(ConfigManager::GetRemoteStringValue(ConfigManager::LevelsConfigKey, "x"),
              ConfigManager::LevelsConfigValue);
    EXPECT_EQ(ConfigManager::GetRemoteStringValue("cdn_config", "x"), R"({"main":"https://cdn/"})");
    EXPECT_EQ(ConfigManager::Iads(), (IadsConfig{5, true, true}));
    EXPECT_EQ(ConfigManager::AppRater(), (::AppRater{10, 1, 7}));

    // One activated value moves the whole state to "activated", yet keys without one go on reading
    // their defaults.
    FirebaseUtil::SetActivatedValue(ConfigManager::GateLevelKey, "1");
    EXPECT_EQ(FirebaseUtil::RemoteConfigState(), "activated");
    EXPECT_EQ(ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey, -1), 1);
    EXPECT_EQ(ConfigManager::Bads(), (BadsConfig{1}));  // not activated: still the default
    FirebaseUtil::ClearActivatedValues();
    // Clearing removes activated values only: the answer is the registered 100 again, not the
    // caller's -1.
    EXPECT_EQ(ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey, -1), 100);
}

// The fixture leaves the service off, so this read takes the fallback path. The logged line names
// both the key and the default returned, here {}.
TEST_F(ConfigManagerTest, TheStringReadSaysOnTheConsoleThatItFellBack) {
    LogCapture log;
    ConfigManager::GetRemoteStringValue("iads_config", "{}");
    EXPECT_EQ(
        log.Count(engine::LogType::Log,
                  {"<color=yellow>Firebase未初始化,获取RemoteConfig String 值失败: iads_config  "
                   "返回默认值: {}</color>"}),
        1u)
        << log.All();
}

TEST_F(ConfigManagerTest, TheLevelSetDescriptorDefaultPointsAtTheLevelIndex) {
    // With the service off the read hands back the built-in text, so it is the constant itself
    // that gets parsed.
    auto desc = MapDesc::Parse(ConfigManager::GetRemoteStringValue(
        ConfigManager::LevelsConfigKey, ConfigManager::LevelsConfigValue));
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->update_at, "1650241434419");
    // The slash inside the object name is written %2F, so the marker must match the encoded form.
    const std::string marker = "/o/levels%2Fconfig_v4.json?alt=media&token=";
    const size_t at = desc->url.find(marker);
    // Must stop the test on failure, since the token is cut out at an offset from this position.
    ASSERT_NE(at, std::string::npos) << desc->url;
    // rfind with position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(desc->url.rfind(RemoteConfigSettings::StoragePrefix, 0), 0u) << desc->url;
    const std::string token = desc->url.substr(at + marker.size());
    // 36 characters are 32 hexadecimal digits and 4 hyphens, in groups of 8, 4, 4, 4 and 12. The
    // hyphens therefore stand at 8, 13, 18 and 23.
    ASSERT_EQ(token.size(), 36u) << token;
    for (size_t i = 0; i < token.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(token[i], '-') << token;
        } else {
            // isxdigit is undefined for negative values, hence the cast from char.
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(token[i]))) << token;
        }
    }
}

// The level-set descriptor's address carries the storage token: its reads are logged, the
// token never is.
TEST_F(ConfigManagerTest, ReadingTheLevelSetDescriptorNeverLogsItsToken) {
    const std::string value = ConfigManager::LevelsConfigValue;
    // The 6 skips "token=" itself; the 36 characters after it are the token.
    const std::string token = value.substr(value.find("token=") + 6, 36);
    // The default must come first: Remote switches the service on and nothing in the loop switches
    // it off again.
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "held by the service" : "the default");
        if (remote) {
            Remote({{ConfigManager::LevelsConfigKey, value}});
        }
        LogCapture log;
        // Redaction touches the log alone; the caller still receives the full address with its
        // token.
        EXPECT_EQ(ConfigManager::GetRemoteStringValue(ConfigManager::LevelsConfigKey, value),
                  value);
        EXPECT_EQ(
            log.Count(engine::LogType::Log, {ConfigManager::LevelsConfigKey, "token=<redacted>"}),
            1u)
            << log.All();
        // Searches the whole captured text, so the token may not turn up in some other line
        // either.
        EXPECT_EQ(log.All().find(token), std::string::npos) << log.All();
    }
}

TEST_F(ConfigManagerTest, ARemoteRecordTakesOnlyTheMembersItHolds) {
    Remote({{"iads_config", R"({"win_count":3})"}});
    // The missing flags read as false, not as the true of the default record {5, true, true}: a
    // remote record is not merged with the default.
    EXPECT_EQ(ConfigManager::Iads(), (IadsConfig{3, false, false}));
}

TEST_F(ConfigManagerTest, RemoteRecordsAreReadAgainAtEveryRead) {
    Remote({{"bads_config", R"({"win_count":4})"}});
    EXPECT_EQ(ConfigManager::Bads().win_count, 4);
    FirebaseUtil::SetActivatedValue("bads_config", R"({"WIN_COUNT":8})");
    // A record cached from the first read would still give 4. The upper-case name also shows that
    // member names match whatever their case.
    EXPECT_EQ(ConfigManager::Bads().win_count, 8);
}

TEST_F(ConfigManagerTest, AnEmptyRemoteStringYieldsTheDefaultAndOneWarning) {
    Remote({{"app_rater", ""}});
    LogCapture log;
    EXPECT_EQ(ConfigManager::GetRemoteStringValue("app_rater", "dflt"), "dflt");
    // The total is one and the next check finds one with this text, so the read gives no other
    // warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u) << log.All();
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"获取RemoteConfig String 值失败:", "app_rater"}),
              1u)
        << log.All();
}

TEST_F(ConfigManagerTest, ARemoteStringIsReturnedAndLogged) {
    Remote({{"cdn_config", R"({"main":"x"})"}});
    LogCapture log;
    EXPECT_EQ(ConfigManager::GetRemoteStringValue("cdn_config", "{}"), R"({"main":"x"})");
    EXPECT_EQ(log.Count(engine::LogType::Log,
                        {"<color=yellow>获取RemoteConfig String 成功: cdn_config  -> value "
                         "{\"main\":\"x\"}</color>"}),
              1u)
        << log.All();
}

TEST_F(ConfigManagerTest, ARemoteRecordThatIsNotARecordReadsAsTheDefaultText) {
    // In turn: text that is no JSON, a string where a number belongs, an array instead of an
    // object, and a number where a flag belongs.
    const std::vector<std::string> texts = {"not json", R"({"win_count":"many"})", "[1]",
                                            R"({"game_new":1})"};
    for (const std::string& text : texts) {
        Remote({{"iads_config", text}});
        LogCapture log;
        // One bad member rejects the whole record; all three members then come from the default,
        // and a single error names the key.
        EXPECT_EQ(ConfigManager::Iads(), (IadsConfig{5, true, true})) << text;
        EXPECT_EQ(log.Errors({"iads_config"}), 1u) << text << "\n" << log.All();
    }
}

TEST_F(ConfigManagerTest, SuccessLevelNumIsFiftyWhateverTheServiceHolds) {
    // 7 differs from the fixed 50, so a read that consulted the service would show.
    Remote({{ConfigManager::SuccessLevelNumKey, "7"}});
    EXPECT_EQ(ConfigManager::SuccessLevelNum(), 50);
}

TEST_F(ConfigManagerTest, IntegerReadsKeepTheLowThirtyTwoBits) {
    struct Case {
        const char* remote;
        int32_t expected;
    };
    // The value is reduced modulo 4294967296 (2 to the 32nd) and read as signed. So 4294967301
    // leaves 5, -4294967297 leaves -1, and 2147483648, one past the largest int32_t, wraps to the
    // smallest. That smallest value is written as a subtraction because 2147483648 does not fit an
    // int.
    const std::vector<Case> cases = {
        {"150", 150},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967301", 5},
        {"-4294967297", -1},
        {"", 0},  // an empty remote value is not detected: the service's 0
    };
    for (const Case& c : cases) {
        Remote({{"gate_level", c.remote}});
        // The fallback 100 is none of the expected results, so a read that fell back would be
        // noticed, the empty text included.
        EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", 100), c.expected) << c.remote;
    }
}

TEST_F(ConfigManagerTest, AValueTheServiceCannotConvertYieldsTheDefaultAndAWarning) {
    Remote({{"gate_level", "lots"}, {"ios_review_version", "maybe"}});
    LogCapture log;
    EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", 100), 100);
    // The fallback is true, so a failed conversion that quietly became false would be caught.
    EXPECT_TRUE(ConfigManager::GetRemoteBooleanValue("ios_review_version", true));
    // One warning for each of the two reads; unlike an empty text, an integer that cannot be
    // converted does not become 0.
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"【获取RemoteConfig值】异常:"}), 2u)
        << log.All();
}

TEST_F(ConfigManagerTest, BooleanReads) {
    // TRUE shows that case is ignored; 1 and 0 are accepted as well as the words.
    for (const auto& [text, expected] : std::vector<std::pair<std::string, bool>>{
             {"true", true}, {"TRUE", true}, {"1", true}, {"false", false}, {"0", false}}) {
        Remote({{"ios_review_version", text}});
        EXPECT_EQ(ConfigManager::IosReviewVersion(), expected) << text;
    }
}

TEST(ConfigManagerConstants, FixedGameConstants) {
    EXPECT_EQ(ConfigManager::MaxUndoCount, 5);
    EXPECT_EQ(ConfigManager::MaxAddTubeCount, 1);
    // STREQ compares the characters; EQ would compare the two pointers.
    EXPECT_STREQ(ConfigManager::AD_AddTube, "tube_add");
    EXPECT_STREQ(ConfigManager::AD_Undo, "undo_add");
    EXPECT_STREQ(ConfigManager::AD_SpeedUp, "speed_up");
    EXPECT_STREQ(ConfigManager::NoAdDesc, "Ads not ready.");
    EXPECT_STREQ(ConfigManager::EmailTitle, "Tintora -");
    // Stops the test before element 0 is read from an empty list.
    ASSERT_EQ(ConfigManager::EmailAddress.size(), 1u);
    EXPECT_NE(ConfigManager::EmailAddress[0].find('@'), std::string::npos);
    EXPECT_TRUE(std::string(ConfigManager::PrivacyUrl).ends_with("policy.html"));
    EXPECT_TRUE(std::string(ConfigManager::TermsOfUseUrl).ends_with("termsofservice.html"));
}

TEST(ConfigManagerConstants, WavePresets) {
    const WaveSetting& rotate = ConfigManager::GetWaveSetting(true);
    // Both presets begin 20, 3, 1 and differ in the last two members: 2 and 3 here, 1.5 and 6 for
    // the other. These floats are exact in binary, so comparing for equality is sound.
    EXPECT_EQ(rotate, (WaveSetting{20, 3, 1, 2, 3}));
    const WaveSetting& add = ConfigManager::GetWaveSetting(false);
    EXPECT_EQ(add, (WaveSetting{20, 3, 1, 1.5f, 6}));
}

TEST(ConfigManagerChance, ZeroNeverAndHundredAlwaysHold) {
    // A single draw could pass by luck; 500 rounds make an off-by-one at either end of the range
    // likely to show. A negative chance counts as never, just like 0.
    for (int i = 0; i < 500; ++i) {
        ASSERT_FALSE(ConfigManager::IsTrue(0));
        ASSERT_FALSE(ConfigManager::IsTrue(-5));
        ASSERT_TRUE(ConfigManager::IsTrue(100));
    }
}

TEST(ConfigManagerChance, FiftyHoldsSometimesAndFailsSometimes) {
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        hits += ConfigManager::IsTrue(50) ? 1 : 0;
    }
    // Far outside any plausible run of a fair draw (mean 1000, sd ~22).
    EXPECT_GT(hits, 800);
    // Either bound lies 200 from the mean, about nine standard deviations, so a fair draw
    // practically never fails here.
    EXPECT_LT(hits, 1200);
}

}  // namespace
