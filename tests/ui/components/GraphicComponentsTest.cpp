// The meshes of ExImage and UISkewImage, safe-area fitting, sorting orders, dragging, the
// two-finger rule of the scroll view and the templates that carry them.
//
// Index: ExImage, UISkewImage, CheckSafeArea, UIDepth, DragObject, UIScrollRect, then the
// templates that carry them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../framework/UIFrameworkWorld.h"
#include "engine/platform/Application.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "ui/components/CheckSafeArea.h"
#include "ui/components/DragObject.h"
#include "ui/components/ExImage.h"
#include "ui/components/UIDepth.h"
#include "ui/components/UIScrollRect.h"
#include "ui/components/UISkewImage.h"
#include "ui/components/UnderLineText.h"

namespace {

using Type = engine::PlatformEvent::Type;

// A world with one screen-size canvas and an event system.
class ComponentWorld : public uifw::UIFrameworkWorld {
  protected:
    void SetUp() override {
        // The base world comes first, because the objects below are created in it.
        UIFrameworkWorld::SetUp();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvasObj = engine::GameObject::CreateUI("Canvas");
        auto* canvas = canvasObj->AddComponent<engine::Canvas>();
        (void)canvas;
        auto* scaler = canvasObj->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // The tests use the same numbers for pointer positions and canvas positions. That works as
        // long as one canvas unit is one pixel, which is the case on a 1080 x 1920 screen.
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
        canvasObj->AddComponent<engine::GraphicRaycaster>();
    }
    void TearDown() override {
        // The safe area is static and outlives the world, so without this reset a value set by one
        // test would reach the next.
        engine::Screen::SetSafeArea(std::nullopt);
        UIFrameworkWorld::TearDown();
    }
    // An object centred at (x, y) from the canvas's bottom-left corner.
    engine::GameObject* MakeUI(const std::string& name, float x, float y, float w, float h,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::CreateUI(name, parent ? parent : canvasObj);
        engine::RectTransform* rt = go->rectTransform();
        if (parent == nullptr) {
            // With both anchors in the corner, the anchored position is measured from there and
            // the size delta is the full size. A child of another object keeps the anchors it was
            // created with.
            rt->SetAnchors({0, 0}, {0, 0});
        }
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return go;
    }
    engine::GameObject* canvasObj = nullptr;
};

// Ignores z. With y pointing up, a positive result means counterclockwise and a negative one
// clockwise.
float SignedArea(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c) {
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// ---- ExImage ----------------------------------------------------------------------------

struct RoundCase {
    const char* what;
    float w, h, radius;
    int triangles;
    // The radius after limiting: never below 0 and never above half the width or half the height.
    // For 300 x 100 and a radius of 80 this is 50.
    float expectedRadius;
    int expectedTriangles;  // per corner, after the range limit
};

// Takes the canvas set-up from ComponentWorld and one row of the table below for each run.
class ExImageMesh : public ComponentWorld, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(ExImageMesh, BuildsStripsAndFourCornerFansOfTheCappedRadius) {
    const RoundCase& c = GetParam();
    auto* image = MakeUI("Round", 500, 500, c.w, c.h)->AddComponent<ExImage>();
    image->Radius = c.radius;
    image->TriangleNum = c.triangles;
    image->SetColor({1, 0, 0, 1});
    // Radius and TriangleNum are assigned directly as fields, so the mesh is marked as outdated by
    // hand before it is read.
    image->SetVerticesDirty();
    const engine::VertexHelper& vh = image->mesh();
    const int n = c.expectedTriangles;
    // Each corner has n triangles and so n + 1 points on its arc. With n = 6 that makes 12 + 4 * 7
    // = 40 vertices and 3 * (6 + 24) = 90 indices.
    ASSERT_EQ(vh.currentVertCount(), 12 + 4 * (n + 1));
    ASSERT_EQ(vh.currentIndexCount(), 3 * (6 + 4 * n));
    const auto& v = vh.vertices();
    // The pivot is in the middle, so the rectangle reaches half its size to each side of the
    // origin.
    const float l = -c.w / 2, r = c.w / 2, b = -c.h / 2, t = c.h / 2, p = c.expectedRadius;
    // The twelve strip vertices.
    const engine::Vector2 strip[12] = {{l, t - p},     {l, b + p}, {l + p, t}, {l + p, t - p},
                                       {l + p, b + p}, {l + p, b}, {r - p, t}, {r - p, t - p},
                                       {r - p, b + p}, {r - p, b}, {r, t - p}, {r, b + p}};
    // The vertices go column by column from left to right, and from top to bottom within each: two
    // on the left edge, four on each inner line, two on the right edge. The fans take their
    // centres from this order, so a change to it breaks them as well.
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(v[i].position.x, strip[i].x, 1e-3) << "vertex " << i;
        EXPECT_NEAR(v[i].position.y, strip[i].y, 1e-3) << "vertex " << i;
    }
    // Fans: top right (7), top left (3), bottom left (4), bottom right (8), each point at the
    // radius from its centre, sweeping 0-90, 90-180, 180-270 and 270-360 degrees.
    const int centres[4] = {7, 3, 4, 8};
    // The fan centres are strip vertices used again, so only the arc points follow from index 12
    // on.
    for (int corner = 0; corner < 4; ++corner) {
        const engine::Vector3 centre = v[centres[corner]].position;
        for (int k = 0; k <= n; ++k) {
            const engine::Vector3 q = v[12 + corner * (n + 1) + k].position;
            // Steps are counted across corners. With n = 6 each is 15 degrees, so the second
            // corner starts at step 6, which is 90 degrees. The first corner ended at that angle
            // too, but around another centre, which is why the point is not shared.
            const float angle = (static_cast<float>(corner * n + k)) * engine::Mathf::PI / 2 /
                                static_cast<float>(n);
            EXPECT_NEAR(q.x, centre.x + p * std::cos(angle), 1e-3);
            EXPECT_NEAR(q.y, centre.y + p * std::sin(angle), 1e-3);
        }
    }
    // Every triangle that has an area turns the same way; every vertex has the graphic colour.
    const auto& idx = vh.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const float area =
            SignedArea(v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position);
        // Clockwise triangles have a negative area. Zero has to pass as well, because with radius
        // 0 the fans and the side strips collapse.
        EXPECT_LE(area, 1e-3) << "triangle " << i / 3;
    }
    for (const auto& vertex : v) {
        EXPECT_EQ(vertex.color, (engine::Color{1, 0, 0, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Radii, ExImageMesh,
    ::testing::Values(RoundCase{"rounded", 300, 200, 40, 6, 40, 6},
                      RoundCase{"capsule: radius over half the height", 300, 100, 80, 4, 50, 4},
                      RoundCase{"capped by half the width", 60, 400, 100, 3, 30, 3},
                      RoundCase{"radius 0: a plain rectangle", 300, 200, 0, 5, 0, 5},
                      RoundCase{"negative radius", 300, 200, -10, 2, 0, 2},
                      RoundCase{"too few triangles", 300, 200, 20, 0, 20, 1},
                      RoundCase{"too many triangles", 300, 200, 20, 50, 20, 20}),
    [](const ::testing::TestParamInfo<RoundCase>& info) {
        // A test name may hold only letters, digits and underscores, so the descriptions with
        // their spaces and colons cannot be used.
        return "case" + std::to_string(info.index);
    });

TEST_F(ComponentWorld, ExImageDrawingDimensionsFitThePictureWhenAsked) {
    auto* image = MakeUI("Pic", 500, 500, 100, 100)->AddComponent<ExImage>();
    auto wide = std::make_shared<engine::Sprite>();
    wide->size = {200, 100};
    image->SetSprite(wide);
    // Without the request to keep the proportions, the result is the whole rectangle as left,
    // bottom, right, top, whatever the sprite's shape.
    EXPECT_EQ(image->GetDrawingDimensions(false), (engine::Vector4{-50, -50, 50, 50}));
    // The sprite is twice as wide as high, so a width of 100 leaves a height of 50. Of the 50
    // removed, half lies below because the pivot is in the middle, which moves the bottom from -50
    // to -25.
    EXPECT_EQ(image->GetDrawingDimensions(true), (engine::Vector4{-50, -25, 50, 25}));
    auto tall = std::make_shared<engine::Sprite>();
    tall->size = {50, 100};
    image->SetSprite(tall);
    // The rectangle now runs from 0 to 100 on both axes.
    image->rectTransform()->SetPivot({0, 0});
    // Narrowed to 50 and moved by the removed 50 times the pivot (0).
    EXPECT_EQ(image->GetDrawingDimensions(true), (engine::Vector4{0, 0, 50, 100}));
}

// ---- UISkewImage ------------------------------------------------------------------------

TEST_F(ComponentWorld, UISkewImageMovesOnlyTheCornerOfEachOffset) {
    // The member pointer lets one loop run all four setters. The vertex numbers go clockwise from
    // the bottom left.
    struct Case {
        const char* what;
        void (UISkewImage::*set)(const engine::Vector3&);
        int movedVertex;
    };
    const Case cases[] = {
        {"left bottom", &UISkewImage::SetOffsetLeftButtom, 0},
        {"left top", &UISkewImage::SetOffsetLeftTop, 1},
        {"right top", &UISkewImage::SetOffsetRightTop, 2},
        {"right bottom", &UISkewImage::SetOffsetRightButtom, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case, so the offsets of earlier cases do not add up.
        auto* image = MakeUI("Skew", 500, 500, 100, 60)->AddComponent<UISkewImage>();
        // A copy on purpose: the setter leads to a new mesh, and a reference would then show the
        // skewed vertices on both sides of the comparison.
        const std::vector<engine::UIVertex> plain = image->mesh().vertices();
        ASSERT_EQ(plain.size(), 4u);
        (image->*c.set)({7, -3, 0});
        // Nothing marks the mesh as outdated here, unlike in the ExImage test, so the setter has
        // to do that itself.
        const std::vector<engine::UIVertex>& skewed = image->mesh().vertices();
        for (int i = 0; i < 4; ++i) {
            const engine::Vector3 expected = i == c.movedVertex
                                                 ? plain[i].position + engine::Vector3{7, -3, 0}
                                                 : plain[i].position;
            EXPECT_EQ(skewed[i].position, expected) << "vertex " << i;
        }
    }
}

// ---- CheckSafeArea ----------------------------------------------------------------------

TEST_F(ComponentWorld, CheckSafeAreaFitsItsPanelWhenTheSafeAreaChanges) {
    // Set before the component is added. No frame runs before the first checks, so the fitting has
    // to happen as part of AddComponent.
    engine::Screen::SetSafeArea(engine::Rect{0, 108, 1080, 1728});
    engine::GameObject* go = MakeUI("Safe", 540, 960, 1080, 1920);
    auto* safe = go->AddComponent<CheckSafeArea>();
    engine::RectTransform* rt = go->rectTransform();
    EXPECT_EQ(safe->Panel.get(), rt);
    // Anchors are fractions of the screen. The area starts at 108 and is 1,728 high, so it ends at
    // 1,836 of 1,920.
    EXPECT_EQ(rt->anchorMin(), (engine::Vector2{0, 108.0f / 1920}));
    EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1, 1836.0f / 1920}));
    EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{1080, 1920})) << "offsets are left alone";

