// Pages shown and closed through PageMgr: the registry, refreshes, data, layers, the back stack,
// the per-frame tick and language resets, the show and hide animations and the asynchronous
// show.
//
// Index: the registry, refreshes, data and layers (top); the back stack; ticks and language
// resets; show and hide animations; the asynchronous show.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "UIFrameworkWorld.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "ui/framework/UIRoot.h"

// Page classes live outside any namespace, as the game's pages do: their registry keys are
// their plain class names.

// Records what the framework did to a page, in order.
class FwProbePage : public UIPage {
  public:
    // The defaults matter to the tests: a Fixed page stays out of the back stack, and DoNothing
    // has no animation, so Hide() takes effect within the call and tests can check isActive() at
    // once.
    FwProbePage(UIType t = UIType::Fixed, UIMode m = UIMode::DoNothing)
        : UIPage(t, m, UICollider::None) {
        uiPath = "UIPrefab/ProbePage";
    }
    // The base method runs first, so the page keeps its real behaviour and the entry is written
    // after that work has returned. Active and Hide follow the same pattern.
    void Awake(engine::GameObject* go) override {
        UIPage::Awake(go);
        calls.push_back("Awake");
    }
    void Active() override {
        UIPage::Active();
        calls.push_back("Active");
    }
    void Hide() override {
        UIPage::Hide();
        calls.push_back("Hide");
    }
    // These three replace the base versions instead of extending them: they record the call and do
    // nothing else.
    void Refresh() override { calls.push_back("Refresh"); }
    void ResetLanguage() override { calls.push_back("ResetLanguage"); }
    void Update(float) override { calls.push_back("Update"); }

    // Counts exact matches and gives 0 when there are none. The cast lets tests compare with plain
    // int literals.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Grows over the page's whole life, so a test clears it before the step it wants to look at.
    // Comparing the whole vector checks the order and also that no extra call happened.
    std::vector<std::string> calls;
};

// Distinct classes for the registry, one per layer and mode.
template <UIType L, UIMode M = UIMode::DoNothing, int N = 0>
class FwLayerPage : public FwProbePage {
  public:
    // N changes nothing in the page's behaviour. It makes a new type, and so a new registry key,
    // where two pages share a layer and a mode; with equal arguments they would be one registered
    // page. All instances share one template.
    FwLayerPage() : FwProbePage(L, M) { uiPath = "UIPrefab/ProbePage"; }
};
using FixedPage = FwLayerPage<UIType::Fixed>;
using PopUpPage = FwLayerPage<UIType::PopUp>;
using MaskPage = FwLayerPage<UIType::Mask>;
using NormalBackPage = FwLayerPage<UIType::Normal, UIMode::DoSlideUpDown, 1>;
using NormalBackPage2 = FwLayerPage<UIType::Normal, UIMode::DoPopScale, 2>;
using NormalBackPage3 = FwLayerPage<UIType::Normal, UIMode::DoChild, 3>;

class FwMissingPage : public FwProbePage {
  public:
    // No template is written for this path, so loading it fails.
    FwMissingPage() { uiPath = "UIPrefab/NoSuchPage"; }
};

