/*
 * Runs the bar of the game screen: taps become events for the level controller, and the
 * controller's reports change what the bar shows. Awake finds the widgets and sets up the
 * controller and the hint search on the page's own objects; Active and Hide then open and close
 * the event subscriptions, so reports reach the page between those two calls. The count received
 * by RefreshUndoNum sets isUndoZero, which decides whether a tap on undo takes a step back or
 * offers an advertisement. Both advertisement offers go through OfferAd, which passes the reward
 * on as a callback.
 */
#include "ui/pages/GameView.h"

#include <algorithm>

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/ExtendTool.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "puzzle/GameManager.h"
#include "puzzle/HintHelper.h"
#include "services/ad/ADService.h"
#include "services/analytics/Analytics.h"
#include "services/native/PlatformUtil.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/framework/UIRoot.h"
#include "ui/pages/MainView.h"
#include "ui/pages/TipMgr.h"

using ZorviFramework::Analytics;
using ZorviFramework::AD::ADService;

GameView::GameView() : UIPage(UIType::Fixed, UIMode::DoNothing, UICollider::None) {
    uiPath = "UIPrefab/GameView";
}

void GameView::Awake(engine::GameObject* go) {
    UIPage::Awake(go);
    // FindComponents looks everything up from sceneObject, so the page's object has to be in place
    // by this call.
    FindComponents();
}

void GameView::Refresh() {
    UIPage::Refresh();
    RefreshData();
}

void GameView::Active() {
    UIPage::Active();
    Analytics::ShowGamePage();
    AddListener();
}

void GameView::Hide() {
    UIPage::Hide();
    RemoveListener();
}

void GameView::Update(float deltaTime) {
    UIPage::Update(deltaTime);
    // Checked on each update because the bar's width can change while the page is open, for
    // instance when the screen is rotated.
    CentreLevelTitle();
}

// The title stands in the middle of the bar when the bar is wide enough (landscape); on a
// portrait phone it moves right, clear of the hint button beside restart.
void GameView::CentreLevelTitle() {
    auto* top = dynamic_cast<engine::RectTransform*>(TopTran.get());
    engine::RectTransform* title = LevelTex ? LevelTex->rectTransform() : nullptr;
    if (top == nullptr || title == nullptr)
        return;
    const float width = top->rect().width;
    // An unchanged width ends the work here, so the per-frame call is cheap. A width of zero or
    // less is not remembered, and the placement is tried again on the next update.
    if (width <= 0 || width == titleForWidth_)
        return;
    titleForWidth_ = width;
    const float leftGroupEnd = 468;  // the hint button's right edge and a gap
    const float halfTitle = title->sizeDelta().x / 2;
    // The shift is how far the title's left edge, if centred, would reach into the button group,
    // limited to 0..72. With a title 200 wide, a bar of 1080 gives 468 + 100 - 540 = 28, a bar of
    // 960 gives 88 and is cut to 72, and a bar of 1920 gives a negative value and so 0.
    const float shift = std::clamp(leftGroupEnd + halfTitle - width / 2, 0.0f, 72.0f);
    title->SetAnchoredPosition({shift, title->anchoredPosition().y});
}

void GameView::FindComponents() {
    GameCG = ExtendTool::AddMissingComponent<engine::CanvasGroup>(sceneObject.get());
    TopTran = RegistCompent<engine::Transform>("Top");
    engine::Transform* top = TopTran.get();
    PauseBtn = RegistBtnAndClick(top, "PauseBtn", &GameView::OnPauseBtnClick);
    ResetBtn = RegistBtnAndClick(top, "ResetBtn", &GameView::OnResetBtnClick);
    BackBtn = RegistBtnAndClick(top, "BackBtn", &GameView::OnBackBtnClick);
    BackAdBtn = RegistBtnAndClick(top, "BackAdBtn", &GameView::OnBackAdBtnClick);
    AdBtn = RegistBtnAndClick(top, "AdBtn", &GameView::OnAdBtnClick);
    HintBtn = RegistBtnAndClick(top, "HintBtn", &GameView::OnHintBtnClick);
    HintTex = RegistCompent<engine::Text>(top, "HintBtn/Caption");
    LevelTex = RegistCompent<engine::Text>(top, "LevelTex");
    // The level title is also a button: the text and the button component are both taken from the
    // object "LevelTex".
    TestBtn = RegistCompent<engine::Button>(top, "LevelTex");
    UndoTex = RegistCompent<engine::Text>(top, "BackBtn/Text");
    if (TestBtn) {
        TestBtn->onClick().AddListener([this] { OnTestBtnClick(); });
    }
    if (BackAdBtn) {
        // Hidden until RefreshUndoNum reports that no undo move is left.
        BackAdBtn->gameObject()->SetActive(false);
    }
    HostGameManager();
}