    // While the safe area stays the same nothing is re-fitted.
    rt->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    // The anchors set by hand act as a marker: a needless second fitting would overwrite them.
    Frames(2);
    EXPECT_EQ(rt->anchorMin(), (engine::Vector2{0.2f, 0.2f}));

    // A rotation-like change is applied in the next frame.
    engine::Screen::SetSafeArea(engine::Rect{54, 0, 972, 1920});
    Frames(1);
    EXPECT_EQ(rt->anchorMin(), (engine::Vector2{54.0f / 1080, 0}));
    // The right edge is 54 + 972 = 1,026 of 1,080. The area now has the full height, so the upper
    // anchor goes back to 1.
    EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1026.0f / 1080, 1}));
    // The stored area has to follow as well, since later changes are recognised by comparing with
    // it.
    EXPECT_EQ(safe->LastSafeArea.x, 54);
}

// ---- UIDepth ----------------------------------------------------------------------------

TEST_F(ComponentWorld, UIDepthSetsTheSortingOrderWhenItStarts) {
    engine::GameObject* ui = MakeUI("Popup", 500, 500, 100, 100);
    auto* depth = ui->AddComponent<UIDepth>();
    // Set after AddComponent, as code that builds a screen would do. It still counts because the
    // order is applied only when the component starts, in the first frame.
    depth->order = 42;
    engine::GameObject* group = MakeUI("Effects", 500, 500, 100, 100);
    engine::GameObject* inner = MakeUI("Inner", 0, 0, 10, 10, group);
    auto* innerCanvas = inner->AddComponent<engine::Canvas>();
    auto* groupDepth = group->AddComponent<UIDepth>();
    groupDepth->order = 7;
    // With isUI off, the order goes to the canvases below the object and the object itself gets
    // none.
    groupDepth->isUI = false;
    EXPECT_EQ(ui->GetComponent<engine::Canvas>(), nullptr) << "applied when it starts";
    Frames(1);
    auto* canvas = ui->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // A nested canvas takes its order from the one around it unless it overrides the sorting, so
    // the number alone would have no effect.
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 42);
    EXPECT_EQ(canvas->effectiveSortingOrder(), 42);
    // Only the canvas that was already inside the group has changed.
    EXPECT_EQ(group->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_TRUE(innerCanvas->overrideSorting());
    EXPECT_EQ(innerCanvas->effectiveSortingOrder(), 7);
}

