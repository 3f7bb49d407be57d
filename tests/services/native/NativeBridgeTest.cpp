// The native bridges: the device text answered through the message bridge on a later frame
// and stored into the backend's device values; the iOS text; the build-time iOS helper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "services/backend/OvraConfig.h"
#include "services/native/AndroidStatusBar.h"
#include "services/native/Qel2Android.h"
#include "services/native/Qel2IOS.h"
#include "services/native/iOSUtil.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ZorviFramework::iOSUtil;
using ZorviFramework::Ovra::OvraConfig;
using ZorviFramework::Ovra::Qel2Android;
using ZorviFramework::Ovra::Qel2IOS;

// The parsed device values live in one process-wide object, so it is reset before and after each
// test. The bridge can be driven in two ways: by running frames, which lets Start ask and the
// message bridge answer, or by calling FromAndroid directly with a text.
class NativeBridgeTest : public enginetest::EngineTest {
  protected:
    NativeBridgeTest() { OvraConfig::ResetProcessForTests(); }
    ~NativeBridgeTest() override { OvraConfig::ResetProcessForTests(); }
    Qel2Android* MakeBridge(native::DeviceFacts facts) {
        auto* bridge = engine::GameObject::Create("NativeBridge")->AddComponent<Qel2Android>();
        // The facts have to be in place before the first frame, because Start already asks for
        // them.
        bridge->SetNativeFacts(std::move(facts));
        return bridge;
    }
};