namespace {

using uifw::UIFrameworkWorld;

// Counts the page events of the bus.
struct PageEvents {
    // The handlers store the pointers in the order of publishing and do not dereference them, so
    // tests can compare both the count and the identity of the pages.
    void OnRefresh(UIPage* p) { refreshes.push_back(p); }
    void OnShow(UIPage* p) { shows.push_back(p); }
    void OnClose(UIPage* p) { closes.push_back(p); }
    std::vector<UIPage*> refreshes, shows, closes;
};

class PageMgrTest : public UIFrameworkWorld {
  protected:
    void SetUp() override {
        UIFrameworkWorld::SetUp();
        // A full-screen page: an image (so it can be hit), "Content" with one child, "bg".
        WriteTemplate("Prefabs/UIPrefab/ProbePage",
                      Node("ProbePage", {ImageComponent()},
                           {Node("Content", nlohmann::json::array(), {Node("Inner")}),
                            Node("bg", {ImageComponent("#000000")})}));
        // The bus is given the address of the fixture's own member, so each Add here needs the
        // matching Remove in TearDown.
        EventManager::Add(EventEnum::OnPageRefresh, &events, &PageEvents::OnRefresh);
        EventManager::Add(EventEnum::OnPageShow, &events, &PageEvents::OnShow);
        EventManager::Add(EventEnum::OnPageClose, &events, &PageEvents::OnClose);
    }
    // gtest builds a new fixture for each test. A handler left on the bus would point into a
    // destroyed fixture when the next test publishes a page event.
    void TearDown() override {
        EventManager::Remove(EventEnum::OnPageRefresh, &events, &PageEvents::OnRefresh);
        EventManager::Remove(EventEnum::OnPageShow, &events, &PageEvents::OnShow);
        EventManager::Remove(EventEnum::OnPageClose, &events, &PageEvents::OnClose);
        UIFrameworkWorld::TearDown();
    }
    // Looks the page up by its class, without creating it. Most tests use the result unchecked, so
    // T must have been shown earlier in the test.
    template <class T>
    T* Page() {
        return PageMgr::GetPage<T>();
    }
    PageEvents events;
};

TEST_F(PageMgrTest, FirstShowBuildsThePageUnderItsLayerAndRunsTheShowSteps) {
    PageMgr::ShowPage<FwProbePage>();
    FwProbePage* page = Page<FwProbePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PageMgr::Keys(), std::vector<std::string>{"FwProbePage"});
    // The display name carries brackets, while the registry key checked above is the bare class
    // name. The two are not interchangeable in lookups.
    EXPECT_EQ(page->name, "【FwProbePage】");
    // The order is part of the contract for a synchronous first show. The asynchronous show
    // further down gives a different list, without ResetLanguage.
    EXPECT_EQ(page->calls,
              (std::vector<std::string>{"Awake", "Active", "ResetLanguage", "Refresh"}));
    ASSERT_TRUE(page->sceneObject);
    EXPECT_EQ(page->transform->parent(), UIRoot::Instance()->fixedRoot.get());
    // The scene object is named after the template's root node, not after the page class.
    EXPECT_EQ(page->transform->GetPath(), "UIRoot/FixedRoot/ProbePage");
    EXPECT_TRUE(page->isActive());
    EXPECT_TRUE(page->isActived);
    EXPECT_EQ(page->m_ContentTrans->gameObject()->name(), "Content");
    // The object and the transform are two handles to the same "Content" node, so they have to
    // agree.
    EXPECT_EQ(page->m_ContentObj.get(), page->m_ContentTrans->gameObject());
    EXPECT_EQ(page->ChildNodeObj()->name(), "Inner");
    EXPECT_TRUE(page->bgImg);
    EXPECT_EQ(events.shows, std::vector<UIPage*>{page});
    EXPECT_EQ(events.refreshes, std::vector<UIPage*>{page});
}

TEST_F(PageMgrTest, ShowingAnActivePageWithoutDataChangesNothing) {
    PageMgr::ShowPage<FwProbePage>();
    FwProbePage* page = Page<FwProbePage>();
    page->calls.clear();
    events.refreshes.clear();
    PageMgr::ShowPage<FwProbePage>();
    EXPECT_TRUE(page->calls.empty());
    EXPECT_TRUE(events.refreshes.empty());
    // The show list was not cleared above, so the single entry is the one from the first show.
    EXPECT_EQ(events.shows.size(), 1u);
}

TEST_F(PageMgrTest, ShowingAnActivePageWithDataReplacesItAndRefreshesOnce) {
    PageMgr::ShowPage<FwProbePage>(PageData{std::any(std::string("first"))});
    FwProbePage* page = Page<FwProbePage>();
    ASSERT_TRUE(page->m_data.has_value());
    EXPECT_EQ(std::any_cast<std::string>(page->m_data->at(0)), "first");
    page->calls.clear();
    events.refreshes.clear();

    // Two values replace one: the size goes from 1 to 2 and index 0 changes from "first" to
    // "second". Appending would give three values and leave "first" in front.
    PageMgr::ShowPage<FwProbePage>(PageData{std::any(std::string("second")), std::any(2)});
    ASSERT_TRUE(page->m_data.has_value());
    ASSERT_EQ(page->m_data->size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(page->m_data->at(0)), "second");
    EXPECT_EQ(page->calls, std::vector<std::string>{"Refresh"});
    EXPECT_EQ(events.refreshes, std::vector<UIPage*>{page});
    EXPECT_EQ(events.shows.size(), 1u) << "a refresh is not a new activation";
}

