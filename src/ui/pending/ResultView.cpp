/*
 * Builds a win page in code and keeps it for reuse. Show creates the object tree through Build
 * when the handle is empty, then activates it and arms the effect timer; Update drives PlayEffect
 * until Hide clears the flag and deactivates the page. Hide destroys nothing, so the next Show
 * finds the same view, its effect count and its random state.
 */
#include "ui/pending/ResultView.h"

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "puzzle/EffectManager.h"
#include "storage/PlayerGlobalData.h"

namespace pending {

namespace {

engine::Handle<ResultView> g_view;

engine::GameObject* Child(const char* name, engine::GameObject* parent, engine::Vector2 size,
                          engine::Vector2 at) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    go->rectTransform()->SetSizeDelta(size);
    go->rectTransform()->SetAnchoredPosition(at);
    return go;
}

engine::Text* Label(engine::GameObject* go, const char* text, int size) {
    auto* label = go->AddComponent<engine::Text>();
    label->SetFont("DejaVu Sans Bold");
    label->SetFontSize(size);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(engine::Color::white());
    // The label of a button lies over it, so it must not catch the taps meant for the button.
    label->raycastTarget = false;
    label->SetText(text);
    return label;
}

ResultView* Build() {
    engine::GameObject* root = engine::GameObject::CreateUI(ResultView::RootName);
    if (root == nullptr) return nullptr;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(ResultView::SortingOrder);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    root->AddComponent<engine::GraphicRaycaster>();
    // Keeps the tree across scene loads, which the long-lived g_view relies on.
    engine::Object::DontDestroyOnLoad(root);

    engine::GameObject* page = engine::GameObject::CreateUI("ResultView", root);
    // Anchors at opposite corners with a zero size delta stretch the page over its whole parent.
    page->rectTransform()->SetAnchors({0, 0}, {1, 1});
    page->rectTransform()->SetSizeDelta({0, 0});
    auto* dim = page->AddComponent<engine::Image>();
    dim->SetColor({0.06f, 0.07f, 0.2f, 0.6f});

    Label(Child("Title", page, {900, 160}, {0, 260}), "Well done!", 96);

    engine::GameObject* next = Child("NextBtn", page, {520, 132}, {0, -120});
    auto* pill = next->AddComponent<engine::Image>();
    pill->SetColor(engine::Color::FromBytes(0xFF, 0x6A, 0x5C));
    auto* button = next->AddComponent<engine::Button>();
    Label(Child("Text", next, {520, 132}, {0, 0}), "Next", 56);

    // The zero-sized markers are opposite corners of the effect area, 760 wide and 1180 high in
    // the page's units.
    engine::GameObject* left = Child("Left", page, {0, 0}, {-380, -560});
    engine::GameObject* right = Child("Right", page, {0, 0}, {380, 620});

    auto* view = page->AddComponent<ResultView>();
    view->Left = left->transform();
    view->Right = right->transform();
    // The raw pointer is acceptable because button and view live in the same object tree.
    button->onClick().AddListener([view] { view->OnNextBtnClick(); });
    return view;
}

}  // namespace

ResultView* ResultView::Current() { return g_view.get(); }

ResultView* ResultView::Show() {
    if (!g_view) {
        g_view = Build();
    }
    ResultView* view = g_view.get();
    // Build gives null when the root object cannot be created, so callers must expect null here
    // too.
    if (view == nullptr) return nullptr;
    view->gameObject()->SetActive(true);
    view->isOpenEffect = true;
    // Runs on each Show, so calling it while the page is open restarts the wait: 2 - 1 = 1 leaves
    // one second to the first effect.
    view->curTime = view->repeatingTime - 1;
    return view;
}

bool ResultView::IsOpen() const { return gameObject()->activeInHierarchy(); }

void ResultView::Hide() {
    isOpenEffect = false;
    gameObject()->SetActive(false);
}

void ResultView::OnNextBtnClick() {
    Debuger::Log("ResultView", "OnNextBtnClick()");
    EventManager::Trigger(EventEnum::EnterNextLevel);
    Hide();
}

void ResultView::Update() {
    if (!isOpenEffect) return;
    curTime += engine::Time::deltaTime();
    if (curTime >= repeatingTime) {
        PlayEffect();
        curTime = 0;
    }
}

void ResultView::PlayEffect() {
    // A xorshift generator whose state must stay non-zero, because zero would only produce zero
    // again. The fixed starting value makes every run draw the same sequence. The remainder runs
    // from 0 to 10000, so the result covers 0 to 1 with both ends included.
    auto random01 = [this] {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        return static_cast<float>(rng_ % 10001) / 10000.0f;
    };
    const engine::Vector3 a = Left ? Left->position() : engine::Vector3{};
    const engine::Vector3 b = Right ? Right->position() : engine::Vector3{};
    // Interpolation works whichever marker is larger: from -380 to 380 a draw of 0.25 gives -380 +
    // 760 * 0.25 = -190. Braced initialisers are evaluated left to right, so x takes the first
    // draw and y the second.
    const engine::Vector3 at{a.x + (b.x - a.x) * random01(), a.y + (b.y - a.y) * random01(), 0};
    EffectManager::Instance().PlayEffect(EffectType::Win, AudioType::None, at);
    PlayerGlobalData::Instance().OpenVirbation();
    ++effectsPlayed;
}

}  // namespace pending
