/*
 * Shows the player's stored settings and changes them on request. RefreshData copies the level and
 * the three switches from PlayerGlobalData to the widgets, and each switch handler writes the
 * flipped value back there, so the page keeps no copy of its own. The switch handlers are attached
 * in Active and detached in Hide, while the plain buttons are connected once in Awake. Taps on the
 * version line are counted in OnCheatBtnClick and timed in Update, which share the streak's
 * counters.
 */
#include "ui/pages/MainView.h"

#include "cheat/CheatController.h"
#include "core/ExtendTool.h"
#include "core/GameDefine.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/links/Links.h"
#include "services/ad/ADService.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/share/MailManager.h"
#include "services/share/Share.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/Captions.h"
#include "ui/pages/GameView.h"
#include "ui/pages/SupportMail.h"
#include "ui/pages/TipMgr.h"

using ZorviFramework::Analytics;

MainView::MainView() : UIPage(UIType::Fixed, UIMode::DoNothing, UICollider::None) {
    uiPath = "UIPrefab/MainView";
}

void MainView::Awake(engine::GameObject* go) {
    UIPage::Awake(go);
    FindComponents();
}

void MainView::FindComponents() {
    // sceneObject is used without a check, so the page's object must exist before this runs.
    selfRectTran = sceneObject->rectTransform();
    LevelTex = RegistCompent<engine::Text>("Middle/LevelBg/Level");
    QuestBtn = RegistBtnAndClick("Middle/QuestBg", &MainView::OnQuestBtnClick, true);
    DailyBtn = RegistBtnAndClick("Middle/DailyBg", &MainView::OnDailyBtnClick, true);
    PlayBtn = RegistBtnAndClick("Bottom/PlayBtn", &MainView::OnPlayBtnClick, true);
    ContactUsBtn = RegistBtnAndClick("Bottom/ContactUsBtn", &MainView::OnContactUsBtnClick, true);
    AudioBtn = RegistCompent<ImgToggle>("Bottom/AudioBtn");
    ShareBtn = RegistBtnAndClick("Bottom/ShareBtn", &MainView::OnShareBtnClick, true);
    VirbationBtn = RegistCompent<ImgToggle>("Bottom/VirbationBtn");
    SymbolsBtn = RegistCompent<ImgToggle>("Bottom/SymbolsBtn");
    VersionTex = RegistCompent<engine::Text>("About/Version");
    // A button component is put on the version text's object if it has none, which makes the line
    // tappable for OnCheatBtnClick.
    VersionBtn = ExtendTool::AddMissingComponent<engine::Button>(
        VersionTex ? VersionTex->gameObject() : nullptr);
    PrivacyBtn = RegistBtnAndClick("About/Privacy", &MainView::OnPrivacyBtnClick, true);
    // The same object serves as button and as text: the button takes the tap, and the text is kept
    // so that ResetLanguage can set its caption.
    PrivacyTex = RegistCompent<engine::Text>("About/Privacy");
    TermsOfUseBtn = RegistBtnAndClick("About/TermsOfUse", &MainView::OnTermsOfUseBtnClick, true);
    TermsTex = RegistCompent<engine::Text>("About/TermsOfUse");

    if (VersionTex)
        VersionTex->SetText(VersionLine());
    if (VersionBtn)
        VersionBtn->onClick().AddListener([this] { OnCheatBtnClick(); });
}

std::string MainView::VersionLine() {
    // Four parts joined by single spaces: a translation "Version" with application version 1.2,
    // bundle version 34 and extension "x" would give "Version 1.2 34 x".
    return ExtendTool::Translate("70008") + " " + engine::Application::version() + " " +
           GameDefine::BundleVersion() + " " + GameDefine::VersionExtension;
}

void MainView::Refresh() {
    UIPage::Refresh();
    RefreshData();
}

void MainView::Active() {
    UIPage::Active();
    Analytics::ShowPausePage();
    AddListener();
}

void MainView::Hide() {
    UIPage::Hide();
    // Pairs with AddListener in Active, so that showing the page again does not attach the switch
    // handlers a second time.
    RemoveListener();
}

void MainView::ResetLanguage() {
    UIPage::ResetLanguage();
    // These two captions depend on the language alone. The level line also needs the level number,
    // so its translation is done in OnChangeLevel.
    if (PrivacyTex)
        Captions::SetTextWithID(PrivacyTex.get(), "70002");
    if (TermsTex)
        Captions::SetTextWithID(TermsTex.get(), "70003");
}

void MainView::Update(float deltaTime) {
    UIPage::Update(deltaTime);
    if (!_enableCheatCounter)
        return;
    // Measures the time since the last tap, as OnCheatBtnClick sets it back to zero. A pause
    // longer than 0.6 seconds ends the streak, and the timer then rests until the next tap.
    _cheatTimeCounter += deltaTime;
    if (_cheatTimeCounter > _cheatTimeDelta) {
        _cheatClickCount = 0;
        _enableCheatCounter = false;
    }
}

