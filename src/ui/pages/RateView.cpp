/*
 * Runs the rating dialog as a small state machine. A tap on a star reaches SetStar, which fills
 * the row, picks the texts and either switches to the comment state or, for five stars, commits at
 * once. OnCommitBtnClick sends the rating on and moves to the thank-you state; from then on the
 * same button closes the page. SetState makes the visual change, while _starCount, _skin and
 * isSubmited carry the progress between these calls until Refresh resets them. Handles are checked
 * before use, so a part absent from the prefab is passed over.
 */
#include "ui/pages/RateView.h"

#include "app/resources/ResourceMgr.h"
#include "core/ExtendTool.h"
#include "core/StringFormat.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "sdk/links/Links.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/share/MailManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/StarItem.h"
#include "ui/pages/SupportMail.h"

using ZorviFramework::Analytics;

namespace {

engine::RectTransform* RectOf(engine::Component* part) {
    return part != nullptr ? part->gameObject()->rectTransform() : nullptr;
}

void EnableGraphic(engine::Graphic* graphic, bool on) {
    if (graphic != nullptr)
        graphic->SetEnabled(on);
}

void SetTranslation(engine::Text* text, const char* id) {
    if (text != nullptr)
        text->SetText(ExtendTool::Translate(id));
}

}  // namespace

RateView::RateView() : UIPage(UIType::Mask, UIMode::DoNothing, UICollider::None) {
    uiPath = "UIPrefab/RateView";
}

void RateView::Awake(engine::GameObject* go) {
    UIPage::Awake(go);
    FindComponents();
}

// Finds the parts below RootPath and gives them the look of CommentSkin::None. That is also the
// initial _skin, and SetState ignores a change to the current skin, so the first opening relies on
// what is set here.
void RateView::FindComponents() {
    _rootTran = RegistCompent<engine::Transform>(RootPath);
    engine::Transform* root = _rootTran.get();
    if (root == nullptr)
        return;
    _bgRectTran = root->gameObject()->rectTransform();
    _titleImg = RegistCompent<engine::Image>(root, "TitleImg");
    _titleTex = RegistCompent<engine::Text>(root, "Title");
    _descTex = RegistCompent<engine::Text>(root, "Desc");
    _inputTran = RegistCompent<engine::Transform>(root, "Comment");
    _userInput = RegistCompent<engine::InputField>(root, "Comment/CommentInput");
    _placeHolderTex = RegistCompent<engine::Text>(root, "Comment/CommentInput/Placeholder");
    _commitBtn = RegistBtnAndClick(root, "CommitBtn", &RateView::OnCommitBtnClick);
    _commitBtnTex = RegistCompent<engine::Text>(root, "CommitBtn/Text");
    _starParentTran = RegistCompent<engine::Transform>(root, "Bg");
    _starParentRectTran = RegistCompent<engine::RectTransform>(root, "Bg");

    SetActive(_commitBtn.get(), false);
    if (_inputTran)
        _inputTran->gameObject()->SetActive(false);
    EnableGraphic(_descTex.get(), false);
    SetTranslation(_titleTex.get(), "70009");
    // The panel's own width replaces the default 801, so that TweenPanel changes the height alone.
    if (_bgRectTran)
        _width = _bgRectTran->rect().width;
    // A second call keeps the stars already made.
    if (_starList.empty())
        MakeStars();
}

void RateView::MakeStars() {
    if (!_starParentTran)
        return;
    for (int i = 1; i <= StarCount; ++i) {
        engine::GameObject* go =
            ResourceMgr::LoadGameItem(StarItemName, _starParentTran.get(), true);
        StarItem* item = go != nullptr ? go->GetComponent<StarItem>() : nullptr;
        // A star that cannot be made is left out, which shortens _starList; SetStar then refuses
        // counts above its size.
        if (item == nullptr)
            continue;
        // Centres the row on x = 0: with five stars the middle index is 3, so star 1 sits at (1 -
        // 3) * 136 = -272, star 3 at 0 and star 5 at 272.
        if (engine::RectTransform* rect = go->rectTransform()) {
            rect->SetAnchoredPosition({(i - (StarCount + 1) / 2.0f) * StarSpacing, 0});
        }
        item->SetInfo(this, i);
        _starList.emplace_back(item);
    }
}

void RateView::Refresh() {
    UIPage::Refresh();
    RefreshData();
}

void RateView::RefreshData() {
    Analytics::OnRatingImpBtnClick();
    ConfigManager::ShowBannerAd();
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    player.SetHasShowRate(true);
    player.SetLastPopRateGameTime(Tools::Nrbf::DateTime::UtcNow());
    // Lets the button commit again, then empties the row. SetStar(0) does nothing if the count is
    // already 0.
    isSubmited = false;
    SetStar(0);
}

// ---- stars -----------------------------------------------------------------------------------