TEST_F(PageMgrTest, HidingClearsTheDataAndShowingAgainReusesTheSceneObject) {
    PageMgr::ShowPage<FwProbePage>(PageData{std::any(1)});
    FwProbePage* page = Page<FwProbePage>();
    // The raw pointer is kept to compare identity after the second show; a rebuilt scene object
    // would have a different address.
    engine::GameObject* first = page->sceneObject.get();
    page->Hide();
    EXPECT_FALSE(page->isActive());
    EXPECT_FALSE(first->activeSelf());
    // Data belongs to one showing. Without this clearing, the next show without arguments would
    // still present the old value.
    EXPECT_FALSE(page->m_data.has_value());

    PageMgr::ShowPage<FwProbePage>();
    EXPECT_EQ(page->sceneObject.get(), first);
    EXPECT_TRUE(first->activeSelf());
    // Awake belongs to the creation of the scene object and Active to each activation, hence 1 and
    // 2 after two shows.
    EXPECT_EQ(page->Count("Awake"), 1);
    EXPECT_EQ(page->Count("Active"), 2);
    EXPECT_EQ(ResourceMgr::ResourceLoads(), 1u) << "the template is read once";
    EXPECT_EQ(events.shows.size(), 2u);
}

TEST_F(PageMgrTest, ClosingAnInactivePagePublishesNothingAndDoesNotHideIt) {
    PageMgr::ShowPage<FwProbePage>();
    FwProbePage* page = Page<FwProbePage>();
    page->Hide();
    page->calls.clear();
    // Both overloads are tried, by class and by pointer. Hiding leaves the page registered, so
    // both find it and have to stop at its inactive state.
    PageMgr::ClosePage<FwProbePage>();
    PageMgr::ClosePage(page);
    EXPECT_TRUE(page->calls.empty());
    EXPECT_TRUE(events.closes.empty());
    // A class never shown: nothing at all.
    PageMgr::ClosePage<MaskPage>();
    // Closing by class must not create a registry entry for a page that was not there; the one key
    // is FwProbePage.
    EXPECT_EQ(PageMgr::Keys().size(), 1u);
}

TEST_F(PageMgrTest, ClosingAnActivePageHidesItAndPublishesTheCloseOnce) {
    PageMgr::ShowPage<FwProbePage>();
    FwProbePage* page = Page<FwProbePage>();
    // A close is a hide plus a close event. Calling Hide() directly gives just the first half,
    // which the back stack tests below rely on.
    PageMgr::ClosePage<FwProbePage>();
    EXPECT_FALSE(page->isActive());
    EXPECT_EQ(page->Count("Hide"), 1);
    EXPECT_EQ(events.closes, std::vector<UIPage*>{page});
}

TEST_F(PageMgrTest, AMissingTemplateIsLoggedOnEveryShowButLookedUpOnce) {
    // The log counts add up over the test, so the expected number equals the attempt: 1 after the
    // first show, 2 after the second.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        PageMgr::ShowPage<FwMissingPage>();
        FwMissingPage* page = Page<FwMissingPage>();
        // A failed load does not undo the registration, so the second attempt works on the same
        // kind of registered but inactive page.
        ASSERT_NE(page, nullptr) << "the page stays registered";
        EXPECT_FALSE(page->isActive());
        EXPECT_FALSE(page->sceneObject);
        EXPECT_TRUE(page->calls.empty());
        EXPECT_EQ(log.Errors("[UI] Cant sync load your ui prefab.uiPath = UIPrefab/NoSuchPage"),
                  attempt);
        EXPECT_EQ(log.Errors("UI预制件不存在:UIPrefab/NoSuchPage"), attempt);
    }
    // The failed lookup is remembered: two shows, two sets of errors, one read.
    EXPECT_EQ(ResourceMgr::ResourceLoads(), 1u);
    EXPECT_TRUE(events.shows.empty());
    EXPECT_TRUE(events.refreshes.empty());
}

TEST_F(PageMgrTest, BadShowArgumentsAreLoggedAndChangeNothing) {
    // The first call fails on the empty name although the instance is valid, the second on the
    // null instance although the name is valid. Either one is enough to refuse the show.
    PageMgr::ShowPage("", std::make_shared<FwProbePage>());
    PageMgr::ShowPage("ProbePage", nullptr);
    // The name is put into the message after the colon, so an empty name leaves nothing between
    // the colon and " maybe".
    EXPECT_EQ(log.Errors("[UI] show page error with : maybe null instance."), 1);
    EXPECT_EQ(log.Errors("[UI] show page error with :ProbePage maybe null instance."), 1);
    EXPECT_TRUE(PageMgr::Keys().empty());
    PageMgr::PopNode(nullptr);
    EXPECT_EQ(log.Errors("[UI] page popup is null."), 1);
}

TEST_F(PageMgrTest, ARegisteredNameWinsOverTheInstancePassedIn) {
    auto first = std::make_shared<FwProbePage>();
    auto second = std::make_shared<FwProbePage>();
    PageMgr::ShowPage("Probe", first);
    PageMgr::ShowPage("Probe", second);
    // The second call finds "Probe" taken and works with the page already there. Its own instance
    // is ignored, which is why it has no scene object.
    EXPECT_EQ(PageMgr::Find("Probe"), first);
    EXPECT_FALSE(second->sceneObject);
}

