/*
 * Drives the win page: its captions, a repeating celebration and the Next button. Refresh arms the
 * effect timer through RefreshData, Update advances it and calls PlayEffect when it is due, and
 * Hide disarms it and ends the win effects. isOpenEffect is the switch they share, so an Update
 * outside that span does nothing.
 */
#include "ui/pages/ResultView.h"

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/ExtendTool.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "puzzle/EffectManager.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/pages/Captions.h"

ResultView::ResultView() : UIPage(UIType::PopUp, UIMode::DoNothing, UICollider::None) {
    uiPath = "UIPrefab/ResultView";
}

void ResultView::Awake(engine::GameObject* go) {
    UIPage::Awake(go);
    nextTex = RegistCompent<engine::Text>("NextBtn/Text");
    titleTex = RegistCompent<engine::Text>("Title/TitleBg2/Text");
    Left = RegistCompent<engine::Transform>("Left");
    Right = RegistCompent<engine::Transform>("Right");
    NextBtn = RegistBtnAndClick("NextBtn", &ResultView::OnNextBtnClick, true);
}

void ResultView::Refresh() {
    UIPage::Refresh();
    RefreshData();
}

void ResultView::RefreshData() {
    ConfigManager::ShowBannerAd();
    isOpenEffect = true;
    // Starts one second short of the period: with repeatingTime 2 the timer begins at 1, so the
    // first effect needs 1 s and later ones 2 s.
    curTime = repeatingTime - 1;
}

void ResultView::Active() {
    UIPage::Active();
    ZorviFramework::Analytics::ShowResultPage();
}

void ResultView::Update(float deltaTime) {
    if (!isOpenEffect)
        return;
    curTime += deltaTime;
    if (curTime >= repeatingTime) {
        PlayEffect();
        // Restarts from zero without carrying the excess, so a 5 s frame plays one effect, not
        // two.
        curTime = 0;
    }
}

void ResultView::Hide() {
    isOpenEffect = false;
    // The celebration ends with the page: none of it falls over the next level.
    if (EffectManager* effects = EffectManager::Instance())
        effects->EndEffects(EffectType::Win);
    UIPage::Hide();
}

void ResultView::ResetLanguage() {
    UIPage::ResetLanguage();
    if (nextTex)
        Captions::SetTextWithID(nextTex.get(), "70004");
    if (titleTex)
        Captions::SetTextWithID(titleTex.get(), "70005");
}

void ResultView::OnNextBtnClick() {
    Debuger::Log(name, "OnNextBtnClick()");
    EventManager::Trigger(EventEnum::EnterNextLevel);
    Hide();
}

void ResultView::PlayEffect() {
    // A missing marker counts as the origin.
    const engine::Vector3 a = Left ? Left->position() : engine::Vector3{};
    const engine::Vector3 b = Right ? Right->position() : engine::Vector3{};
    auto between = [this](float x, float y) {
        // The markers may lie in either order, but the distribution needs its lower bound first.
        // Its upper bound is excluded, so nextafter moves it one step past y, which also keeps the
        // range from being empty when both markers share a coordinate.
        if (x > y)
            std::swap(x, y);
        // both bounds included
        return std::uniform_real_distribution<float>(x, std::nextafter(y, y + 1))(random_);
    };
    const engine::Vector3 at{between(a.x, b.x), between(a.y, b.y), 0};
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(EffectType::Win, AudioType::None, at);
    PlayerGlobalData::Instance().OpenVirbation();
    ++effectsPlayed;
}
