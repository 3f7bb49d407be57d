#pragma once
// The page that explains the tracking-consent request before the system asks, with a Next
// button that closes it. Nothing in the game shows it yet.

#include "engine/core/Object.h"
#include "ui/framework/UIPage.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class AttView : public UIPage {
  public:
    AttView();

    void Awake(engine::GameObject* go) override;
    void ResetLanguage() override;
    void OnNextBtnClick();

    engine::Handle<engine::Button> NextBtn;
    engine::Handle<engine::Text> nextTex;
    engine::Handle<engine::Text> contentTex;
};