TEST_F(PageMgrTest, MaskPagesDrawAbovePopUpPagesWhateverTheShowOrder) {
    struct Case {
        const char* what;
        bool maskFirst;
    };
    for (const Case& c : {Case{"mask shown first", true}, Case{"pop-up shown first", false}}) {
        SCOPED_TRACE(c.what);
        // Each case needs empty layers. Clearing the registry is followed by destroying the UI
        // root, and one frame is run so that the destruction is done before new pages are placed.
        // On the first pass there may be no root yet, hence the check.
        PageMgr::Clear();
        if (UIRoot* root = UIRoot::Existing()) {
            engine::Object::Destroy(root->gameObject());
            Frames(1);
        }
        if (c.maskFirst) {
            PageMgr::ShowPage<MaskPage>();
            PageMgr::ShowPage<PopUpPage>();
        } else {
            PageMgr::ShowPage<PopUpPage>();
            PageMgr::ShowPage<MaskPage>();
        }
        PageMgr::ShowPage<FixedPage>();
        // Full-screen pages all cover this point, so the object hit belongs to the page drawn on
        // top.
        engine::GameObject* hit = HitAt(540, 960);
        ASSERT_NE(hit, nullptr);
        // The hit may land on a child such as "bg" instead of the page's root, so the test asks
        // for the ancestor and not for equality.
        EXPECT_TRUE(hit->transform()->IsChildOf(Page<MaskPage>()->transform.get()))
            << hit->transform()->GetPath();
        // The same list is expected in both cases, and the Fixed page comes first although it is
        // shown last, so the list does not follow the show order.
        EXPECT_EQ(
            PageMgr::ActivePageNames(),
            (std::vector<std::string>{PageMgr::PageKey<FixedPage>(), PageMgr::PageKey<PopUpPage>(),
                                      PageMgr::PageKey<MaskPage>()}));
    }
}

TEST_F(PageMgrTest, WithinOneLayerTheLatestActivatedPageIsOnTop) {
    using FixedA = FwLayerPage<UIType::Fixed, UIMode::DoNothing, 10>;
    using FixedB = FwLayerPage<UIType::Fixed, UIMode::DoNothing, 11>;
    PageMgr::ShowPage<FixedA>();
    PageMgr::ShowPage<FixedB>();
    EXPECT_TRUE(HitAt(540, 960)->transform()->IsChildOf(Page<FixedB>()->transform.get()));
    // Hiding and showing again moves the page in front of its sibling, although its scene object
    // is reused. Without that step FixedB, placed later, would still cover it.
    Page<FixedA>()->Hide();
    PageMgr::ShowPage<FixedA>();
    EXPECT_TRUE(HitAt(540, 960)->transform()->IsChildOf(Page<FixedA>()->transform.get()));
}

TEST_F(PageMgrTest, PlacingKeepsTheTemplatesOwnLayout) {
    nlohmann::json node = Node("Panel", {ImageComponent()});
    // The position, size and scale are deliberately unusual, so a placing step that reset the node
    // to a default layout would show up in the checks below.
    node["rect"] = {{"anchorMin", {0.5, 0.5}},
                    {"anchorMax", {0.5, 0.5}},
                    {"anchoredPosition", {120, -340}},
                    {"sizeDelta", {600, 300}}};
    node["transform"] = {{"localScale", {0.5, 2, 1}}};
    WriteTemplate("Prefabs/UIPrefab/Panel", node);
    struct PanelPage : UIPage {
        PanelPage() : UIPage(UIType::PopUp, UIMode::DoNothing, UICollider::None) {
            uiPath = "UIPrefab/Panel";
        }
    };
    PageMgr::ShowPage<PanelPage>();
    UIPage* page = PageMgr::GetPage<PanelPage>();
    ASSERT_TRUE(page && page->sceneObject);
    const engine::RectTransform* rt = page->sceneObject->rectTransform();
    EXPECT_EQ(rt->parent(), UIRoot::Instance()->popupRoot.get());
    EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{120, -340}));
    EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{600, 300}));
    EXPECT_EQ(rt->localScale(), (engine::Vector3{0.5f, 2, 1}));
}

TEST_F(PageMgrTest, NoneLayerPagesStayWhereTheyWereMade) {
    struct FreePage : FwProbePage {
        FreePage() : FwProbePage(UIType::None) {}
    };
    PageMgr::ShowPage<FreePage>();
    UIPage* page = PageMgr::GetPage<FreePage>();
    ASSERT_TRUE(page->sceneObject);
    // A page of layer None is not attached to any root of the UI, so its transform has no parent.
    EXPECT_EQ(page->transform->parent(), nullptr);
}

