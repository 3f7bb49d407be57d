#pragma once
// The win screen: shown by the level controller when a level is solved. While it is open a
// celebration effect appears every 2 s at a random spot between the markers "Left" and
// "Right" (the first one 1 s after it opened), with a haptic tap when vibration is on. Next
// publishes "enter_next_level" and closes the page.

#include <random>

#include "engine/core/Object.h"
#include "ui/framework/UIPage.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class ResultView : public UIPage {
  public:
    ResultView();

    void Awake(engine::GameObject* go) override;
    void Refresh() override;
    void Active() override;
    void Update(float deltaTime) override;
    void Hide() override;
    void ResetLanguage() override;

    void RefreshData();
    void OnNextBtnClick();
    void PlayEffect();

    engine::Handle<engine::Button> NextBtn;
    engine::Handle<engine::Text> nextTex;
    engine::Handle<engine::Text> titleTex;
    engine::Handle<engine::Transform> Left;
    engine::Handle<engine::Transform> Right;
    bool isOpenEffect = false;
    float repeatingTime = 2;
    float curTime = 0;
    // Effects played since the page was built.
    int effectsPlayed = 0;

  private:
    std::mt19937 random_{std::random_device{}()};
};