// ---- DragObject -------------------------------------------------------------------------

class DragWorld : public ComponentWorld {
  protected:
    void SetUp() override {
        ComponentWorld::SetUp();
        // The target covers 675 to 725 and the handle 200 to 400 on both axes, so they do not
        // overlap and a press at (300, 300) meets only the handle.
        target = MakeUI("Target", 700, 700, 50, 50);
        handle = MakeUI("Handle", 300, 300, 200, 200);
        // The raycaster finds graphics, so without an image the handle could not be pressed.
        handle->AddComponent<engine::Image>();
        button = handle->AddComponent<engine::Button>();
        button->onClick().AddListener([this] { ++clicks; });
        drag = handle->AddComponent<ZorviFramework::DragObject>();
        drag->DragTarget = target->rectTransform();
        // One frame lets the new components start before the first pointer event.
        Frames(1);
    }
    engine::Vector3 TargetAt() { return target->transform()->position(); }
    engine::GameObject* target = nullptr;
    engine::GameObject* handle = nullptr;
    engine::Button* button = nullptr;
    ZorviFramework::DragObject* drag = nullptr;
    int clicks = 0;
};

TEST_F(DragWorld, DraggingMovesTheTargetByThePointersMotion) {
    const engine::Vector3 start = TargetAt();
    Pointer(Type::PointerDown, 300, 300);
    Frames(1);
    // The press alone counts as the start of a drag; no movement is needed yet.
    EXPECT_TRUE(drag->isDraging());
    Pointer(Type::PointerMove, 340, 260);
    Frames(1);
    Pointer(Type::PointerMove, 400, 250);
    Frames(1);
    // The two moves add up: 40 and then 60 to the right, 40 and then 10 down, for a total of (100,
    // -50).
    EXPECT_NEAR(TargetAt().x, start.x + 100, 1e-3);
    EXPECT_NEAR(TargetAt().y, start.y - 50, 1e-3);
    // Switched off during the drag, so the release over or beside the handle cannot trigger
    // onClick.
    EXPECT_FALSE(button->enabled()) << "a drag is not a click";
    Pointer(Type::PointerUp, 400, 250);
    Frames(1);
    EXPECT_FALSE(drag->isDraging());
    EXPECT_EQ(clicks, 0);
}