// ---- back stack -------------------------------------------------------------------------

TEST(PageBackStack, OnlyNormalPagesThatAnimateTakePart) {
    struct Case {
        UIType type;
        UIMode mode;
        bool expected;
    };
    // The two rows with layer 9 fix how the rule is built: a value outside the listed layers still
    // takes part when its mode animates. The check therefore excludes Fixed, PopUp, Mask, Height
    // and None; it does not ask for Normal.
    const Case cases[] = {
        {UIType::Normal, UIMode::DoNothing, false},
        {UIType::Normal, UIMode::DoPopScale, true},
        {UIType::Normal, UIMode::DoChild, true},
        {UIType::Normal, UIMode::DoSlideUpDown, true},
        {UIType::Fixed, UIMode::DoPopScale, false},
        {UIType::PopUp, UIMode::DoPopScale, false},
        {UIType::Mask, UIMode::DoSlideUpDown, false},
        {UIType::Height, UIMode::DoChild, false},
        {UIType::None, UIMode::DoPopScale, false},
        {static_cast<UIType>(9), UIMode::DoChild, true},
        {static_cast<UIType>(9), UIMode::DoNothing, false},
    };
    for (const Case& c : cases) {
        // The answer follows from the constructor arguments alone, so the page is neither shown
        // nor registered, and the test needs no fixture.
        UIPage page(c.type, c.mode, UICollider::None);
        EXPECT_EQ(page.CheckIfNeedBack(), c.expected)
            << ToString(c.type) << " / " << ToString(c.mode);
    }
}

TEST_F(PageMgrTest, PagesOutsideTheBackStackNeverEnterIt) {
    PageMgr::ShowPage<FixedPage>();
    PageMgr::ShowPage<PopUpPage>();
    PageMgr::ShowPage<MaskPage>();
    EXPECT_TRUE(PageMgr::BackStack().empty());
    events.closes.clear();
    PageMgr::ClosePage();  // fewer than two: nothing
    EXPECT_TRUE(events.closes.empty());
    // ClosePage() without arguments works on the back stack, not on whatever is open, so an active
    // page outside the stack is untouched.
    EXPECT_TRUE(Page<MaskPage>()->isActive());
}

TEST_F(PageMgrTest, ShowingAStackedPageAgainMovesItToTheTop) {
    PageMgr::ShowPage<NormalBackPage>();
    PageMgr::ShowPage<NormalBackPage2>();
    UIPage* a = Page<NormalBackPage>();
    UIPage* b = Page<NormalBackPage2>();
    EXPECT_EQ(PageMgr::BackStack(), (std::vector<UIPage*>{a, b}));
    // PopNode is called directly. The last element is the top of the stack, and a page already in
    // it is moved, not added twice: {a, b} becomes {b, a}.
    PageMgr::PopNode(a);
    EXPECT_EQ(PageMgr::BackStack(), (std::vector<UIPage*>{b, a}));
}

TEST_F(PageMgrTest, ClosingTheTopHidesItAndLeavesThePageBeneathShown) {
    PageMgr::ShowPage<NormalBackPage>();
    PageMgr::ShowPage<NormalBackPage2>();
    FwProbePage* below = Page<NormalBackPage>();
    FwProbePage* top = Page<NormalBackPage2>();
    below->calls.clear();
    PageMgr::ClosePage();
    EXPECT_EQ(PageMgr::BackStack(), std::vector<UIPage*>{below});
    EXPECT_EQ(events.closes, std::vector<UIPage*>{top});
    // Hide is called once during the close itself, while the animation it starts may still be
    // running. That is why no check of the top page's active state follows here.
    EXPECT_EQ(top->Count("Hide"), 1);
    EXPECT_TRUE(below->isActive());
    EXPECT_TRUE(below->calls.empty()) << "an active page shown without data is left alone";
    // The page beneath is not registered a second time under its display name.
    EXPECT_EQ(PageMgr::Keys().size(), 2u);
    // Only one page left: ClosePage() does nothing more.
    PageMgr::ClosePage();
    EXPECT_EQ(events.closes.size(), 1u);
}

