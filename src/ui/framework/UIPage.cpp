/*
 * Builds a page's scene object on its first show, animates it in and out, and wires its buttons.
 * Both kinds of show place the new object and run Awake, then go through Active, Refresh and
 * PageMgr::PopNode; once sceneObject is set, later shows skip the building. Awake records the
 * content object and its resting height, which the animations in Active and Hide start from. Hide
 * ends in Deactivate, either directly or when its last tween completes. Callbacks that run later
 * hold a weak reference to lifeToken_ and do nothing once the page is destroyed.
 */
#include "ui/framework/UIPage.h"

#include <utility>

#include "app/resources/ResourceMgr.h"
#include "app/sound/SoundMgr.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "diagnostics/Debuger.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/framework/PageMgr.h"
#include "ui/framework/UIRoot.h"

namespace {

// Peak of the pop: a show overshoots to 115 % before settling at 1, and a hide swells to it before
// shrinking.
constexpr engine::Vector3 kPopScale{1.15f, 1.15f, 1.0f};

}  // namespace

UIPage::UIPage() = default;

// Only flags the name as pending: during this constructor typeid(*this) still yields UIPage, so
// the concrete class name has to wait for ResolveName.
UIPage::UIPage(UIType type_, UIMode mode_, UICollider collider_)
    : type(type_), mode(mode_), collider(collider_), nameFromClass_(true) {}

// The back stack holds raw pointers, so a page has to leave it before its memory goes.
UIPage::~UIPage() {
    // Running tweens only move the page's objects; their callbacks check lifeToken_.
    PageMgr::Forget(this);
}

std::string UIPage::ClassName() const {
    // typeid of a dereferenced polymorphic object gives its dynamic type, so a GameView yields the
    // same string as PageMgr::PageKey<GameView>().
    return PageMgr::TypeName(typeid(*this));
}

void UIPage::ResolveName() {
    // A name set by the derived class wins. The flag is cleared either way, so the class name is
    // filled in at most once.
    if (nameFromClass_ && name.empty()) {
        name = "【" + ClassName() + "】";
    }
    nameFromClass_ = false;
}

std::string UIPage::ToString() {
    ResolveName();
    // The :: is needed because the member ToString hides the free overloads for the enums.
    return ">Name:" + name + ",ID:" + std::to_string(id) + ",Type:" + ::ToString(type) +
           ",ShowMode:" + ::ToString(mode) + ",Collider:" + ::ToString(collider);
}

// ---- setting up -------------------------------------------------------------------------

void UIPage::PlaceObject(engine::GameObject* go) {
    sceneObject = go;
    transform = go->transform();
    engine::RectTransform* rect = go->rectTransform();
    engine::Vector2 anchored, size;
    engine::Vector3 position;
    // The layout is read before re-parenting and written back afterwards, so the template's
    // position, size and scale survive whatever SetParent does to them.
    const engine::Vector3 scale = go->transform()->localScale();
    if (rect != nullptr) {
        anchored = rect->anchoredPosition();
        size = rect->sizeDelta();
    } else {
        position = go->transform()->localPosition();
    }
    // With type None, no UIRoot or no canvas for the type, the object keeps the parent it has.
    if (type != UIType::None) {
        if (UIRoot* root = UIRoot::Instance()) {
            if (engine::Transform* layer = root->LayerRoot(type)) {
                go->transform()->SetParent(layer, false);
            }
        }
    }
    if (rect != nullptr) {
        rect->SetAnchoredPosition(anchored);
        rect->SetSizeDelta(size);
    } else {
        go->transform()->SetLocalPosition(position);
    }
    go->transform()->SetLocalScale(scale);
}

// An override that neither calls this nor sets m_ContentObj itself leaves Active and Hide without
// a target, so the page appears and disappears without its scale or slide animation.
void UIPage::Awake(engine::GameObject* go) {
    if (topmode == UITopMode::AddTop && go != nullptr) {
        ResourceMgr::LoadUIPrefab(cfg_TopBarPath, go->transform());
    }
    if (engine::Transform* content = m_ContentTrans.get()) {
        m_ContentObj = content->gameObject();
        m_m_ContentRectTrans = content->gameObject()->rectTransform();
        m_CurContentY = m_m_ContentRectTrans ? m_m_ContentRectTrans->anchoredPosition().y
                                             : content->localPosition().y;
    } else if (go != nullptr) {
        // Without a recorded content transform the page's own object is the one animated.
        m_ContentObj = go;
        m_CurContentY = go->transform()->position().y;
    }
}

