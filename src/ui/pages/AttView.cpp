/*
 * A page on the Mask layer whose Awake binds the button and two texts, whose ResetLanguage fills
 * the captions, and whose button hides it.
 */
#include "ui/pages/AttView.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/pages/Captions.h"

AttView::AttView() : UIPage(UIType::Mask, UIMode::DoNothing, UICollider::None) {
    uiPath = "UIPrefab/AttView";
}

void AttView::Awake(engine::GameObject* go) {
    UIPage::Awake(go);
    NextBtn = RegistBtnAndClick("NextBtn", &AttView::OnNextBtnClick, true);
    nextTex = RegistCompent<engine::Text>("NextBtn/Text");
    contentTex = RegistCompent<engine::Text>("Title/TitleBg2/Text");
}

void AttView::ResetLanguage() {
    UIPage::ResetLanguage();
    // SetTextWithID skips a null text, so an empty handle leaves that caption out.
    Captions::SetTextWithID(nextTex.get(), "70021");
    Captions::SetTextWithID(contentTex.get(), "70022");
}

void AttView::OnNextBtnClick() {
    Hide();
}