TEST_F(PageMgrTest, ClosingTheTopShowsAPageBeneathThatWasHidden) {
    PageMgr::ShowPage<NormalBackPage>();
    PageMgr::ShowPage<NormalBackPage2>();
    FwProbePage* below = Page<NormalBackPage>();
    // Hidden by itself (no close): it stays in the stack.
    below->Hide();
    // This page slides out, so it counts as active until the animation has finished. Without these
    // frames the assertion below would fail and ClosePage() would find it still shown.
    Frames(30);
    ASSERT_FALSE(below->isActive());
    below->calls.clear();
    PageMgr::ClosePage();
    EXPECT_TRUE(below->isActive());
    // Unlike the previous test, the page beneath was inactive, so taking the top away activates
    // it, exactly once.
    EXPECT_EQ(below->Count("Active"), 1);
    Frames(30);
    EXPECT_FALSE(Page<NormalBackPage2>()->isActived || Page<NormalBackPage2>()->isActive())
        << "the removed page is hidden (after its animation)";
}

TEST_F(PageMgrTest, ClosingAStackedPageThatIsNotOnTopTakesItOutOfTheStack) {
    PageMgr::ShowPage<NormalBackPage>();
    PageMgr::ShowPage<NormalBackPage2>();
    PageMgr::ShowPage<NormalBackPage3>();
    UIPage* a = Page<NormalBackPage>();
    UIPage* b = Page<NormalBackPage2>();
    UIPage* c = Page<NormalBackPage3>();
    // The stack goes {a, b, c}, then {a, c} when b is closed, then {a} when c is closed, then
    // empty. The pages around the removed one keep their order.
    PageMgr::ClosePage(b);
    EXPECT_EQ(PageMgr::BackStack(), (std::vector<UIPage*>{a, c}));
    EXPECT_EQ(events.closes, std::vector<UIPage*>{b});
    // The top closed directly: the page beneath becomes the top.
    PageMgr::ClosePage(c);
    EXPECT_EQ(PageMgr::BackStack(), std::vector<UIPage*>{a});
    EXPECT_EQ(events.closes, (std::vector<UIPage*>{b, c}));
    // An inactive stacked page is only taken out.
    a->Hide();
    // Lets the slide finish, so that the close below meets an inactive page: it is removed from
    // the stack but publishes nothing.
    Frames(30);
    events.closes.clear();
    PageMgr::ClosePage(a);
    EXPECT_TRUE(PageMgr::BackStack().empty());
    EXPECT_TRUE(events.closes.empty());
}

TEST_F(PageMgrTest, APageDestroyedWhileStackedLeavesTheStack) {
    // The page is made and shown without the registry, so this pointer is its owner and reset()
    // destroys it. The stack holds raw pointers; an entry that outlived its page would dangle.
    auto page = std::make_shared<NormalBackPage>();
    page->Show();
    ASSERT_EQ(PageMgr::BackStack().size(), 1u);
    page.reset();
    EXPECT_TRUE(PageMgr::BackStack().empty());
}

// ---- ticks ------------------------------------------------------------------------------

TEST_F(PageMgrTest, TheTickAndLanguageResetReachOnlyActivePages) {
    PageMgr::ShowPage<FixedPage>();
    PageMgr::ShowPage<PopUpPage>();
    FwProbePage* open = Page<FixedPage>();
    FwProbePage* hidden = Page<PopUpPage>();
    // The hidden page stays registered, so Update and ResetLanguage have to skip it by its state,
    // not by its absence.
    hidden->Hide();
    open->calls.clear();
    hidden->calls.clear();
    PageMgr::Update(0.016f);
    PageMgr::ResetLanguage();
    EXPECT_EQ(open->calls, (std::vector<std::string>{"Update", "ResetLanguage"}));
    EXPECT_TRUE(hidden->calls.empty());
}

TEST_F(PageMgrTest, APageShownForTheFirstTimeDuringTheTickEndsThatTick) {
    struct Opener : FwProbePage {
        void Update(float dt) override {
            FwProbePage::Update(dt);
            // On the first tick this adds a new key to the registry while the tick is going
            // through it. On later ticks MaskPage is already registered and active, so the call
            // does nothing.
            PageMgr::ShowPage<MaskPage>();
        }
    };
    // The opener is shown before FixedPage so that FixedPage is still waiting for its turn when
    // the tick breaks off.
    PageMgr::ShowPage<Opener>();
    PageMgr::ShowPage<FixedPage>();
    FwProbePage* later = Page<FixedPage>();
    later->calls.clear();
    PageMgr::Update(0.016f);
    EXPECT_EQ(later->Count("Update"), 0) << "the rest of the tick is skipped";
    EXPECT_EQ(log.Infos("Collection was modified"), 1);
    // Nothing new is registered this time, so the tick runs to its end and FixedPage gets its
    // first Update.
    PageMgr::Update(0.016f);
    EXPECT_EQ(later->Count("Update"), 1);
}

