#include "ui/pages/TipView.h"

#include <algorithm>

#include "core/TimerMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/TipMgr.h"

namespace {
// Room around the text inside the panel, and the widest panel (design units).
constexpr float PanelPadding = 120;
constexpr float PanelMinWidth = 360;
constexpr float PanelMaxWidth = 960;
constexpr float PanelLineHeight = 120;
}  // namespace

TipView::TipView() : UIPage(UIType::Mask, UIMode::DoNothing, UICollider::None) {
    uiPath = "UIPrefab/TipView";
}

void TipView::Awake(engine::GameObject* go) {
    UIPage::Awake(go);
    _bgTran = RegistCompent<engine::Transform>("bg");
    _contentTex = RegistCompent<engine::Text>("bg/TitleText");
}

std::optional<std::string> TipView::TextOf(const std::optional<PageData>& data) {
    if (!data || data->empty())
        return std::nullopt;
    const auto* list = std::any_cast<std::vector<std::any>>(&data->front());
    if (list == nullptr || list->empty())
        return std::nullopt;
    const auto* content = std::any_cast<std::string>(&list->front());
    if (content == nullptr)
        return std::nullopt;
    if (list->size() >= 2) {
        if (const auto* args = std::any_cast<TipMgr::FormatArgs>(&(*list)[1])) {
            return ZorviFramework::StringFormat::FormatArgs(*content, *args);
        }
    }
    return *content;
}

void TipView::Refresh() {
    UIPage::Refresh();
    const std::optional<std::string> text = TextOf(m_data);
    if (!text)
        return;
    if (_contentTex)
        _contentTex->SetText(*text);
    FitPanel();
    DoMove();
}

// The panel takes the width of its text (one line when it fits), within the screen's margins.
void TipView::FitPanel() {
    if (!_contentTex || !_bgTran)
        return;
    auto* panel = dynamic_cast<engine::RectTransform*>(_bgTran.get());
    if (panel == nullptr)
        return;
    const float textWidth = _contentTex->preferredWidth();
    const float width = std::clamp(textWidth + PanelPadding, PanelMinWidth, PanelMaxWidth);
    const float lines = textWidth + PanelPadding > PanelMaxWidth ? 2.0f : 1.0f;
    panel->SetSizeDelta({width, PanelLineHeight + (lines - 1) * 56});
}

void TipView::DoMove() {
    // An earlier slide still running is left to finish: it carries no id to be killed by, and
    // both end at the same height; the last slide's end sets the closing time.
    engine::Handle<engine::Transform> panel = _bgTran;
    if (panel)
        panel->SetLocalPosition({0, StartH, 0});
    _finishTwe = engine::Tweens::Float(StartH, EndH, MoveSeconds, [panel](float value) {
        if (panel)
            panel->SetLocalPosition({0, value, 0});
    });
    if (!_finishTwe)
        return;
    _finishTwe->SetEase(engine::Ease::InSine)->OnComplete([this] {
        TimerMgr* timers = TimerMgr::Instance();
        if (timers == nullptr) {
            Debuger::LogError(name, "no TimerMgr in the scene: the tip closes at once");
            HideTips();
            return;
        }
        timers->Destroy(DelayHideTimer);
        timers->AddTimer(DelayHideTimer, ShowSeconds, [this] { HideTips(); });
    });
}

void TipView::HideTips() {
    PageMgr::ClosePage<TipView>();
}
