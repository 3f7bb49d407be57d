/*
 * Makes the backdrop page in code instead of from a template. Active calls Build while there is no
 * scene object, then continues with the ordinary page show. Build puts a stretched object under
 * the page type's layer, adds a child with the BackdropGradient that Decorate fills, and stores
 * the result in the page before calling Awake.
 */
#include "ui/pages/BackgroundView.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "ui/framework/UIRoot.h"
#include "ui/pages/BackdropGradient.h"

namespace {

// The glow and the bubbles, in a 540 x 960 frame.
void Decorate(BackdropGradient& backdrop) {
    backdrop.designSize = {540, 960};
    // The centre lies at y 980, 20 units below the frame, and the vertical radius of 260 reaches
    // up to y 720, so only the upper part of the ellipse falls inside.
    backdrop.glows = {
        {{270, 980}, {420, 260}, 420, engine::Color::FromBytes(0x3A, 0x7C, 0xA8, 89)}};
    backdrop.bubbles = {
        {{95, 654}, 7.9f, 0.028f, 0.088f},   {{203, 168}, 10.4f, 0.043f, 0.137f},
        {{237, 177}, 4.4f, 0.028f, 0.090f},  {{433, 222}, 9.1f, 0.033f, 0.105f},
        {{494, 593}, 11.5f, 0.039f, 0.124f}, {{43, 824}, 15.7f, 0.035f, 0.112f},
        {{79, 373}, 5.7f, 0.054f, 0.171f},   {{311, 644}, 6.2f, 0.038f, 0.122f},
        {{51, 169}, 10.6f, 0.032f, 0.103f},  {{234, 378}, 12.2f, 0.045f, 0.146f},
        {{170, 771}, 9.4f, 0.049f, 0.158f},  {{307, 551}, 6.9f, 0.056f, 0.178f},
        {{164, 924}, 12.8f, 0.029f, 0.093f}, {{399, 245}, 9.0f, 0.042f, 0.135f},
        {{354, 747}, 4.5f, 0.045f, 0.144f},  {{177, 690}, 14.5f, 0.046f, 0.147f},
    };
    backdrop.ringWidth = 2;
}

engine::GameObject* Stretched(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    // With the anchors on the parent's corners, a zero size delta and zero position give the
    // parent's exact rectangle.
    go->rectTransform()->SetAnchors({0, 0}, {1, 1});
    go->rectTransform()->SetSizeDelta({0, 0});
    go->rectTransform()->SetAnchoredPosition({0, 0});
    return go;
}

}  // namespace

BackgroundView::BackgroundView() : UIPage(UIType::Normal, UIMode::DoNothing, UICollider::None) {
    // No template: the page builds its object on its first show.
}

void BackgroundView::Active() {
    // The scene object doubles as the "already built" mark, so later shows reuse it.
    if (!sceneObject)
        Build();
    UIPage::Active();
}

void BackgroundView::Build() {
    engine::Transform* layer = nullptr;
    // With no root the layer stays null and the object is created without a parent.
    if (UIRoot* root = UIRoot::Instance())
        layer = root->LayerRoot(type);
    engine::GameObject* go = Stretched("BackgroundView", layer);
    engine::GameObject* bg = Stretched("Bg", go->transform());
    auto* backdrop = bg->AddComponent<BackdropGradient>();
    // UIRoot::JudgeTouchUI counts any raycast hit as the interface, so a full-screen target here
    // could make it true wherever the player touches.
    backdrop->raycastTarget = false;
    Decorate(*backdrop);
    sceneObject = go;
    transform = go->transform();
    // Awake comes last, so that page set-up runs with the object and transform already stored.
    Awake(go);
}