engine::GameObject* UIPage::ChildNodeObj() {
    // A failed look-up is not remembered, so a first child added later is still found.
    if (!m_ChildNodeObj) {
        if (engine::GameObject* content = m_ContentObj.get()) {
            if (engine::Transform* first = content->transform()->GetChild(0)) {
                m_ChildNodeObj = first->gameObject();
            }
        }
    }
    return m_ChildNodeObj.get();
}

// ---- showing ----------------------------------------------------------------------------

void UIPage::Show() {
    ResolveName();
    // A page with an empty uiPath builds nothing, yet still runs the steps below and counts as
    // active through isActived.
    if (!sceneObject && !uiPath.empty()) {
        engine::GameObject* go = ResourceMgr::LoadUIPrefab(uiPath, nullptr);
        if (go == nullptr) {
            Debuger::LogError("[UI] Cant sync load your ui prefab.uiPath = " + uiPath);
            // Leaves before Active, so the page is neither marked active nor put on the back
            // stack, and the next show tries the load again.
            return;
        }
        PlaceObject(go);
        // Must be set before Awake, which derives the content object and its resting height from
        // it.
        m_ContentTrans = go->transform()->Find("Content");
        Awake(go);
        isAsyncUI = false;
        // Looked up after Awake, so an Awake override cannot rely on bgImg yet.
        if (engine::Transform* bg = go->transform()->Find("bg")) {
            bgImg = bg->gameObject()->GetComponent<engine::Image>();
        }
    }
    Active();
    ResetLanguage();
    Refresh();
    EventManager::Trigger(EventEnum::OnPageRefresh, this);
    PageMgr::PopNode(this);
}

void UIPage::Show(ShowCallback callback) {
    ResolveName();
    UIRoot* root = UIRoot::Instance();
    // The routine needs the root to run on; without one nothing is shown and the callback is
    // dropped.
    if (root == nullptr) {
        Debuger::LogError("[UI] no interface root for the asynchronous show of " + name);
        return;
    }
    root->StartCoroutine(AsyncShow(std::move(callback)));
}

