#pragma once
// The rating dialog: one to five stars. Five stars open the store page at once; one to four
// open a comment field whose text goes to support by mail with the diagnostic lines of the
// contact mail. After a rating it shows a thank-you state, and its button then closes it. It
// animates between its three states by moving its parts and resizing its panel (0.2 s).

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "ui/framework/UIPage.h"
#include "ui/pages/IStar.h"

namespace engine {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class StarItem;

class RateView : public UIPage, public IStar {
  public:
    enum class CommentSkin { None = 0, Good = 1, Nice = 2 };

    static constexpr const char* RootPath = "Canvas/Middle/BgImg";
    static constexpr const char* StarItemName = "StarItem";
    static constexpr int StarCount = 5;
    // Horizontal distance between two stars of the row.
    static constexpr float StarSpacing = 136;

    RateView();

    void Awake(engine::GameObject* go) override;
    void Refresh() override;

    void RefreshData();
    void SetStar(int starCount) override;
    void SetState(CommentSkin skin);
    void OnCommitBtnClick();
    void OnCloseBtnClick();

    // The subject of a feedback mail for a star count: "Tintora - RateStar:3".
    static std::string FeedbackSubject(int stars);

    engine::Handle<engine::Transform> _rootTran;
    engine::Handle<engine::RectTransform> _bgRectTran;
    engine::Handle<engine::Image> _titleImg;
    engine::Handle<engine::Text> _titleTex;
    engine::Handle<engine::Text> _descTex;
    engine::Handle<engine::Transform> _inputTran;
    engine::Handle<engine::InputField> _userInput;
    engine::Handle<engine::Text> _placeHolderTex;
    engine::Handle<engine::Button> _commitBtn;
    engine::Handle<engine::Text> _commitBtnTex;
    engine::Handle<engine::Transform> _starParentTran;
    engine::Handle<engine::RectTransform> _starParentRectTran;
    std::vector<engine::Handle<StarItem>> _starList;
    int _starCount = 0;
    float changeSpeed = 0.2f;
    float _submitHeight = 1100;
    float _successHeight = 610;
    float _width = 801;
    bool isSubmited = false;
    CommentSkin _skin = CommentSkin::None;

  private:
    void FindComponents();
    void MakeStars();
    void SetActive(engine::Component* part, bool active);
    void TweenY(engine::Component* part, float y);
    void TweenPanel(float height, std::function<void()> onComplete);
};