TEST_F(DragWorld, ASecondFingerDuringADragIsIgnored) {
    const engine::Vector3 start = TargetAt();
    Pointer(Type::PointerDown, 300, 300, 0);
    Frames(1);
    Pointer(Type::PointerMove, 330, 300, 0);
    Frames(1);
    // The second finger also lands on the handle. If it were followed, its move would pull the
    // target 100 to the left and 100 down.
    Pointer(Type::PointerDown, 250, 250, 1);
    Frames(1);
    Pointer(Type::PointerMove, 150, 150, 1);
    Frames(1);
    Pointer(Type::PointerUp, 150, 150, 1);
    Frames(1);
    EXPECT_TRUE(drag->isDraging()) << "the other finger's release does not end the drag";
    EXPECT_NEAR(TargetAt().x, start.x + 30, 1e-3);
    EXPECT_NEAR(TargetAt().y, start.y, 1e-3);
    Pointer(Type::PointerMove, 360, 310, 0);
    Frames(1);
    // Measured from the first finger's own last place at (330, 300), not from the second finger's:
    // 30 more to the right and 10 up.
    EXPECT_NEAR(TargetAt().x, start.x + 60, 1e-3);
    EXPECT_NEAR(TargetAt().y, start.y + 10, 1e-3);
}

TEST_F(DragWorld, TheButtonWorksAgainATenthOfASecondAfterADrag) {
    Pointer(Type::PointerDown, 300, 300);
    Frames(1);
    Pointer(Type::PointerMove, 360, 300);
    Frames(1);
    Pointer(Type::PointerUp, 360, 300);
    Frames(1);
    // Only the target moves in a drag, so the handle is still at (300, 300) and a missing click is
    // not a missed button.
    Tap(300, 300);  // within 0.1 s: no click
    EXPECT_EQ(clicks, 0);
    // These frames take the clock past the tenth of a second counted from the release.
    Frames(6);
    EXPECT_TRUE(button->enabled());
    Tap(300, 300);
    EXPECT_EQ(clicks, 1);
}