// The level controller lives on this page's object: its tubes go under "Tubes", its tilt-side
// markers are "Left" and "Right", its hint text is "Desc", and its layout scale is the one of
// the normal layer.
void GameView::HostGameManager() {
    GameManager* manager = ExtendTool::AddMissingComponent<GameManager>(sceneObject.get());
    if (manager == nullptr)
        return;
    // Each reference is filled in only while it is empty, so one already set on the controller is
    // kept.
    if (!manager->TubeParentTran)
        manager->TubeParentTran = RegistCompent<engine::Transform>("Tubes");
    if (!manager->Left)
        manager->Left = RegistCompent<engine::Transform>("Left");
    if (!manager->Right)
        manager->Right = RegistCompent<engine::Transform>("Right");
    if (!manager->level2DescObj)
        manager->level2DescObj = RegistCompent<engine::Text>("Desc");
    if (!manager->ScaleSource) {
        if (UIRoot* root = UIRoot::Instance())
            manager->ScaleSource = root->normalRoot;
    }
    // The hint search answers through the message bridge, to an object of its own name.
    if (hintHelper() == nullptr) {
        // Made as a child of the page's object because hintHelper() searches the direct children;
        // placed elsewhere it would not be found, and the next call would create another.
        engine::GameObject* go =
            engine::GameObject::Create(HintHelper::ObjectName, sceneObject.get());
        HintHelper* helper = go->AddComponent<HintHelper>();
        helper->ButtonIcon = RegistCompent<engine::Image>(TopTran.get(), "HintBtn/Icon");
    }
}

// Looks the helper up afresh on each call and returns the first one among the direct children, or
// null when the page has no object yet or no child carries one.
HintHelper* GameView::hintHelper() const {
    if (!sceneObject)
        return nullptr;
    for (engine::Transform* child : sceneObject->transform()->children()) {
        if (auto* helper = child->gameObject()->GetComponent<HintHelper>())
            return helper;
    }
    return nullptr;
}

GameManager* GameView::gameManager() const {
    return sceneObject ? sceneObject->GetComponent<GameManager>() : nullptr;
}

// Each subscription has its twin in RemoveListener with the same event, object and method. An
// event added to one list must be added to the other, or its handler would stay subscribed while
// the page is hidden.
void GameView::AddListener() {
    EventManager::Add(EventEnum::EnterNextLevel, this, &GameView::RefreshData);
    EventManager::Add(EventEnum::RefreshInfo, this, &GameView::RefreshData);
    EventManager::Add(EventEnum::OpenAutoStep, this, &GameView::OpenAutoStep);
    EventManager::Add(EventEnum::RefreshUndoNum, this, &GameView::RefreshUndoNum);
    EventManager::Add(EventEnum::CanAddTube, this, &GameView::RefreshAddTubeState);
}

void GameView::RemoveListener() {
    EventManager::Remove(EventEnum::EnterNextLevel, this, &GameView::RefreshData);
    EventManager::Remove(EventEnum::RefreshInfo, this, &GameView::RefreshData);
    EventManager::Remove(EventEnum::OpenAutoStep, this, &GameView::OpenAutoStep);
    EventManager::Remove(EventEnum::RefreshUndoNum, this, &GameView::RefreshUndoNum);
    EventManager::Remove(EventEnum::CanAddTube, this, &GameView::RefreshAddTubeState);
}

// ---- state from the level controller ---------------------------------------------------------

void GameView::RefreshData() {
    // Reached from Refresh and from the EnterNextLevel and RefreshInfo events, so the level is
    // read from the player data each time instead of being kept here.
    const int level = PlayerGlobalData::Instance().Level();
    // Level 4 fails this test and level 5 is the first to pass it. From then on both calls are
    // repeated at each refresh.
    if (level > 4) {
        if (ADService* ads = ADService::Instance())
            ads->StartService();
        ConfigManager::ShowBannerAd();
    }
    OnLevelChange(level);
}

void GameView::OnLevelChange(int level) {
    if (LevelTex) {
        LevelTex->SetText(ExtendTool::Translate("70001") + std::to_string(level));
    }
    if (HintTex) {
        HintTex->SetText(ExtendTool::Translate(HintHelper::CaptionId));
    }
    // Level 1 hides these five buttons and any other level shows them. BackAdBtn is not in the
    // group, as its visibility follows the undo count.
    const bool show = level != 1;
    SetButtonActive(PauseBtn.get(), show);
    SetButtonActive(ResetBtn.get(), show);
    SetButtonActive(BackBtn.get(), show);
    SetButtonActive(AdBtn.get(), show);
    SetButtonActive(HintBtn.get(), show);
}

