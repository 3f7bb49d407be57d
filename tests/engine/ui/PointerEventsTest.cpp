// Pointer events through the real event system: button clicks, and the order of the pointer
// and drag events a handler receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"

namespace {

using Type = engine::PlatformEvent::Type;

// Drives pointer input through the engine and checks which callbacks a UI object receives and in
// what order. One component appends a word per callback, so a whole sequence can be compared with
// a literal list; the button fixture counts click notifications instead. The pointer helper only
// queues platform events, so their effect shows after the next tick. Tests that loop over a table
// rebuild the world for each row, so no pressed pointer or added component carries over.
class Recorder : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
  public:
    std::vector<std::string> log;
    void OnPointerDown(engine::PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(engine::PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(engine::PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(engine::PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(engine::PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { log.push_back("end"); }
};

class ButtonClicks : public uitest::UIWorld {
  protected:
    void SetUp() override {
        UIWorld::SetUp();
        // SetUp runs again on the same fixture object in the table test, where the member
        // initialiser would not run a second time.
        clicks = 0;
        image = MakeImage("Button", 300, 300, 200, 100);
        button = image->gameObject()->AddComponent<engine::Button>();
        button->onClick().AddListener([this] { ++clicks; });
        // Spans 700 to 900 both in x and, less widely, 750 to 850 in y, well clear of the button
        // at 200 to 400, so a press or release there lands on another graphic.
        MakeImage("Elsewhere", 800, 800, 200, 100);
    }

  public:
    // Assigned anew by each SetUp, since the table test replaces the engine between rows; a copy
    // taken before that must not be used after it.
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonClicks, PressAndReleaseOnTheButtonClicksOnce) {
    Tap(300, 300);
    EXPECT_EQ(clicks, 1);
    // A second tap must add exactly one more click, which shows that the first release left no
    // pressed state behind.
    Tap(300, 300);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonClicks, NoClickUnlessPressAndReleaseBothLandOnAnInteractableButton) {
    struct Case {
        const char* what;
        float downX, downY, upX, upY;
        // Runs on the freshly built world; an empty function means the row needs no preparation.
        std::function<void(ButtonClicks&)> setup;
    };
    // The cover is created last, so it is the top sibling, and it spans 150 to 450 both ways,
    // which encloses the button completely.
    const Case cases[] = {
        {"released elsewhere", 300, 300, 800, 800, nullptr},
        {"pressed elsewhere", 800, 800, 300, 300, nullptr},
        {"not interactable", 300, 300, 300, 300,
         [](ButtonClicks& t) { t.button->SetInteractable(false); }},
        {"group not interactable", 300, 300, 300, 300,
         [](ButtonClicks& t) {
             t.button->gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false;
         }},
        {"covered by a graphic on top", 300, 300, 300, 300,
         [](ButtonClicks& t) { t.MakeImage("Cover", 300, 300, 300, 300); }},
        {"disabled button", 300, 300, 300, 300,
         [](ButtonClicks& t) { t.button->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already built one world for this test, so it is taken down before
        // the row builds its own. The last row's world goes in the normal tear-down.
        TearDown();
        SetUp();
        if (c.setup) {
            c.setup(*this);
        }
        // Canvas y counts from the bottom and platform y from the top: 300 becomes 1920 - 300 =
        // 1620. This holds because the canvas scale is 1 on this screen.
        Pointer(Type::PointerDown, c.downX, 1920 - c.downY);
        eng->Tick();
        Pointer(Type::PointerUp, c.upX, 1920 - c.upY);
        eng->Tick();
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(ButtonClicks, PressedStateTintsTheTargetGraphic) {
    // Ten frames of 1/60 s outlast the 0.1 s fade.
    Pointer(Type::PointerDown, 300, 1620);
    for (int i = 0; i < 10; ++i)
        eng->Tick();
    EXPECT_NEAR(image->tintColor().r, button->colors().pressedColor.r, 1e-3f);
    Pointer(Type::PointerUp, 300, 1620);
    for (int i = 0; i < 10; ++i)
        eng->Tick();
    EXPECT_NEAR(image->tintColor().r, button->colors().normalColor.r, 1e-3f);
    // No pointer event follows, so the disabled tint has to come from the change of state alone.
    button->SetInteractable(false);
    for (int i = 0; i < 10; ++i)
        eng->Tick();
    EXPECT_NEAR(image->tintColor().a, button->colors().disabledColor.a, 1e-3f);
}

TEST_F(ButtonClicks, ButtonDestroyedWhilePressedIsForgotten) {
    Pointer(Type::PointerDown, 300, 1620);
    eng->Tick();
    // The object goes while its pointer is still down, and a full tick passes before the release
    // is queued.
    engine::Object::Destroy(button->gameObject());
    eng->Tick();
    Pointer(Type::PointerUp, 300, 1620);
    eng->Tick();  // must not touch the destroyed button
    EXPECT_EQ(clicks, 0);
}

class DragEvents : public uitest::UIWorld {};

TEST_F(DragEvents, EventOrderForTapAndForDrag) {
    struct Case {
        const char* what;
        // Horizontal travel in pixels; zero queues no move events at all.
        float moveBy;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"tap", 0, {"down", "up", "click"}},
        {"small wobble below the drag threshold", 5, {"down", "up", "click"}},
        // Dragging the object that also takes clicks still clicks (a handler that must not
        // click after a drag checks eventData.dragging or switches its button off).
        {"drag", 60, {"down", "begin", "drag", "drag", "up", "click", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The target covers x 350 to 650, so even the 60-pixel drag is released over it at 560.
        auto* rec = MakeImage("Target", 500, 500, 300, 300)->gameObject()->AddComponent<Recorder>();
        Pointer(Type::PointerDown, 500, 1420);
        eng->Tick();
        // The travel is split into two moves with a tick each. For 60 they land at 530 and 560,
        // and the row expects one "begin" and two "drag" entries; for 5 they land at 502.5 and
        // 505, and it expects neither.
        if (c.moveBy > 0) {
            Pointer(Type::PointerMove, 500 + c.moveBy / 2, 1420);
            eng->Tick();
            Pointer(Type::PointerMove, 500 + c.moveBy, 1420);
            eng->Tick();
        }
        Pointer(Type::PointerUp, 500 + c.moveBy, 1420);
        eng->Tick();
        EXPECT_EQ(rec->log, c.expected);
    }
}

TEST_F(DragEvents, DraggingAParentCancelsTheChildButtonsClick) {
    // A scrolling list: the parent drags, the child is a button.
    auto* list = MakeImage("List", 500, 500, 400, 400);
    auto* rec = list->gameObject()->AddComponent<Recorder>();
    // Placed from the list's bottom-left corner at (300, 300), so its centre is (500, 500) and the
    // press lands on the button.
    auto* item = MakeImage("Item", list->gameObject(), 200, 200, 100, 100);
    int clicks = 0;
    item->gameObject()->AddComponent<engine::Button>()->onClick().AddListener([&] { ++clicks; });
    Pointer(Type::PointerDown, 500, 1420);
    eng->Tick();
    // Platform y drops from 1420 to 1380, which is canvas y 500 to 540. The item reaches up to
    // 550, so the release is still over the button and leaving it cannot be what prevents the
    // click.
    Pointer(Type::PointerMove, 500, 1380);
    eng->Tick();
    Pointer(Type::PointerUp, 500, 1380);
    eng->Tick();
    EXPECT_EQ(clicks, 0);
    // The recorder also handles down, up and click, yet none is expected: the button is the nearer
    // handler for the press, and only the drag goes to the list.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(DragEvents, EventsBubbleUpToTheNearestHandler) {
    auto* parent = MakeImage("Parent", 500, 500, 300, 300);
    auto* rec = parent->gameObject()->AddComponent<Recorder>();
    // The parent's corner is at (350, 350), so the child is centred on (500, 500), right under the
    // tap.
    MakeImage("Child", parent->gameObject(), 150, 150, 50, 50);  // no handlers of its own
    Tap(500, 500);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(DragEvents, TwoFingersAreTrackedApart) {
    auto* a = MakeImage("A", 200, 200, 100, 100)->gameObject()->AddComponent<Recorder>();
    auto* b = MakeImage("B", 800, 800, 100, 100)->gameObject()->AddComponent<Recorder>();
    Pointer(Type::PointerDown, 200, 1720, 0);
    Pointer(Type::PointerDown, 800, 1120, 1);
    eng->Tick();
    EXPECT_EQ(events->pressedPointerCount(), 2);
    // Released in the opposite order to the presses and within one tick, so releases must be
    // paired with presses by pointer id, not by arrival.
    Pointer(Type::PointerUp, 800, 1120, 1);
    Pointer(Type::PointerUp, 200, 1720, 0);
    eng->Tick();
    EXPECT_EQ(a->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(b->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(events->pressedPointerCount(), 0);
}

}  // namespace