TEST_F(NativeBridgeTest, DeviceTextArrivesOnALaterFrameAndFillsTheDeviceValues) {
    enginetest::LogCapture log;
    // The facts are brand, language, model, time zone, locale and country. In the text they become
    // seven fields, as an empty fourth one is put between model and time zone.
    MakeBridge({"Acme", "pt", "Box 9", "Europe/Lisbon", "pt_BR", "br"});
    // The text carries no device id, so this marker shows that handling the answer replaces the id
    // with the engine's own identifier.
    OvraConfig::Process().OVRA_DEVICE_ID = "before";
    Frames(1);  // Start asks the native side
    EXPECT_EQ(log.Count(engine::LogType::Log, {"[Qel2Android] invoke getDeviceInfo Ok!!!"}), 1);
    // Asking and answering are separate steps: the first frame has only sent the request, so code
    // running in Start cannot count on the values yet.
    EXPECT_TRUE(OvraConfig::Process().OVRA_BRAND.empty()) << "the answer comes later";
    Frames(1);  // delivered at the start of the next frame
    const auto& d = OvraConfig::Process();
    EXPECT_EQ(d.OVRA_BRAND, "Acme");
    EXPECT_EQ(d.OVRA_LANGUAGE, "pt");
    EXPECT_EQ(d.OVRA_MODEL, "Box 9");
    EXPECT_EQ(d.OVRA_TIMEZONE, "Europe/Lisbon");
    EXPECT_EQ(d.OVRA_LOCALE, "pt_BR");
    EXPECT_EQ(d.OVRA_COUNTRY_CODE, "br");
    // The stored code stays as delivered, "br"; upper case is applied only when it is read through
    // this call.
    EXPECT_EQ(OvraConfig::GetCountryCode(), "BR");
    EXPECT_EQ(d.OVRA_DEVICE_ID, engine::SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(log.Count(engine::LogType::Warning,
                        {"[Qel2Android] deviceContent:Acme$pt$Box 9$$Europe/Lisbon$pt_BR$br"}),
              1);
}

TEST_F(NativeBridgeTest, ShortTextsFillWhatTheyHaveAndLongOnesAreCut) {
    struct Case {
        const char* name;
        const char* text;
        const char* brand;
        const char* model;
        const char* country;
        // True for texts with fewer than seven fields; longer ones are cut without a warning.
        bool warned;
    };
    const Case cases[] = {
        {"three fields", "Acme$en$Box", "Acme", "Box", "keep", true},
        {"one field", "Solo", "Solo", "keep", "keep", true},
        {"extra fields ignored", "A$en$M$x$UTC$en_US$US$more$and more", "A", "M", "US", false},
        {"fourth field unused", "A$en$M$IGNORED$UTC$en_US$DE", "A", "M", "DE", false},
    };
    // One bridge serves all the cases, and since no frame runs, the direct calls below are the
    // only texts it handles.
    auto* bridge = MakeBridge({});
    for (const Case& c : cases) {
        enginetest::LogCapture log;
        auto& d = OvraConfig::Process();
        // The values outlast a case, so they are set back each time; otherwise the "Acme" of the
        // first case would still be there in the next.
        d.OVRA_BRAND = d.OVRA_MODEL = d.OVRA_COUNTRY_CODE = "keep";
        d.OVRA_TIMEZONE = "keep";
        // Fields are taken by position. "Acme$en$Box" fills brand from the first and model from
        // the third, while country is the seventh and missing, so it stays "keep".
        bridge->FromAndroid(c.text);
        EXPECT_EQ(d.OVRA_BRAND, c.brand) << c.name;
        EXPECT_EQ(d.OVRA_MODEL, c.model) << c.name;
        EXPECT_EQ(d.OVRA_COUNTRY_CODE, c.country) << c.name;
        // The time zone is the fifth field; a parser that did not skip the fourth would store its
        // text here.
        EXPECT_NE(d.OVRA_TIMEZONE, "IGNORED") << c.name;
        EXPECT_EQ(log.Count(engine::LogType::Warning, {"fields; the missing ones"}),
                  c.warned ? 1 : 0)
            << c.name;
    }
}

TEST_F(NativeBridgeTest, WithoutTheNativeObjectNothingIsAsked) {
    auto* bridge = MakeBridge({});
    EXPECT_FALSE(bridge->hasNativeObject());
    // With no native object the request reports false, so a caller can tell that no answer will
    // follow.
    EXPECT_FALSE(bridge->GetDeviceInfo());
    bridge->ShowToast("ignored");  // must not crash without the native object
}

TEST(Qel2IOSTest, IosTextUsesItsOwnOrderAndEmptyChangesNothing) {
    OvraConfig::ResetProcessForTests();
    auto& d = OvraConfig::Process();
    // A copy, because d refers to the live values and would change along with them.
    const std::string deviceId = d.OVRA_DEVICE_ID;
    Qel2IOS::GetiOSDeviceInfo();  // no native text in this build
    EXPECT_EQ(d.OVRA_DEVICE_ID, deviceId);
    // The order here is device id, app version, time zone, model, language, locale, country.
    // Unlike the Android text it brings its own device id and has no unused field, so the two
    // parsers cannot be swapped.
    Qel2IOS::ParseiOSDeviceText("dev-1$2.0$Asia/Tokyo$iPhone$ja$ja_JP$JP");
    EXPECT_EQ(d.OVRA_DEVICE_ID, "dev-1");
    EXPECT_EQ(d.OVRA_APP_VERSION, "2.0");
    EXPECT_EQ(d.OVRA_TIMEZONE, "Asia/Tokyo");
    EXPECT_EQ(d.OVRA_MODEL, "iPhone");
    EXPECT_EQ(d.OVRA_LANGUAGE, "ja");
    EXPECT_EQ(d.OVRA_LOCALE, "ja_JP");
    EXPECT_EQ(d.OVRA_COUNTRY_CODE, "JP");
    // There is no reset in between: the two fields given are replaced, and the model from the
    // previous text has to survive.
    Qel2IOS::ParseiOSDeviceText("dev-2$3.0");
    EXPECT_EQ(d.OVRA_DEVICE_ID, "dev-2");
    EXPECT_EQ(d.OVRA_MODEL, "iPhone");
    // These tests have no fixture, so they clean up the shared values themselves.
    OvraConfig::ResetProcessForTests();
}

TEST(iOSUtilTest, TrackingConsentFromIos14_5On) {
    // Major and minor are compared as numbers: 14.10 passes because 10 is above 5, although as
    // text it would sort before 14.5. A version without a minor part, or one that is not a number,
    // counts as too old.
    const std::pair<const char*, bool> cases[] = {
        {"iOS 14.5", true},   {"iOS 14.4", false}, {"iOS 15.0", true},
        {"iOS 14.5.1", true}, {"iOS 13.7", false}, {"iOS 14", false},
        {"iOS x.y", false},   {"", false},         {"iOS 14.10", true},
    };
    for (const auto& [os, expected] : cases)
        EXPECT_EQ(iOSUtil::IosIsreater14_5(os), expected) << os;
}

TEST(iOSUtilTest, ExplanationsAreAppendedToExistingFilesOnly) {
    std::map<std::string, std::string> texts;
    iOSUtil::Init_dictionary(texts);
    // The counts further down depend on this number: with two files present, 28 languages leave 26
    // errors.
    ASSERT_EQ(texts.size(), 28u);
    EXPECT_EQ(texts.at("en"),
              "By allowing tracking, we'll be able to better tailor ads served to you on this "
              "game.");
    for (const auto& [code, text] : texts)
        EXPECT_FALSE(text.empty()) << code;

    enginetest::TempDir project;
    project.Write("Localization/en.lproj/InfoPlist.strings", "\"CFBundleName\"=\"Tintora\";");
    // An empty file still counts as existing, so it is extended and included in the returned 2.
    project.Write("Localization/de.lproj/InfoPlist.strings", "");
    enginetest::LogCapture log;
    // Log output is switched on only around the call, and the old setting is restored before
    // anything is checked.
    const bool wasOn = Debuger::EnableLog.exchange(true);
    EXPECT_EQ(iOSUtil::WriteLanguage(project.str()), 2);
    Debuger::EnableLog = wasOn;
    EXPECT_EQ(log.Count(engine::LogType::Error, {"路径文件不存在"}), 26);
    EXPECT_EQ(log.Count(engine::LogType::Log, {"en语言追加成功"}), 1);
    std::ifstream in(project.path() / "Localization/en.lproj/InfoPlist.strings");
    std::stringstream content;
    content << in.rdbuf();
    // The old content stays untouched and the new entry starts on a line of its own, even though
    // the file did not end with a line break.
    EXPECT_EQ(content.str(), "\"CFBundleName\"=\"Tintora\";\nNSUserTrackingUsageDescription=\"" +
                                 texts.at("en") + "\";");
    // A missing language is reported, but neither its folder nor its file is created.
    EXPECT_FALSE(std::filesystem::exists(project.path() / "Localization/fr.lproj"));
}

}  // namespace