TEST_F(PageMgrTest, ToStringNamesEveryOption) {
    MaskPage page;
    page.id = 7;
    // The template arguments appear as numeric casts inside the name, while the Type field prints
    // the same value as "Mask". Renumbering UIType or changing the template's parameters changes
    // this text.
    EXPECT_EQ(page.ToString(),
              ">Name:【FwLayerPage<(UIType)3, (UIMode)0, 0>】,ID:7,Type:Mask,"
              "ShowMode:DoNothing,Collider:None");
    // A bare page shows the defaults: an empty name without brackets, ID -1 and layer Normal.
    UIPage plain;
    EXPECT_EQ(plain.ToString(), ">Name:,ID:-1,Type:Normal,ShowMode:DoNothing,Collider:None");
}

// ---- animations -------------------------------------------------------------------------

TEST_F(PageMgrTest, PopScaleAnimatesTheContentAndDeactivatesAtTheEndOfTheHide) {
    using PopPage = FwLayerPage<UIType::Fixed, UIMode::DoPopScale, 20>;
    PageMgr::ShowPage<PopPage>();
    UIPage* page = Page<PopPage>();
    engine::Transform* content = page->m_ContentObj->transform();
    // The scale is zero as soon as the show returns, so the content is not seen at full size
    // before the animation begins.
    EXPECT_EQ(content->localScale(), (engine::Vector3{0, 0, 0}));
    Frames(60);
    EXPECT_EQ(content->localScale(), (engine::Vector3{1, 1, 1}));

    page->Hide();
    Frames(3);
    EXPECT_TRUE(page->sceneObject->activeSelf()) << "still animating";
    // The hide first swells past full size and then shrinks, so a value above 1 after three frames
    // shows that it is under way.
    EXPECT_GT(content->localScale().x, 1.0f);
    Frames(60);
    EXPECT_FALSE(page->sceneObject->activeSelf());
    EXPECT_FALSE(page->isActived);
    // The hide shrinks x and y and leaves z at 1, whereas the show starts from zero on all three
    // axes.
    EXPECT_EQ(content->localScale(), (engine::Vector3{0, 0, 1}));
}

TEST_F(PageMgrTest, ShowingDuringAHideAnimationKeepsThePageShown) {
    using PopPage = FwLayerPage<UIType::Fixed, UIMode::DoPopScale, 21>;
    PageMgr::ShowPage<PopPage>();
    UIPage* page = Page<PopPage>();
    Frames(60);
    page->Hide();
    Frames(2);
    PageMgr::ShowPage<PopPage>();  // still active: nothing happens
    // ShowPage left the running hide alone, so Active() is called directly to take it back. If the
    // hide could still finish, it would deactivate the page within the next 60 frames.
    page->Active();
    Frames(60);
    EXPECT_TRUE(page->sceneObject->activeSelf());
    EXPECT_TRUE(page->isActive());
}

TEST_F(PageMgrTest, SlideUpDownMovesTheContentFromBelowAndBack) {
    nlohmann::json content = Node("Content");
    content["rect"] = {{"anchoredPosition", {0, 200}}, {"sizeDelta", {400, 400}}};
    WriteTemplate("Prefabs/UIPrefab/Slide", Node("Slide", {ImageComponent()}, {content}));
    struct SlidePage : UIPage {
        SlidePage() : UIPage(UIType::Fixed, UIMode::DoSlideUpDown, UICollider::None) {
            uiPath = "UIPrefab/Slide";
        }
    };
    PageMgr::ShowPage<SlidePage>();
    UIPage* page = PageMgr::GetPage<SlidePage>();
    // The template's own y is kept as the resting place. The content starts at -200, rises to 200,
    // and returns to -200 on the hide before the page becomes inactive.
    EXPECT_FLOAT_EQ(page->m_CurContentY, 200);
    EXPECT_FLOAT_EQ(page->m_m_ContentRectTrans->anchoredPosition().y, -200);
    Frames(30);
    EXPECT_FLOAT_EQ(page->m_m_ContentRectTrans->anchoredPosition().y, 200);
    page->Hide();
    Frames(30);
    EXPECT_FLOAT_EQ(page->m_m_ContentRectTrans->anchoredPosition().y, -200);
    EXPECT_FALSE(page->isActive());
}

TEST_F(PageMgrTest, AlphaBackgroundFadesTheBgImageInAndOut) {
    struct FadePage : FwProbePage {
        // The page keeps the mode DoNothing, so the fade works independently of the content
        // animations.
        FadePage() { alphaBackground = UIAlphaBackground::DoAlpha; }
    };
    PageMgr::ShowPage<FadePage>();
    UIPage* page = PageMgr::GetPage<FadePage>();
    ASSERT_TRUE(page->bgImg);
    // The template's background is made fully transparent at the show and then rises to 1 over the
    // following frames.
    EXPECT_FLOAT_EQ(page->bgImg->color().a, 0);
    Frames(30);
    EXPECT_FLOAT_EQ(page->bgImg->color().a, 1);
    page->Hide();
    Frames(30);
    EXPECT_FLOAT_EQ(page->bgImg->color().a, 0);
}

