// Child look-ups and button registration of pages: the click event, the click sound and the
// handler, in that order, and what happens with missing children and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFrameworkWorld.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Builds a page from a small JSON template and checks how it resolves child paths, attaches
// buttons and reacts to a click. Three sources write into one shared vector: a listener for the
// click event, a log listener that stands for the sound, and the registered handlers. Comparing
// that vector with a literal list therefore checks the order and the number of effects together.
// The page has to be shown before its children can be looked up.
class FwButtonPage : public UIPage {
  public:
    FwButtonPage() : UIPage(UIType::Fixed, UIMode::DoNothing, UICollider::None) {
        uiPath = "UIPrefab/ButtonPage";
    }
    void OnPlay() { order->push_back("handler:Play"); }
    // Not owned: it points at the fixture's vector and is null until SetUp assigns it. OnPlay
    // dereferences it unchecked, so the handler must not run before that.
    std::vector<std::string>* order = nullptr;
};

namespace {

using uifw::UIFrameworkWorld;

// Receives the name carried by the click event and prefixes it with "event:", which keeps it apart
// from the sound and handler entries in the same vector.
struct ClickRecorder {
    void OnClick(std::string name) { order->push_back("event:" + name); }
    std::vector<std::string>* order = nullptr;
};

class UIPageButtons : public UIFrameworkWorld {
  protected:
    void SetUp() override {
        UIFrameworkWorld::SetUp();
        // Takes the node by value, adds a rect and returns the changed copy. Both anchors sit at
        // the parent's (0, 0) corner, so the position given here is also the point the tests tap,
        // such as (200, 200) for PauseBtn.
        auto at = [](nlohmann::json node, float x, float y) {
            node["rect"] = {{"anchorMin", {0, 0}},
                            {"anchorMax", {0, 0}},
                            {"anchoredPosition", {x, y}},
                            {"sizeDelta", {200, 100}}};
            return node;
        };
        // "Top/PauseBtn" has a button; "Top/Plain" and "Label" have none.
        WriteTemplate(
            "Prefabs/UIPrefab/ButtonPage",
            Node("ButtonPage", nlohmann::json::array(),
                 {Node("Top", nlohmann::json::array(),
                       {at(Node("PauseBtn", {ImageComponent(), {{"type", "Button"}}}), 200, 200),
                        at(Node("Plain", {ImageComponent()}), 600, 200)}),
                  at(Node("Label",
                          {ImageComponent(), {{"type", "Text"}, {"fields", {{"text", "hello"}}}}}),
                     200, 600)}));
        // Set before the listener is added, because OnClick follows the pointer without a null
        // check.
        recorder.order = &order;
        EventManager::Add(EventEnum::EverythingOperationListener, &recorder,
                          &ClickRecorder::OnClick);
        // The sound is recognised by its log text: a message of whatever type that contains
        // "ButtonClick" counts as one. The returned id is kept because removal needs it.
        soundListener = engine::Debug::AddListener([this](engine::LogType, std::string_view m) {
            if (m.find("ButtonClick") != std::string_view::npos) {
                order.push_back("sound");
            }
        });
        PageMgr::ShowPage<FwButtonPage>();
        // The page object is fetched after ShowPage and then given the vector, so that handlers
        // write into the same list as the two listeners.
        page = PageMgr::GetPage<FwButtonPage>();
        page->order = &order;
    }
    // Both listeners refer to this fixture's members, so they go first, while those members still
    // exist; the base class is torn down last.
    void TearDown() override {
        engine::Debug::RemoveListener(soundListener);
        EventManager::Remove(EventEnum::EverythingOperationListener, &recorder,
                             &ClickRecorder::OnClick);
        UIFrameworkWorld::TearDown();
    }
    engine::Transform* Top() { return page->transform->Find("Top"); }