engine::Routine UIPage::AsyncShow(ShowCallback callback) {
    // A page that is already built, or has nothing to load, is shown within this step, callback
    // included.
    if (sceneObject || uiPath.empty()) {
        Active();
        Refresh();
        PageMgr::PopNode(this);
        if (callback) {
            callback();
        }
        co_return;
    }
    isLoading_ = true;
    // Copied into the routine and the completion, so both can test for the page without touching
    // its members.
    std::weak_ptr<int> alive = lifeToken_;
    auto done = [this, alive, callback](engine::TemplatePtr tpl) {
        if (alive.lock()) {
            OnAsyncLoaded(tpl, callback);
        }
    };
    if (PageMgr::delegateAsyncLoadUI) {
        PageMgr::delegateAsyncLoadUI(uiPath, done);
    } else {
        // Without a hook the completion runs right here, so isLoading_ is already false and the
        // loop below ends on its first pass.
        done(ResourceMgr::LoadPrefabTemplate(std::string(ResourceMgr::cfg_UIPrefabPath) + uiPath));
    }
    const float start = engine::Time::realtimeSinceStartup();
    while (true) {
        // expired() has to come first: isLoading_ is a member, and the page may have been
        // destroyed while the routine was suspended.
        if (alive.expired() || !isLoading_) {
            co_return;
        }
        // Timing out only ends the wait; a load that completes later still goes through done and
        // shows the page.
        if (engine::Time::realtimeSinceStartup() - start >= cfg_AsyncTimeoutSeconds) {
            Debuger::LogError("[UI] WTF async load your ui prefab timeout!");
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void UIPage::OnAsyncLoaded(const engine::TemplatePtr& tpl, const ShowCallback& callback) {
    // A synchronous show may have built the page while this load ran; the check keeps it from
    // getting a second object.
    if (tpl != nullptr && !sceneObject) {
        if (engine::GameObject* go = engine::Instantiate(tpl, nullptr)) {
            PlaceObject(go);
            Awake(go);
        }
    }
    isAsyncUI = true;
    // Ends the wait loop in AsyncShow, and is cleared early enough that Refresh and the callback
    // see isLoading() as false.
    isLoading_ = false;
    Active();
    Refresh();
    PageMgr::PopNode(this);
    if (callback) {
        callback();
    }
}

bool UIPage::isActive() const {
    const engine::GameObject* go = sceneObject.get();
    // Stays true during a hide animation, since both the object and the flag are switched off only
    // in Deactivate.
    return (go != nullptr && go->activeSelf()) || isActived;
}

bool UIPage::CheckIfNeedBack() const {
    // Depends on the enum's numeric order: besides Normal, only types numbered above None qualify.
    // Mode DoNothing rules a page out whatever its type, as with a Fixed, DoNothing page.
    const bool stackedType = type == UIType::Normal || static_cast<std::int32_t>(type) >
                                                           static_cast<std::int32_t>(UIType::None);
    return stackedType && mode != UIMode::DoNothing;
}

// Takes addresses so that the members themselves are emptied; null entries are skipped, so callers
// can pass a whole set.
void UIPage::KillTweens(std::initializer_list<engine::TweenPtr*> tweens) {
    for (engine::TweenPtr* t : tweens) {
        if (*t) {
            (*t)->Kill(false);
            t->reset();
        }
    }
}

// ---- activation and hiding --------------------------------------------------------------

void UIPage::Active() {
    if (engine::GameObject* go = sceneObject.get()) {
        go->transform()->SetAsLastSibling();
        go->SetActive(true);
    }
    isActived = true;

    if (alphaBackground == UIAlphaBackground::DoAlpha) {
        if (engine::Image* bg = bgImg.get()) {
            // Both fades drive the same image, so one still running would fight the new one over
            // its alpha.
            KillTweens({&tweenShowColor, &tweenHideColor});
            bg->SetFadeAlpha(0);
            tweenShowColor = engine::DOFade(bg, 1, 0.28f)->SetEase(engine::Ease::Linear);
        }
    }

    // A show cuts a running hide short, so its end cannot deactivate the page again.
    KillTweens({&tweenHideScale, &tweenHideScale1});
    engine::GameObject* content = m_ContentObj.get();
    switch (mode) {
        case UIMode::DoPopScale:
        case UIMode::DoChild: {
            // DoPopScale scales the content object itself; DoChild scales only its first child and
            // leaves the content at full size.
            engine::GameObject* target = mode == UIMode::DoPopScale ? content : nullptr;
            if (mode == UIMode::DoChild && content != nullptr) {
                target = ChildNodeObj();
            }
            if (target == nullptr) {
                // Skips only the animation; "on_page_show" is still published below.
                break;
            }
            KillTweens({&tweenShowScale, &tweenShowScale1});
            engine::Transform* t = target->transform();
            t->SetLocalScale({0, 0, 0});
            // Both tweens are started now and the delay chains them: 0 to 1.15 in 0.12 s, then
            // down to 1 by 0.28 s, when the background fade ends too.
            tweenShowScale = engine::DOScale(t, kPopScale, 0.12f)->SetEase(engine::Ease::InOutSine);
            tweenShowScale1 = engine::DOScale(t, engine::Vector3{1, 1, 1}, 0.16f)
                                  ->SetEase(engine::Ease::InOutSine)
                                  ->SetDelay(0.12f);
            break;
        }
        case UIMode::DoSlideUpDown:
            if (content != nullptr) {
                if (engine::RectTransform* rt = content->rectTransform()) {
                    KillTweens({&tweenShowScale, &tweenShowScale1});
                    // Starts at the mirrored height: a resting y of -300 slides in from 300. A
                    // resting y of 0 gives no movement.
                    rt->SetAnchoredPosition({rt->anchoredPosition().x, -m_CurContentY});
                    tweenShowScale = engine::DOAnchorPosY(rt, m_CurContentY, 0.16f)
                                         ->SetEase(engine::Ease::Linear);
                }
            }
            break;
        case UIMode::DoNothing:
            break;
    }
    // Published as the animation starts, not when it ends.
    EventManager::Trigger(EventEnum::OnPageShow, this);
}

void UIPage::Deactivate() {
    if (engine::GameObject* go = sceneObject.get()) {
        go->SetActive(false);
    }
    // Cleared here rather than at the start of Hide, so m_data stays readable while the hide
    // animation runs.
    m_data.reset();
    isActived = false;
}

void UIPage::Hide() {
    if (alphaBackground == UIAlphaBackground::DoAlpha) {
        if (engine::Image* bg = bgImg.get()) {
            KillTweens({&tweenShowColor, &tweenHideColor});
            bg->SetFadeAlpha(1);
            tweenHideColor = engine::DOFade(bg, 0, 0.25f)->SetEase(engine::Ease::Linear);
        }
    }
    engine::GameObject* content = m_ContentObj.get();
    std::weak_ptr<int> alive = lifeToken_;
    auto deactivateLater = [this, alive] {
        if (alive.lock()) {
            Deactivate();
        }
    };
    if (mode == UIMode::DoPopScale && content != nullptr) {
        // Includes the hide tweens, so a second Hide restarts the animation and leaves one pending
        // completion.
        KillTweens({&tweenShowScale, &tweenShowScale1, &tweenHideScale, &tweenHideScale1});
        engine::Transform* t = content->transform();
        // A show cut short may have left any scale, so the hide starts from a known one.
        t->SetLocalScale({1, 1, 1});
        tweenHideScale = engine::DOScale(t, kPopScale, 0.08f)->SetEase(engine::Ease::InSine);
        // Waits out the 0.08 s swell, then shrinks until 0.25 s, level with the background fade.
        // It finishes last, so it carries the deactivation.
        tweenHideScale1 = engine::DOScale(t, engine::Vector3{0, 0, 1}, 0.17f)
                              ->SetEase(engine::Ease::InOutSine)
                              ->SetDelay(0.08f)
                              ->OnComplete(deactivateLater);
        return;
    }
    if (mode == UIMode::DoSlideUpDown && content != nullptr && content->rectTransform()) {
        KillTweens({&tweenShowScale, &tweenShowScale1, &tweenHideScale, &tweenHideScale1});
        engine::RectTransform* rt = content->rectTransform();
        // Snaps to the resting height first, because an interrupted slide may have stopped
        // anywhere on the way.
        rt->SetAnchoredPosition({rt->anchoredPosition().x, m_CurContentY});
        tweenHideScale = engine::DOAnchorPosY(rt, -m_CurContentY, 0.16f)
                             ->SetEase(engine::Ease::Linear)
                             ->OnComplete(deactivateLater);
        return;
    }
    // Reached by DoNothing and DoChild pages, and by animated ones that lack a content object or,
    // for the slide, its RectTransform.
    Deactivate();
}

// ---- look-ups and buttons ---------------------------------------------------------------

engine::Transform* UIPage::FindChild(engine::Transform* parent, std::string_view path,
                                     bool requirePage) const {
    // requirePage serves searches from the page's own transform; the overloads taking a parent
    // test sceneObject themselves.
    if (parent == nullptr || (requirePage && !sceneObject)) {
        return nullptr;
    }
    if (path.empty()) {
        return parent;
    }
    engine::Transform* child = parent->Find(path);
    if (child == nullptr) {
        Debuger::LogWarning(std::string(path));
    }
    return child;
}

void UIPage::AddClickListener(engine::Button* button, std::function<void()> onClick) {
    if (button == nullptr) {
        return;
    }
    // The listener keeps a handle instead of the raw pointer, and publishes an empty name if the
    // button no longer exists.
    engine::Handle<engine::Button> self(button);
    // Each call adds one more listener, so wiring the same button twice doubles the event, the
    // sound and the handler.
    button->onClick().AddListener([self, onClick = std::move(onClick)] {
        const engine::Button* b = self.get();
        EventManager::Trigger(EventEnum::EverythingOperationListener,
                              b != nullptr ? b->gameObject()->name() : std::string());
        SoundMgr::GetInstance().Play2DSound(AudioType::ButtonClick, false, 1.0f);
        // An empty handler is allowed; the click still publishes its event and plays its sound.
        if (onClick) {
            onClick();
        }
    });
}

engine::Button* UIPage::RegistBtnAndClick(std::string_view path, std::function<void()> onClick,
                                          bool isAutoAddButton) {
    // transform is empty until PlaceObject has run, so buttons are registered from Awake on, not
    // in a page's constructor.
    engine::Transform* child = FindChild(transform.get(), path, true);
    if (child == nullptr) {
        return nullptr;
    }
    engine::GameObject* go = child->gameObject();
    engine::Button* button = go->GetComponent<engine::Button>();
    if (button == nullptr) {
        if (!isAutoAddButton) {
            return nullptr;
        }
        button = go->AddComponent<engine::Button>();
    }
    AddClickListener(button, std::move(onClick));
    return button;
}

engine::Button* UIPage::RegistBtnAndClick(engine::Transform* parent, std::string_view path,
                                          std::function<void()> onClick) {
    if (!sceneObject) {
        return nullptr;
    }
    engine::Transform* child = FindChild(parent, path, false);
    if (child == nullptr) {
        return nullptr;
    }
    engine::GameObject* go = child->gameObject();
    engine::Button* button = go->GetComponent<engine::Button>();
    if (button == nullptr) {
        button = go->AddComponent<engine::Button>();
    }
    AddClickListener(button, std::move(onClick));
    return button;
}