// ---- asynchronous show ------------------------------------------------------------------

TEST_F(PageMgrTest, AsynchronousShowCompletesThroughTheLoaderHook) {
    std::function<void(engine::TemplatePtr)> complete;
    std::string asked;
    // The hook stores the completion instead of calling it, so the test decides when the load
    // ends. Both lambdas refer to local variables and are valid only while the test runs.
    PageMgr::delegateAsyncLoadUI = [&](const std::string& path,
                                       std::function<void(engine::TemplatePtr)> done) {
        asked = path;
        complete = std::move(done);
    };
    int callbacks = 0;
    PageMgr::ShowPage<FwProbePage>([&] { ++callbacks; }, true, std::nullopt);
    FwProbePage* page = Page<FwProbePage>();
    // The hook receives the page's path as it stands. The "Prefabs/" prefix is added by the test
    // itself when it loads the template below.
    EXPECT_EQ(asked, "UIPrefab/ProbePage");
    EXPECT_TRUE(page->isLoading());
    // Passing frames alone must not show the page; it waits for the completion.
    Frames(5);
    EXPECT_FALSE(page->isActive());
    complete(engine::Resources::LoadTemplate("Prefabs/UIPrefab/ProbePage"));
    EXPECT_TRUE(page->isActive());
    EXPECT_TRUE(page->isAsyncUI);
    EXPECT_EQ(callbacks, 1);
    // Compared with the synchronous first show, ResetLanguage is missing, and the refresh event is
    // not published although Refresh is called.
    EXPECT_EQ(page->calls, (std::vector<std::string>{"Awake", "Active", "Refresh"}));
    EXPECT_FALSE(page->m_ContentTrans) << "the asynchronous path does not look up Content";
    EXPECT_TRUE(events.refreshes.empty());
}

TEST_F(PageMgrTest, AsynchronousShowGivesUpWaitingAfterTenSecondsButALateLoadStillShows) {
    std::function<void(engine::TemplatePtr)> complete;
    PageMgr::delegateAsyncLoadUI = [&](const std::string&,
                                       std::function<void(engine::TemplatePtr)> done) {
        complete = std::move(done);
    };
    int callbacks = 0;
    PageMgr::ShowPage<FwProbePage>([&] { ++callbacks; }, true, std::nullopt);
    // 540 ticks of 1/60 s make 9 seconds, just short of the limit. The clock is moved by hand
    // before each tick.
    for (int i = 0; i < 9 * 60; ++i) {
        platform->AdvanceRealTime(1.0 / 60);
        eng->Tick();
    }
    EXPECT_EQ(log.Errors("[UI] WTF async load your ui prefab timeout!"), 0);
    // Another 120 ticks bring the total to 11 seconds. The timeout is logged once, not again on
    // each tick after the tenth second.
    for (int i = 0; i < 2 * 60; ++i) {
        platform->AdvanceRealTime(1.0 / 60);
        eng->Tick();
    }
    EXPECT_EQ(log.Errors("[UI] WTF async load your ui prefab timeout!"), 1);
    // The timeout ends the waiting but does not cancel the request, so the late completion still
    // activates the page and runs the callback once.
    complete(engine::Resources::LoadTemplate("Prefabs/UIPrefab/ProbePage"));
    EXPECT_TRUE(Page<FwProbePage>()->isActive());
    EXPECT_EQ(callbacks, 1);
}

TEST_F(PageMgrTest, AsynchronousShowWithoutAHookLoadsThroughTheResources) {
    int callbacks = 0;
    PageMgr::ShowPage<FwProbePage>([&] { ++callbacks; }, true, std::nullopt);
    FwProbePage* page = Page<FwProbePage>();
    // No frame is run between the call and this check: without a hook the load, the activation and
    // the callback all finish inside ShowPage.
    EXPECT_TRUE(page->isActive());
    EXPECT_TRUE(page->isAsyncUI);
    EXPECT_EQ(callbacks, 1);
    // Shown again asynchronously while it has its object: straight to activation.
    page->Hide();
    // The callback runs for each show, so the count reaches 2, while Awake stays at 1 because the
    // scene object is kept.
    PageMgr::ShowPage<FwProbePage>([&] { ++callbacks; }, true, std::nullopt);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(page->Count("Awake"), 1);
}

}  // namespace