    // Shared by the event recorder, the log listener and the handlers. A test that clicks several
    // times has to clear it between clicks.
    std::vector<std::string> order;
    ClickRecorder recorder;
    int soundListener = 0;
    FwButtonPage* page = nullptr;
};

TEST_F(UIPageButtons, AClickPublishesTheEventThenPlaysTheSoundThenRunsTheHandler) {
    // The parent form takes a path relative to Top, and the handler is a member function of the
    // page, unlike the lambdas used in the other tests.
    engine::Button* button = page->RegistBtnAndClick(Top(), "PauseBtn", &FwButtonPage::OnPlay);
    ASSERT_NE(button, nullptr);
    Tap(200, 200);  // through the event system
    EXPECT_EQ(order, (std::vector<std::string>{"event:PauseBtn", "sound", "handler:Play"}));
}

// Each row wraps one registration call in a lambda, so it runs when the loop reaches it and not
// while the table is built. The order of rows matters: "Top/Plain" must be refused before the
// auto-add row gives it a button, or the refusal would find one.
TEST_F(UIPageButtons, RegistrationFormsFindAddOrRefuseTheButton) {
    struct Case {
        const char* what;
        std::function<engine::Button*()> registration;
        bool expectButton;
        const char* clickedName;
    };
    auto handler = [this] { order.push_back("handler"); };
    const std::vector<Case> cases = {
        {"path with a button",
         [&] { return page->RegistBtnAndClick("Top/PauseBtn", handler, false); }, true, "PauseBtn"},
        {"path without a button, no auto add",
         [&] { return page->RegistBtnAndClick("Top/Plain", handler, false); }, false, nullptr},
        {"path without a button, auto add",
         [&] { return page->RegistBtnAndClick("Top/Plain", handler, true); }, true, "Plain"},
        {"empty path is the page itself",
         [&] { return page->RegistBtnAndClick("", handler, true); }, true, "ButtonPage"},
        {"parent form always adds",
         [&] { return page->RegistBtnAndClick(page->transform.get(), "Label", handler); }, true,
         "Label"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order.clear();
        engine::Button* button = c.registration();
        EXPECT_EQ(button != nullptr, c.expectButton);
        if (button != nullptr) {
            // Press works on the button directly, without a screen position, so the page itself
            // can be clicked like its children. The event carries the object's own name, not the
            // path: "Top/PauseBtn" yields "event:PauseBtn".
            button->Press();
            EXPECT_EQ(order, (std::vector<std::string>{std::string("event:") + c.clickedName,
                                                       "sound", "handler"}));
        }
    }
    // Refused: the object still has no button and no listener was added anywhere.
    EXPECT_EQ(
        page->transform->Find("Top/Plain")->gameObject()->GetComponents<engine::Button>().size(),
        1u)
        << "only the auto-added one";
}

// Plain has an image at (600, 200) but no button. The tap there shows that a refused registration
// leaves neither a click event, nor a sound, nor a handler behind.
TEST_F(UIPageButtons, WithoutTheAutoAddAPlainObjectGetsNoListener) {
    engine::GameObject* plain = page->transform->Find("Top/Plain")->gameObject();
    EXPECT_EQ(page->RegistBtnAndClick(
                  "Top/Plain", [this] { order.push_back("handler"); }, false),
              nullptr);
    EXPECT_EQ(plain->GetComponent<engine::Button>(), nullptr);
    Tap(600, 200);
    EXPECT_TRUE(order.empty());
}

TEST_F(UIPageButtons, MissingChildrenWarnWithThePathAndYieldNull) {
    log.Clear();
    // Auto add supplies a missing button on an existing child; it does not create the child, so
    // the result is still null.
    EXPECT_EQ(page->RegistBtnAndClick("Top/Nope", nullptr, true), nullptr);
    EXPECT_EQ(page->RegistBtnAndClick(Top(), "Gone", nullptr), nullptr);
    EXPECT_EQ(page->RegistCompent<engine::Text>("Missing/Label"), nullptr);
    EXPECT_EQ(page->RegistCompent<engine::Text>(Top(), "Lost"), nullptr);
    // Each call used a different path, so a count of 1 per path shows that every failed look-up
    // warned exactly once.
    EXPECT_EQ(log.Warnings("Top/Nope"), 1);
    EXPECT_EQ(log.Warnings("Gone"), 1);
    EXPECT_EQ(log.Warnings("Missing/Label"), 1);
    EXPECT_EQ(log.Warnings("Lost"), 1);
}

TEST_F(UIPageButtons, NullParentsAndPagesWithoutAnObjectYieldNullSilently) {
    log.Clear();
    EXPECT_EQ(page->RegistBtnAndClick(nullptr, "PauseBtn", nullptr), nullptr);
    EXPECT_EQ(page->RegistCompent<engine::Text>(nullptr, "Label"), nullptr);
    // Constructed but not shown, so it has no object of its own to search.
    FwButtonPage unbuilt;
    EXPECT_EQ(unbuilt.RegistBtnAndClick("Top/PauseBtn", nullptr, true), nullptr);
    // Top() is a valid parent taken from the shown page, yet the call still yields null: the
    // parent form also depends on the page having an object.
    EXPECT_EQ(unbuilt.RegistBtnAndClick(Top(), "PauseBtn", nullptr), nullptr);
    EXPECT_EQ(unbuilt.RegistCompent<engine::Text>("Label"), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Warning, ""), 0);
}

TEST_F(UIPageButtons, RegistCompentFindsComponentsBelowThePageOrAParent) {
    engine::Text* label = page->RegistCompent<engine::Text>("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "hello");
    // Compares pointers with a direct engine look-up, which proves that the very component of that
    // child is returned and not another image of the page.
    EXPECT_EQ(page->RegistCompent<engine::Image>(Top(), "Plain"),
              Top()->Find("Plain")->gameObject()->GetComponent<engine::Image>());
    // Here the child exists and the component is what is missing; the result is null as well.
    EXPECT_EQ(page->RegistCompent<engine::Text>("Top/Plain"), nullptr) << "no such component";
}

}  // namespace
