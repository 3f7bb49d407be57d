// The main screen: the sound and vibration toggles, the version-line streak that toggles cheat
// mode, the support mail, sharing, the web pages and the captions after a language change.
#include "BusRecorder.h"
#include "PagesWorld.h"
#include "core/ExtendTool.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "ui/pages/MainView.h"
#include "ui/pages/TipView.h"
#include "widgets/ImgToggle.h"

namespace {

// Drives the main screen by tapping its real template objects and checks what each tap leaves
// behind: player settings, tip texts, recorded links and shares, analytics events or captions.
// Open() comes first in each test, since the tapped objects belong to the shown page. The fixture
// starts with sound and vibration on, cheat mode off and English texts, and the tests rely on
// those values. Links and shares are read back from outbox files in a folder private to the test.
class MainViewPage : public pagestest::PagesWorld {
  protected:
    MainView* Open() {
        PageMgr::ShowPage<MainView>();
        Frames(2);
        return PageMgr::GetPage<MainView>();
    }
    // Gives an empty string when the tip page is missing, hidden or has no label, so a comparison
    // with an expected tip fails plainly instead of crashing.
    static std::string TipText() {
        TipView* tip = PageMgr::GetPage<TipView>();
        return tip != nullptr && tip->isActive() && tip->_contentTex ? tip->_contentTex->text()
                                                                     : std::string();
    }
};

TEST_F(MainViewPage, TogglesFlipTheSettingAndShowItsPictureWithoutClickEvent) {
    struct Case {
        const char* path;
        // A function rather than a stored value, because the setting is read again after every
        // tap.
        std::function<bool()> setting;
    };
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    const Case cases[] = {
        {"FixedRoot/MainView/Bottom/AudioBtn", [&] { return player.Sound(); }},
        {"FixedRoot/MainView/Bottom/VirbationBtn", [&] { return player.Vibration(); }}};
    MainView* view = Open();
    ASSERT_NE(view, nullptr);
    // Created after the page is open, so it covers just the four taps below, two for each button.
    pagestest::BusRecorder bus;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ImgToggle* toggle = Find(c.path)->GetComponent<ImgToggle>();
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(c.setting());
        ASSERT_TRUE(Tap(c.path));
        EXPECT_FALSE(c.setting());
        EXPECT_EQ(toggle->image->overrideSprite(), toggle->NoImg);
        ASSERT_TRUE(Tap(c.path));
        EXPECT_TRUE(c.setting());
        EXPECT_EQ(toggle->image->overrideSprite(), toggle->YesImg);
    }
    EXPECT_TRUE(bus.clicks.empty());
    // Hidden, the page no longer listens: a tap changes nothing.
    view->Hide();
    Frames(1);
    ImgToggle* audio = Find("FixedRoot/MainView/Bottom/AudioBtn")->GetComponent<ImgToggle>();
    EXPECT_EQ(audio->listenerCount(), 0);
}

TEST_F(MainViewPage, AStreakOfTapsOnTheVersionLineTogglesCheatModeAndAPauseRestartsIt) {
    MainView* view = Open();
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    const std::string version = "FixedRoot/MainView/About/Version";
    // The mode flips on tap CheatClickTotal + 1, so exactly CheatClickTotal taps must leave it
    // off.
    for (int i = 0; i < MainView::CheatClickTotal; ++i)
        ASSERT_TRUE(Tap(version));
    EXPECT_FALSE(player.IsCheatUser()) << "the streak must exceed the total";
    // A pause longer than the allowed gap starts over.
    Seconds(MainView::CheatTimeDelta + 0.2f);
    // The count falls back to zero as time passes, before another tap arrives.
    EXPECT_EQ(view->_cheatClickCount, 0);
    ASSERT_TRUE(Tap(version));
    EXPECT_FALSE(player.IsCheatUser());

    // Together with the single tap above this makes CheatClickTotal + 1, the first streak long
    // enough. A tap takes two frames, so the taps follow each other closely.
    for (int i = 0; i < MainView::CheatClickTotal; ++i)
        ASSERT_TRUE(Tap(version));
    EXPECT_TRUE(player.IsCheatUser());
    EXPECT_EQ(TipText(), "CheatModule is open");
    // The <= gives CheatClickTotal + 1 taps, a full streak of its own, which switches the mode off
    // again.
    for (int i = 0; i <= MainView::CheatClickTotal; ++i)
        ASSERT_TRUE(Tap(version));
    EXPECT_FALSE(player.IsCheatUser());
    EXPECT_EQ(TipText(), "CheatModule is close");
}