// ---- UIScrollRect -----------------------------------------------------------------------

class ScrollWorld : public ComponentWorld {
  protected:
    void SetUp() override {
        ComponentWorld::SetUp();
        view = MakeUI("View", 540, 960, 600, 600);
        // Gives the pointer something to hit in the view, as the content has no graphic.
        view->AddComponent<engine::Image>();
        scroll = view->AddComponent<UIScrollRect>();
        // The content is 1,200 taller than the view and starts centred on it, so it can move 600
        // up or down before an edge shows.
        content = MakeUI("Content", 0, 0, 600, 1800, view);
        scroll->content = content->rectTransform();
        scroll->horizontal = false;
        Frames(1);
    }
    float ContentY() { return content->rectTransform()->anchoredPosition().y; }
    engine::GameObject* view = nullptr;
    engine::GameObject* content = nullptr;
    UIScrollRect* scroll = nullptr;
};

TEST_F(ScrollWorld, AOneFingerDragScrollsWithinTheContent) {
    Pointer(Type::PointerDown, 540, 800);
    Frames(1);
    for (float y : {820.0f, 860.0f, 900.0f}) {
        Pointer(Type::PointerMove, 560, y);
        Frames(1);
    }
    // From 800 to 900 the full distance counts, with nothing lost to a starting threshold. The 20
    // to the right is dropped because horizontal is off.
    EXPECT_NEAR(ContentY(), 100, 1e-3);
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().x, 0, 1e-3) << "vertical only";
    // Far beyond the end: held where the content's bottom meets the view's bottom.
    Pointer(Type::PointerMove, 560, 1900);
    Frames(1);
    // The pointer has gone up by 1,100 in all, but the content stops after 600, half of the 1,200
    // by which it is taller.
    EXPECT_NEAR(ContentY(), 600, 1e-3);
    Pointer(Type::PointerUp, 560, 1900);
    Frames(1);
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollWorld, ATwoFingerDragDoesNotScroll) {
    Pointer(Type::PointerDown, 540, 800, 0);
    Pointer(Type::PointerDown, 600, 800, 1);
    // Both presses arrive in the same frame, so there is no moment in which a single finger could
    // begin a drag.
    Frames(1);
    for (float y : {840.0f, 880.0f, 920.0f}) {
        Pointer(Type::PointerMove, 540, y, 0);
        Pointer(Type::PointerMove, 600, y, 1);
        Frames(1);
    }
    // Either finger alone would have moved the content by 120.
    EXPECT_NEAR(ContentY(), 0, 1e-3);
    EXPECT_FALSE(scroll->isDragging());
}

// ---- templates --------------------------------------------------------------------------