void MainView::AddListener() {
    if (VirbationBtn)
        VirbationBtn->AddListener(this, &MainView::OnVirbationBtnClick);
    if (AudioBtn)
        AudioBtn->AddListener(this, &MainView::OnAudioBtnClick);
    if (SymbolsBtn)
        SymbolsBtn->AddListener(this, &MainView::OnSymbolsBtnClick);
    // GameView::RefreshData asks for the banner from level 5 on, so it has to be hidden each time
    // this page becomes active.
    if (auto* ads = ZorviFramework::AD::ADService::Instance())
        ads->HideBanner();
}

void MainView::RemoveListener() {
    // The object and method must match those given in AddListener, since the pair is what names
    // the handler to detach.
    if (VirbationBtn)
        VirbationBtn->RemoveListener(this, &MainView::OnVirbationBtnClick);
    if (AudioBtn)
        AudioBtn->RemoveListener(this, &MainView::OnAudioBtnClick);
    if (SymbolsBtn)
        SymbolsBtn->RemoveListener(this, &MainView::OnSymbolsBtnClick);
}

void MainView::RefreshData() {
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    OnChangeLevel(player.Level());
    // Sets the switches from the stored values without going through the click handlers, which
    // would flip the settings.
    if (VirbationBtn)
        VirbationBtn->ChangeState(player.Vibration());
    if (AudioBtn)
        AudioBtn->ChangeState(player.Sound());
    if (SymbolsBtn)
        SymbolsBtn->ChangeState(player.ColourSymbols());
}

void MainView::OnChangeLevel(int level) {
    if (LevelTex)
        LevelTex->SetText(ExtendTool::Translate("70001") + std::to_string(level));
}

// ---- buttons ---------------------------------------------------------------------------------

void MainView::OnQuestBtnClick() {
    Debuger::Log(name, "OnQuestBtnClick()");
}

void MainView::OnDailyBtnClick() {
    Debuger::Log(name, "OnDailyBtnClick()");
}

void MainView::OnPlayBtnClick() {
    Analytics::OnPlayBtnClick();
    Debuger::Log(name, "OnPlayBtnClick()");
    // This page is hidden before the game page is shown, so its switch handlers are detached by
    // then.
    Hide();
    PageMgr::ShowPage<GameView>();
}

std::string MainView::ContactMailBody() {
    return SupportMail::DiagnosticLines();
}

void MainView::OnContactUsBtnClick() {
    MailManager::Instance().SendMailByMailApp(ConfigManager::EmailAddress,
                                              SupportMail::ContactSubject, ContactMailBody());
}

void MainView::OnShareBtnClick() {
    // Counted before the share service is looked up, so the tap is recorded even when there is no
    // service to open.
    Analytics::OnShareBtnClick();
    Debuger::Log(name, "OnShareBtnClick()");
    if (Share* share = Share::Instance())
        share->MoreShare();
}

void MainView::OnPrivacyBtnClick() {
    links::Links::Instance().OpenWebPage(ConfigManager::PrivacyUrl);
}

void MainView::OnTermsOfUseBtnClick() {
    links::Links::Instance().OpenWebPage(ConfigManager::TermsOfUseUrl);
}

bool MainView::OnAudioBtnClick() {
    Debuger::Log(name, "OnAudioBtnClick()");
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    // The new state is worked out from the stored setting, not from the widget's picture. The same
    // value is saved, reported and returned, so the three cannot differ.
    const bool state = !player.Sound();
    player.SetSound(state);
    Analytics::OnAudioBtnClick(state);
    return state;
}

bool MainView::OnVirbationBtnClick() {
    Debuger::Log(name, "OnVirbationBtnClick()");
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    const bool state = !player.Vibration();
    player.SetVibration(state);
    Analytics::OnVibrationBtnClick(state);
    return state;
}

bool MainView::OnSymbolsBtnClick() {
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    // Follows the same pattern as the other two switches, but the change is reported to the log
    // alone and not to the analytics.
    const bool state = !player.ColourSymbols();
    player.SetColourSymbols(state);
    Debuger::Log(name,
                 std::string("OnSymbolsBtnClick(): colour symbols ") + (state ? "on" : "off"));
    return state;
}

void MainView::OnCheatBtnClick() {
    // Each tap restarts the pause measured in Update, so the limit applies between two taps and
    // not to the whole streak.
    _cheatTimeCounter = 0;
    ++_cheatClickCount;
    _enableCheatCounter = true;
    // With a total of 6 the first six taps return here and the seventh switches the mode. Seven
    // taps 0.3 seconds apart are enough, although together they take longer than 0.6 seconds.
    if (_cheatClickCount <= _cheatClickTotal)
        return;
    // Starts a new streak, so switching the mode back takes another seven taps.
    _cheatClickCount = 0;
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    player.SetCheat(!player.IsCheatUser());
    // Reads the flag after it was flipped, so this branch handles the mode just turned on.
    // Initialize comes before ShowOpenCheatBtn, which runs in both cases to show or hide the
    // button.
    if (player.IsCheatUser()) {
        TipMgr::GetInstance().ShowTips("CheatModule is open");
        CheatController::Instance().Initialize();
    } else {
        TipMgr::GetInstance().ShowTips("CheatModule is close");
    }
    CheatController::Instance().ShowOpenCheatBtn(player.IsCheatUser());
}