TEST_F(MainViewPage, ContactUsOpensAMailWithTheSubjectAndSixDiagnosticLines) {
    Open();
    ASSERT_TRUE(Tap("FixedRoot/MainView/Bottom/ContactUsBtn"));
    const auto mails = LinksOutbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["kind"], "mail");
    EXPECT_EQ(mails[0]["subject"], "Tintora - ContactUs");
    EXPECT_EQ(mails[0]["to"], nlohmann::json::array({"support@tintora.example"}));
    const std::string body = mails[0]["body"];
    EXPECT_EQ(body, MainView::ContactMailBody());
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 6);
    // rfind with position 0 can match only at the start, so this tests that the body begins with
    // the separator and the user id line.
    EXPECT_EQ(body.rfind("--------------------\nUSER_ID:", 0), 0u) << body;
    EXPECT_NE(body.find("\nLANGUAGE:English\n"), std::string::npos) << body;
    const std::string url = mails[0]["url"];
    // A mail link takes '+' literally, so blanks encoded that way would show up as plus signs in
    // the mail.
    EXPECT_EQ(url.find('+'), std::string::npos) << "blanks travel as %20";
    EXPECT_NE(url.find("Tintora%20-%20ContactUs"), std::string::npos) << url;
}

TEST_F(MainViewPage, ShareRecordsTheLocalisedTextAndAnUnknownOutcomeIsReportedAsFailed) {
    ZorviFramework::Analytics::InitAnalytics();
    ZorviFramework::FirebaseUtil::SetInitialized(true);
    ZorviFramework::Analytics::OverrideDebugBuild(false);  // events leave a debug build too
    Open();
    ASSERT_TRUE(Tap("FixedRoot/MainView/Bottom/ShareBtn"));
    const auto shares = ShareOutbox();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["text"], ExtendTool::Translate("70023"));
    EXPECT_EQ(shares[0]["url"], "https://tintora.page.link/asa");
    EXPECT_TRUE(shares[0]["files"].empty());
    // No responder is set yet, so the outcome stays unknown: the tap counts once as a share and
    // once as a failed one.
    EXPECT_EQ(SentEvents("share"), 1);
    EXPECT_EQ(SentEvents("share_failed"), 1);

    // This responder answers inside the call, so the success event is already recorded when Tap
    // returns.
    NativeShare::SetResponder([](const NativeShare&, NativeShare::ShareResultCallback done) {
        done(NativeShare::ShareResult::Shared, "Mail");
    });
    ASSERT_TRUE(Tap("FixedRoot/MainView/Bottom/ShareBtn"));
    EXPECT_EQ(SentEvents("share_successed"), 1);
    // TearDown does not touch these two switches, so the test puts them back itself for the tests
    // that follow.
    ZorviFramework::FirebaseUtil::SetInitialized(false);
    ZorviFramework::Analytics::OverrideDebugBuild(std::nullopt);
}

TEST_F(MainViewPage, PrivacyAndTermsOpenTheirPages) {
    Open();
    ASSERT_TRUE(Tap("FixedRoot/MainView/About/Privacy"));
    ASSERT_TRUE(Tap("FixedRoot/MainView/About/TermsOfUse"));
    const auto pages = LinksOutbox();
    ASSERT_EQ(pages.size(), 2u);
    // Entries are in tap order: the privacy page was tapped first.
    EXPECT_EQ(pages[0]["url"], "https://tintora.example/policy.html");
    EXPECT_EQ(pages[1]["url"], "https://tintora.example/termsofservice.html");
}

TEST_F(MainViewPage, ALanguageChangeReappliesTheCaptionsAtOnceButNotTheVersionLine) {
    MainView* view = Open();
    EXPECT_EQ(view->PrivacyTex->text(), "Privacy Policy");
    const std::string version = view->VersionTex->text();
    EXPECT_EQ(version.rfind("Version 1.0.0 ", 0), 0u) << version;
    PlayerGlobalData::Instance().SetLanguage(LanguageType::Russian);
    // No frame runs after SetLanguage, so the captions must change within that call.
    EXPECT_EQ(view->PrivacyTex->text(), ExtendTool::Translate("70002"));
    EXPECT_EQ(view->TermsTex->text(), ExtendTool::Translate("70003"));
    // Guards the comparison above, which would also pass if Translate still returned the English
    // text.
    EXPECT_NE(view->PrivacyTex->text(), "Privacy Policy");
    EXPECT_EQ(view->VersionTex->text(), version);
    PlayerGlobalData::Instance().SetLanguage(LanguageType::English);
}

}  // namespace
