// Which graphic a pointer hits: the top-most raycast target, canvases by sorting order, and
// canvas groups that let pointers through.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/CanvasGroup.h"

namespace {

// Checks which graphic is found at a canvas point by asking the event system directly, with no
// pointer events and no engine ticks. Two images share a centre, the smaller one on top, and the
// tests change order, state, parenting or canvas and look at the winner. The hit helper places the
// root canvases before each query, so layout is current without a frame having run.
class Raycast : public uitest::UIWorld {
  protected:
    void SetUp() override {
        UIWorld::SetUp();
        // Back covers 300 to 700 and front 400 to 600 both ways, so (500, 500) can hit either and
        // (350, 350) only the back one.
        back = MakeImage("Back", 500, 500, 400, 400);
        front = MakeImage("Front", 500, 500, 200, 200);
    }
    engine::Image* back = nullptr;
    engine::Image* front = nullptr;
};

TEST_F(Raycast, LaterSiblingIsOnTopAndSiblingOrderChangesIt) {
    EXPECT_EQ(HitAt(500, 500), front->gameObject());
    EXPECT_EQ(HitAt(350, 350), back->gameObject());  // only the back one is there
    EXPECT_EQ(HitAt(50, 50), nullptr);
    front->transform()->SetAsFirstSibling();
    EXPECT_EQ(HitAt(500, 500), back->gameObject());
}

TEST_F(Raycast, ChildDrawsAboveItsParent) {
    engine::Image* child = MakeImage("Child", back->gameObject(), 0, 0, 50, 50);
    // Anchored at the parent's bottom-left corner (300, 300).
    EXPECT_EQ(HitAt(300, 300), child->gameObject());
}

TEST_F(Raycast, GraphicsThatDoNotAcceptHitsAreSkipped) {
    struct Case {
        const char* what;
        // The lambdas reach the images through the fixture, so they act on those the latest SetUp
        // made, not on the ones present when the table was built.
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"not a raycast target", [&] { front->raycastTarget = false; }},
        {"disabled", [&] { front->SetEnabled(false); }},
        {"inactive", [&] { front->gameObject()->SetActive(false); }},
        {"below a group that lets pointers through",
         [&] { front->gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }},
        {"turned away",
         [&] {
             // Half a turn about the y axis leaves the image in place but facing away from the
             // viewer.
             front->transform()->SetLocalEulerAngles({0, 180, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.apply();
        EXPECT_EQ(HitAt(500, 500), back->gameObject());
    }
}

TEST_F(Raycast, GroupThatIgnoresParentsStillBlocks) {
    // Created after front, so the panel's content lies above it and would win the hit if the group
    // did not let pointers through.
    engine::GameObject* panel = engine::GameObject::CreateUI("Panel", canvas->gameObject());
    panel->rectTransform()->SetAnchors({0, 0}, {1, 1});  // covers the canvas
    panel->rectTransform()->SetSizeDelta({0, 0});
    panel->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    engine::Image* inner = MakeImage("Inner", panel, 500, 500, 100, 100);
    EXPECT_EQ(HitAt(500, 500), front->gameObject());  // the panel's image lets it through
    // Opting out of parent groups cuts off the panel's blocksRaycasts = false; the inner group's
    // own setting is left untouched.
    inner->gameObject()->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(HitAt(500, 500), inner->gameObject());
}

TEST_F(Raycast, HigherSortingOrderCanvasWinsWhateverTheHierarchy) {
    engine::Canvas* over = MakeCanvas("Over", 5);
    engine::Image* top = MakeImage("Top", over->gameObject(), 500, 500, 100, 100);
    EXPECT_EQ(HitAt(500, 500), top->gameObject());
    // The fixture's canvas has order 0, so going from 5 to -1 moves this one from above it to
    // below.
    over->SetSortingOrder(-1);
    EXPECT_EQ(HitAt(500, 500), front->gameObject());
}

TEST_F(Raycast, ResultsListEveryHitTopMostFirst) {
    // Calling RaycastAll directly skips the placement that HitAt does, and no tick has run, so it
    // is done here.
    engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
    engine::PointerEventData data;
    data.position = {500, 500};
    std::vector<engine::RaycastResult> results;
    events->RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject.get(), front->gameObject());
    EXPECT_EQ(results[1].gameObject.get(), back->gameObject());
    EXPECT_GT(results[0].depth, results[1].depth);
}

TEST_F(Raycast, PositionsOffTheScreenHitNothing) {
    // Spans -1460 to 2540 across and -1040 to 2960 upwards, so the misses below come from the
    // screen's limits of 1080 by 1920, not from the image's edge.
    engine::Image* full = MakeImage("Full", 540, 960, 4000, 4000);
    EXPECT_EQ(HitAt(540, 960), full->gameObject());
    EXPECT_EQ(HitAt(-5, 960), nullptr);
    EXPECT_EQ(HitAt(540, 1925), nullptr);
}

}  // namespace