TEST_F(ComponentWorld, TemplatesCarryTheComponentsWithTheirFields) {
    // The template is written below Prefabs/ and loaded without that part, which the loader adds.
    // A ref is a path from the template's root, hence Scroll/Inner and not Inner, and the field
    // receives the RectTransform of the object it names.
    WriteTemplate(
        "Prefabs/UIPrefab/Widgets",
        Node(
            "Widgets", nlohmann::json::array(),
            {Node("Round",
                  {{{"type", "ExImage"},
                    {"fields", {{"color", "#FF0000"}, {"Radius", 24}, {"TriangleNum", 8}}}}}),
             Node("Skew", {{{"type", "UISkewImage"}, {"fields", {{"offsetRightTop", {5, 6, 0}}}}}}),
             Node("Safe", {{{"type", "CheckSafeArea"}}}),
             Node("Drag",
                  {{{"type", "DragObject"}, {"fields", {{"DragTarget", {{"ref", "Round"}}}}}}}),
             Node("Depth", {{{"type", "UIDepth"}, {"fields", {{"order", 12}, {"isUI", true}}}}}),
             Node("Scroll",
                  {{{"type", "UIScrollRect"},
                    {"fields",
                     {{"content", {{"ref", "Scroll/Inner"}}},
                      {"horizontal", false},
                      {"movementType", "Unrestricted"}}}}},
                  {Node("Inner")}),
             Node("Label", {{{"type", "Text"}, {"fields", {{"text", "Terms"}}}},
                            {{"type", "UnderLineText"}}})}));
    engine::GameObject* go = ResourceMgr::LoadUIPrefab("UIPrefab/Widgets", canvasObj->transform());
    ASSERT_NE(go, nullptr);
    // Paths are relative to the loaded root, just like the refs in the template.
    auto find = [go](const char* path) { return go->transform()->Find(path)->gameObject(); };
    auto* round = find("Round")->GetComponent<ExImage>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->Radius, 24);
    EXPECT_EQ(round->TriangleNum, 8);
    // A colour written with six digits is fully opaque.
    EXPECT_EQ(round->color(), (engine::Color{1, 0, 0, 1}));
    auto* skew = find("Skew")->GetComponent<UISkewImage>();
    ASSERT_NE(skew, nullptr);
    EXPECT_EQ(skew->OffsetRightTop(), (engine::Vector3{5, 6, 0}));
    ASSERT_NE(find("Safe")->GetComponent<CheckSafeArea>(), nullptr);
    // The template gives this component no fields, so Panel falls back to the object's own
    // rectangle, as it does when the component is added in code.
    EXPECT_EQ(find("Safe")->GetComponent<CheckSafeArea>()->Panel.get(),
              find("Safe")->rectTransform());
    EXPECT_EQ(find("Drag")->GetComponent<ZorviFramework::DragObject>()->DragTarget.get(),
              find("Round")->rectTransform());
    EXPECT_EQ(find("Depth")->GetComponent<UIDepth>()->order, 12);
    auto* scrollRect = find("Scroll")->GetComponent<UIScrollRect>();
    ASSERT_NE(scrollRect, nullptr);
    EXPECT_EQ(scrollRect->content.get(), find("Scroll/Inner")->rectTransform());
    EXPECT_FALSE(scrollRect->horizontal);
    // An enum field is written in the template by the name of its value.
    EXPECT_EQ(scrollRect->movementType, UIScrollRect::MovementType::Unrestricted);
    EXPECT_NE(find("Label")->GetComponent<UnderLineText>(), nullptr);
    // The values above could be right although the loader complained about something else, so the
    // log is checked too.
    EXPECT_EQ(log.Errors("Template"), 0);
}

TEST_F(ComponentWorld, AnOutOfRangeTriangleCountInATemplateIsReported) {
    WriteTemplate("Prefabs/UIPrefab/BadRound",
                  Node("BadRound", {{{"type", "ExImage"}, {"fields", {{"TriangleNum", 0}}}}}));
    engine::GameObject* go = ResourceMgr::LoadUIPrefab("UIPrefab/BadRound", canvasObj->transform());
    ASSERT_NE(go, nullptr);
    // The bad value is reported once and does not stop the load. One triangle per corner has two
    // arc points, which gives 12 + 4 * 2 = 20 vertices.
    EXPECT_EQ(log.Errors("TriangleNum"), 1);
    // Still drawn, with one triangle per corner.
    EXPECT_EQ(go->GetComponent<ExImage>()->mesh().currentVertCount(), 12 + 4 * 2);
}

}  // namespace