void RateView::SetStar(int starCount) {
    // A second tap on the same star ends here, so it neither commits nor animates again.
    if (starCount == _starCount || starCount > static_cast<int>(_starList.size()))
        return;
    for (const auto& item : _starList) {
        if (item)
            item->UpdateState(starCount);
    }
    // Stored before the branches because OnCommitBtnClick reads it to choose between store and
    // mail.
    _starCount = starCount;
    if (starCount == 0) {
        SetState(CommentSkin::None);
    } else if (starCount == 5) {
        OnCommitBtnClick();
    } else {
        // One to three stars share one set of texts and four stars have another, both under the
        // Good skin. The texts are set here because SetState returns early when the player goes
        // from, say, 2 to 4 stars.
        const bool low = starCount <= 3;
        SetTranslation(_titleTex.get(), low ? "70010" : "70014");
        SetTranslation(_descTex.get(), low ? "70011" : "70015");
        SetTranslation(_placeHolderTex.get(), low ? "70013" : "70016");
        SetState(CommentSkin::Good);
    }
}

// ---- states ----------------------------------------------------------------------------------

void RateView::SetActive(engine::Component* part, bool active) {
    if (part != nullptr)
        part->gameObject()->SetActive(active);
}

// Stops the part's running slide first, so that quick taps do not leave two tweens pulling one
// rect to different heights.
void RateView::TweenY(engine::Component* part, float y) {
    if (engine::RectTransform* rect = RectOf(part)) {
        engine::Tweens::Kill(rect);
        engine::DOAnchorPosY(rect, y, changeSpeed);
    }
}

// onComplete is for what must wait until the resize has ended. Without a panel it is not called.
void RateView::TweenPanel(float height, std::function<void()> onComplete) {
    if (!_bgRectTran)
        return;
    engine::Tweens::Kill(_bgRectTran.get());
    engine::TweenPtr tween = engine::DOSizeDelta(_bgRectTran.get(), {_width, height}, changeSpeed);
    if (tween)
        tween->OnComplete(std::move(onComplete));
}

// Hides the outgoing parts at once, starts the slides and leaves the incoming parts to the panel's
// callback, so they appear only when the layout has settled.
void RateView::SetState(CommentSkin skin) {
    if (skin == _skin)
        return;
    _skin = skin;
    engine::Component* inputPart = _inputTran.get();
    engine::Component* starRow = _starParentTran.get();
    switch (skin) {
        case CommentSkin::None:
            EnableGraphic(_descTex.get(), false);
            SetActive(_commitBtn.get(), false);
            SetActive(inputPart, false);
            TweenY(_titleTex.get(), -177);
            TweenY(_titleImg.get(), -526);
            TweenY(starRow, -929);
            TweenPanel(_submitHeight, [this] {
                SetTranslation(_titleTex.get(), "70009");
                EnableGraphic(_titleTex.get(), true);
                EnableGraphic(_titleImg.get(), true);
                SetActive(_starParentTran.get(), true);
            });
            break;
        case CommentSkin::Good:
            EnableGraphic(_titleImg.get(), false);
            SetTranslation(_commitBtnTex.get(), "70020");
            TweenY(_titleTex.get(), -128);
            TweenY(_descTex.get(), -240);
            TweenY(starRow, -405);
            // None and Good share the height 1100, so between them the panel keeps its size and
            // this tween serves as the 0.2 s wait for the slides.
            TweenPanel(_submitHeight, [this] {
                EnableGraphic(_descTex.get(), true);
                SetActive(_inputTran.get(), true);
                SetActive(_commitBtn.get(), true);
            });
            break;
        case CommentSkin::Nice:
            EnableGraphic(_titleImg.get(), false);
            SetActive(inputPart, false);
            // With the row hidden, the count can no longer be changed by a tap once the rating is
            // committed.
            SetActive(starRow, false);
            SetTranslation(_commitBtnTex.get(), "70021");
            SetTranslation(_titleTex.get(), "70014");
            SetTranslation(_descTex.get(), "70019");
            TweenY(_titleTex.get(), -128);
            TweenY(_descTex.get(), -240);
            TweenPanel(_successHeight, [this] {
                EnableGraphic(_descTex.get(), true);
                SetActive(_commitBtn.get(), true);
            });
            break;
    }
}

// ---- commit ----------------------------------------------------------------------------------

std::string RateView::FeedbackSubject(int stars) {
    return ZorviFramework::StringFormat::Format(SupportMail::RateSubjectFormat,
                                                ConfigManager::EmailTitle, stars);
}

void RateView::OnCommitBtnClick() {
    // Checked before the analytics call, so closing the thank-you state is not counted as another
    // rating.
    if (isSubmited) {
        OnCloseBtnClick();
        return;
    }
    Analytics::OnRatingNowBtnClick(_starCount);
    if (_starCount < 5) {
        // An empty comment is sent too: the body then begins with a blank line, followed by the
        // diagnostic lines.
        const std::string comment = _userInput ? _userInput->text() : std::string();
        MailManager::Instance().SendMailByMailApp(ConfigManager::EmailAddress,
                                                  FeedbackSubject(_starCount),
                                                  comment + "\n" + SupportMail::DiagnosticLines());
    } else {
        links::Links::Instance().OpenStorePage(engine::Application::identifier());
    }
    PlayerGlobalData::Instance().SetHasFinishRate(true);
    isSubmited = true;
    SetState(CommentSkin::Nice);
}

void RateView::OnCloseBtnClick() {
    PageMgr::ClosePage<RateView>();
}
