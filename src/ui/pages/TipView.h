#pragma once
// The page that shows a tip (see TipMgr): the panel "bg" with the text "bg/TitleText" slides
// from height 0 to 30 in 0.3 s, then the timer "DelayHideTips" closes the page one second of
// game time later. The panel grows with its text up to the screen's margins.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "ui/framework/UIPage.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class TipView : public UIPage {
  public:
    static constexpr float StartH = 0;
    static constexpr float EndH = 30;
    static constexpr float MoveSeconds = 0.3f;
    static constexpr float ShowSeconds = 1.0f;
    static constexpr const char* DelayHideTimer = "DelayHideTips";

    TipView();

    void Awake(engine::GameObject* go) override;
    void Refresh() override;

    void HideTips();
    // The text the page data asks for; nothing when there is no usable data.
    static std::optional<std::string> TextOf(const std::optional<PageData>& data);

    engine::Handle<engine::Transform> _bgTran;
    engine::Handle<engine::Text> _contentTex;
    engine::TweenPtr _finishTwe;

  private:
    void DoMove();
    void FitPanel();
};
