#pragma once
// The page laid over the puzzle while the player plays: a top bar with the level number and
// the pause, restart, undo, add-tube and hint buttons. Its scene object carries the level
// controller (GameManager), which it talks to only through the event bus: it publishes the player's
// commands and listens, while it is active, for the undo moves left, whether a tube may still
// be added and automatic play. When no undo move is left, or for the extra tube, it offers a
// rewarded advertisement (an interstitial when no rewarded one is ready) and grants the reward
// by publishing an event; with no advertisement ready it shows the tip "Ads not ready.".

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "ui/framework/UIPage.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine

class GameManager;
class HintHelper;

class GameView : public UIPage {
  public:
    static constexpr const char* noAdDesc = "Ads not ready.";

    GameView();

    void Awake(engine::GameObject* go) override;
    void Refresh() override;
    void Active() override;
    void Hide() override;
    void Update(float deltaTime) override;

    // ---- event-bus handlers ------------------------------------------------------------
    void RefreshData();
    void OpenAutoStep(bool isOpen);
    void RefreshUndoNum(int count);
    void RefreshAddTubeState(bool isCanAddTube);

    // ---- buttons -----------------------------------------------------------------------
    void OnPauseBtnClick();
    void OnResetBtnClick();
    void OnBackBtnClick();
    void OnBackAdBtnClick();
    void OnAdBtnClick();
    void OnTestBtnClick();
    void OnHintBtnClick();

    // ---- rewards -----------------------------------------------------------------------
    void UndoStepAd();
    void OnAddTube();

    void OnLevelChange(int level);

    // The level controller on the page's object.
    GameManager* gameManager() const;
    // The hint search of the game screen (on the child object "HintSearch").
    HintHelper* hintHelper() const;

    engine::Handle<engine::Transform> TopTran;
    engine::Handle<engine::Button> PauseBtn;
    engine::Handle<engine::Button> ResetBtn;
    engine::Handle<engine::Button> BackBtn;
    engine::Handle<engine::Button> BackAdBtn;
    engine::Handle<engine::Button> AdBtn;
    engine::Handle<engine::Button> HintBtn;
    engine::Handle<engine::Text> HintTex;
    engine::Handle<engine::Text> LevelTex;
    engine::Handle<engine::Button> TestBtn;
    engine::Handle<engine::Text> UndoTex;
    engine::Handle<engine::CanvasGroup> GameCG;
    bool isUndoZero = false;

  private:
    void FindComponents();
    void HostGameManager();
    void AddListener();
    void RemoveListener();
    // Rewarded ad, else interstitial, else the "Ads not ready." tip.
    void OfferAd(const std::string& category, std::function<void()> reward);
    static void SetButtonActive(engine::Button* button, bool active);
    void CentreLevelTitle();
    float titleForWidth_ = 0;  // the bar width the title was placed for
};