void GameView::SetButtonActive(engine::Button* button, bool active) {
    // SetActive is called only on a real change, so repeated refreshes of the same level leave the
    // buttons alone.
    if (button != nullptr && button->gameObject()->activeSelf() != active) {
        button->gameObject()->SetActive(active);
    }
}

void GameView::OpenAutoStep(bool isOpen) {
    if (!GameCG)
        return;
    // Both flags are the opposite of isOpen: automatic play switches input to the page off, and
    // its end switches it back on.
    GameCG->blocksRaycasts = !isOpen;
    GameCG->interactable = !isOpen;
}

void GameView::RefreshUndoNum(int count) {
    if (UndoTex)
        UndoTex->SetText(std::to_string(count));
    // A count of 1 keeps BackAdBtn hidden; 0 or a negative count shows it and also sends taps on
    // BackBtn to the advertisement.
    isUndoZero = count <= 0;
    if (BackAdBtn)
        BackAdBtn->gameObject()->SetActive(isUndoZero);
}

void GameView::RefreshAddTubeState(bool isCanAddTube) {
    if (AdBtn)
        AdBtn->SetInteractable(isCanAddTube);
}

// ---- buttons ---------------------------------------------------------------------------------

void GameView::OnPauseBtnClick() {
    Analytics::OnPauseBtnClick();
    Debuger::Log(name, "OnPauseBtnClick()");
    // Hiding first drops the event subscriptions before the pause page opens;
    // MainView::OnPlayBtnClick makes the same exchange in the other direction.
    Hide();
    PageMgr::ShowPage<MainView>();
}

void GameView::OnResetBtnClick() {
    Debuger::Log(name, "OnResetBtnClick()");
    EventManager::Trigger(EventEnum::ResetGame);
}

void GameView::OnBackBtnClick() {
    Debuger::Log(name, "OnBackBtnClick()");
    // Uses the state left by the latest RefreshUndoNum. The return keeps an advertisement offer
    // from also being counted as an undo or publishing BackUpStep.
    if (isUndoZero) {
        OnBackAdBtnClick();
        return;
    }
    Analytics::OnUndoBtnClick();
    EventManager::Trigger(EventEnum::BackUpStep);
}

void GameView::OnHintBtnClick() {
    Debuger::Log(name, "OnHintBtnClick()");
    if (HintHelper* helper = hintHelper())
        helper->RequestHint();
}

void GameView::OnBackAdBtnClick() {
    OfferAd("undo_add", [this] { UndoStepAd(); });
}

void GameView::OnAdBtnClick() {
    OfferAd("tube_add", [this] { OnAddTube(); });
}

void GameView::OnTestBtnClick() {
    // The title can be tapped by anyone, so this condition limits test mode to debug builds and
    // players whose cheat flag is set.
    if (ZorviFramework::PlatformUtil::IsDebug() || PlayerGlobalData::Instance().IsCheatUser()) {
        EventManager::Trigger(EventEnum::OpenTestMode);
    }
}

void GameView::OfferAd(const std::string& category, std::function<void()> reward) {
    ADService* ads = ADService::Instance();
    // The reward is not run here but handed to the service, and it captures the page, which must
    // therefore still exist when the service calls it. A failed rewarded advertisement is logged
    // by the error callback, which grants nothing.
    if (ads != nullptr && ads->IsRewardedADReady()) {
        ads->ShowRewardedAD(
            category, reward,
            [this](const std::string& error) { Debuger::LogError(name, "加载广告失败:" + error); },
            nullptr);
    } else if (ads != nullptr && ads->IsInterstitialADReady()) {
        ads->ShowInterstitialAD(category, reward);
    } else {
        // Also reached when there is no advertisement service at all. No reward is given, and the
        // category tells the analytics which offer failed.
        TipMgr::GetInstance().ShowTips(noAdDesc);
        Analytics::OnRadsNotReady(category);
    }
}

// ---- rewards ---------------------------------------------------------------------------------

void GameView::UndoStepAd() {
    Analytics::OnUndoBtnVideoClick();
    // The page does not change its own count here; the number shown changes when RefreshUndoNum is
    // next called.
    EventManager::Trigger(EventEnum::ResetUndoNum);
}

void GameView::OnAddTube() {
    Analytics::OnAddTubeBtnClick();
    Debuger::Log(name, "OnAdBtnClick()");
    EventManager::Trigger(EventEnum::AddEmptyTube);
}