namespace {

using ZorviFramework::AndroidStatusBar;

// State and dimming are static and combine: dimming adds 1 to the state's ui value, so the second
// row expects 1281 where the third, which is not dimmed, expects 1280. The window flags depend on
// the state alone.
TEST(AndroidStatusBarTest, EachStateStandsForItsPlatformFlags) {
    struct Case {
        AndroidStatusBar::States state;
        bool dimmed;
        std::int32_t ui;
        std::int32_t window;
    };
    const Case cases[] = {
        {AndroidStatusBar::States::Visible, false, 0,
         AndroidStatusBar::FLAG_FORCE_NOT_FULLSCREEN |
             AndroidStatusBar::FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS},
        {AndroidStatusBar::States::VisibleOverContent, true, 1 | 1024 | 256,
         AndroidStatusBar::FLAG_FORCE_NOT_FULLSCREEN |
             AndroidStatusBar::FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS},
        {AndroidStatusBar::States::TranslucentOverContent, false, 1024 | 256, 0x800 | 0x04000000},
        {AndroidStatusBar::States::Hidden, false, 4 | 256, 0x400},
    };
    EXPECT_EQ(AndroidStatusBar::statusBarColor(), 0xFF000000u);
    for (const Case& c : cases) {
        AndroidStatusBar::SetStatusBarState(c.state);
        // Set in every pass, as the dimming of the second row would otherwise carry over into the
        // third.
        AndroidStatusBar::SetDimmed(c.dimmed);
        EXPECT_EQ(AndroidStatusBar::SystemUiVisibility(), c.ui) << static_cast<int>(c.state);
        EXPECT_EQ(AndroidStatusBar::WindowFlags(), c.window) << static_cast<int>(c.state);
        // The flags to set and the flags to clear must not overlap, or applying both would make
        // the result depend on their order.
        EXPECT_EQ(AndroidStatusBar::WindowFlags() & AndroidStatusBar::WindowFlagsToClear(), 0);
    }
    // Puts the shared state back for whatever test runs next in the process.
    AndroidStatusBar::SetStatusBarState(AndroidStatusBar::States::Unknown);
    AndroidStatusBar::SetDimmed(false);
}

}  // namespace
