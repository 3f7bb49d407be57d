#pragma once
// Base of every screen of the game. A page is a plain object (not a component) that owns one
// scene object built from its screen template ("Prefabs/" + uiPath) on its first show. The
// object is placed under the layer canvas of the page's type, and afterwards only activated
// and deactivated, never destroyed. Pages are shown and closed through PageMgr by class:
//
//   class GameView : public UIPage {
//     public:
//       GameView() : UIPage(UIType::Fixed, UIMode::DoNothing, UICollider::None) {
//           uiPath = "UIPrefab/GameView";
//       }
//       void Awake(engine::GameObject* go) override {
//           UIPage::Awake(go);
//           RegistBtnAndClick(RegistCompent<engine::Transform>("Top"), "PauseBtn",
//                             [this] { OnPauseBtnClick(); });
//       }
//   };
//   PageMgr::ShowPage<GameView>();
//
// Buttons registered through RegistBtnAndClick publish "everything_operation_listener" with
// the button's object name and play the click sound before their handler runs.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/resources/Template.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "ui/framework/UIType.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// The data passed with a show: an array of values of any type (see TipMgr).
using PageData = std::vector<std::any>;

class UIPage {
  public:
    // The callback of an asynchronous show, run once the page is shown.
    using ShowCallback = std::function<void()>;

    static constexpr const char* cfg_TopBarPath = "UIPrefab/Shop/UICurrency";
    static constexpr float cfg_AsyncTimeoutSeconds = 10.0f;

    // A page with every option 0 and an empty display name.
    UIPage();
    // A page on layer `type` with the given animation and collider; its display name is
    // "【" + its class name + "】" (taken from the concrete class on first use).
    UIPage(UIType type, UIMode mode, UICollider collider);
    virtual ~UIPage();
    UIPage(const UIPage&) = delete;
    UIPage& operator=(const UIPage&) = delete;

    // ---- state -----------------------------------------------------------------------

    std::string name;
    std::int32_t id = -1;
    UIType type = UIType::Normal;
    UITopMode topmode = UITopMode::None;
    UIMode mode = UIMode::DoNothing;
    UICollider collider = UICollider::None;
    UIAlphaBackground alphaBackground = UIAlphaBackground::None;
    // Template path below "Prefabs/", e.g. "UIPrefab/MainView".
    std::string uiPath;

    engine::Handle<engine::GameObject> sceneObject;
    engine::Handle<engine::Transform> transform;
    bool isAsyncUI = false;
    bool isActived = false;
    // The data of the last show; empty after a hide.
    std::optional<PageData> m_data;

    engine::Handle<engine::Image> bgImg;
    engine::Handle<engine::Transform> m_ContentTrans;
    engine::Handle<engine::RectTransform> m_m_ContentRectTrans;
    float m_CurContentY = 0;
    engine::Handle<engine::GameObject> m_ContentObj;

    engine::TweenPtr tweenShowColor, tweenHideColor;
    engine::TweenPtr tweenShowScale, tweenShowScale1;
    engine::TweenPtr tweenHideScale, tweenHideScale1;

    // ---- overridable -----------------------------------------------------------------

    // ">Name:" + name + ",ID:" + id + ",Type:" + type + ",ShowMode:" + mode + ",Collider:" +
    // collider.
    virtual std::string ToString();
    // Sets the page object up (once, when it is first built).
    virtual void Awake(engine::GameObject* go);
    virtual void Refresh() {}
    virtual void Update(float deltaTime) { (void)deltaTime; }
    virtual void ResetLanguage() {}
    // Brings the page object to the top of its layer, activates it and starts its show
    // animation; publishes "on_page_show".
    virtual void Active();
    // Starts the hide animation; the object is deactivated at its end (at once for pages that
    // do not animate).
    virtual void Hide();
    // Never called by the framework.
    virtual void ResetCompents() {}

    // ---- operations ------------------------------------------------------------------

    // Synchronous show: builds the page object on first use, then Active, ResetLanguage,
    // Refresh, "on_page_refresh" and the back stack.
    void Show();
    // Asynchronous show through PageMgr::delegateAsyncLoadUI (or the resource loader when no
    // hook is installed), run as a routine on the interface root.
    void Show(ShowCallback callback);

    bool isActive() const;
    // Whether the page takes part in the back stack.
    bool CheckIfNeedBack() const;
    // The first child of the content object (looked up on first use).
    engine::GameObject* ChildNodeObj();

    // The component T of the child at `path` below the page (or below `parent`). Null without a
    // page object or a parent; a path that does not resolve logs a warning with the path.
    template <class T>
    T* RegistCompent(std::string_view path) {
        engine::Transform* child = FindChild(transform.get(), path, true);
        return child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* RegistCompent(engine::Transform* parent, std::string_view path) {
        if (!sceneObject) {
            return nullptr;
        }
        engine::Transform* child = FindChild(parent, path, false);
        return child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
    }

    // Wires a button (see the top of this file). With `isAutoAddButton` a missing button
    // component is added; without, the call returns null and adds no listener. An empty path
    // is the page's own object.
    engine::Button* RegistBtnAndClick(std::string_view path, std::function<void()> onClick,
                                      bool isAutoAddButton);
    // The button at `path` below `parent`; a missing button component is always added.
    engine::Button* RegistBtnAndClick(engine::Transform* parent, std::string_view path,
                                      std::function<void()> onClick);
    // Member-function forms: RegistBtnAndClick("NextBtn", &AttView::OnNextBtnClick, true).
    template <class P>
    requires std::is_base_of_v<UIPage, P> engine::Button* RegistBtnAndClick(std::string_view path,
                                                                            void (P::*onClick)(),
                                                                            bool isAutoAddButton) {
        P* self = static_cast<P*>(this);
        return RegistBtnAndClick(
            path, [self, onClick] { (self->*onClick)(); }, isAutoAddButton);
    }
    template <class P>
    requires std::is_base_of_v<UIPage, P> engine::Button* RegistBtnAndClick(
        engine::Transform* parent, std::string_view path, void (P::*onClick)()) {
        P* self = static_cast<P*>(this);
        return RegistBtnAndClick(parent, path, [self, onClick] { (self->*onClick)(); });
    }

    // Adds the click listener (event, click sound, handler) to a button.
    static void AddClickListener(engine::Button* button, std::function<void()> onClick);

    // Fills `name` from the concrete class when the three-argument constructor was used.
    void ResolveName();
    // The class name of the concrete page ("GameView").
    std::string ClassName() const;

    // True while an asynchronous load is running.
    bool isLoading() const { return isLoading_; }

  protected:
    // The page object is made inactive, its data cleared and isActived cleared.
    void Deactivate();

  private:
    friend class PageMgr;

    engine::Routine AsyncShow(ShowCallback callback);
    void OnAsyncLoaded(const engine::TemplatePtr& tpl, const ShowCallback& callback);
    // Records, re-parents under the page's layer and restores the template's own layout.
    void PlaceObject(engine::GameObject* go);
    engine::Transform* FindChild(engine::Transform* parent, std::string_view path,
                                 bool requirePage) const;
    void KillTweens(std::initializer_list<engine::TweenPtr*> tweens);

    bool nameFromClass_ = false;
    bool isLoading_ = false;
    engine::Handle<engine::GameObject> m_ChildNodeObj;
    // Lets callbacks that may outlive the page tell whether it still exists.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};
