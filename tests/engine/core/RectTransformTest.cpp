// Rectangle placement from anchors, pivot, anchored position and size delta.
#include <gtest/gtest.h>

#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Checks how a rectangle is placed in its parent and how changes travel from parent to child. The
// fixture's parent is 1000 x 2000 with its origin in the middle, so its edges lie at x -500 and
// 500 and y -1000 and 1000, and many expected numbers follow from those. Tests take fresh children
// from Child, set placement values, then read the rect, measured from the child's own pivot, and
// the local position, measured from the parent's pivot. The MathTest cases at the end use no
// engine and check rotations and matrix inversion alone.
class RectTransformTest : public EngineTest {
  protected:
    // A 1000 x 2000 parent with its pivot at the centre.
    RectTransformTest() {
        parent = GameObject::CreateUI("Canvas")->rectTransform();
        parent->SetSizeDelta({1000, 2000});
    }
    RectTransform* Child() {
        return GameObject::CreateUI("Child", parent->gameObject())->rectTransform();
    }
    RectTransform* parent = nullptr;
};

// One row holds the five inputs, then the two expected results; name identifies the row when an
// expectation fails.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;
    Vector2 localPosition;
};

TEST_F(RectTransformTest, PlacementFollowsAnchorsPivotAndSize) {
    // Size is the anchor span times the parent size plus sizeDelta, and the rect starts at minus
    // pivot times size. In the top-left row the anchor is the parent's corner (-500, 1000); adding
    // (10, -20) gives (-490, 980), and pivot (0, 1) makes the 100 x 50 rect start at (0, -50). In
    // the stretched row the size is 1000 - 40 = 960 by 2000 - 60 = 1940. In the bottom strip y is
    // -1000 + 75 = -925.
    const PlacementCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {0, 0}},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {100, 50},
         {0, -50, 100, 50},
         {-490, 980}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -60},
         {-480, -970, 960, 1940},
         {0, 0}},
        {"bottom strip",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 75},
         {0, 150},
         {-500, 0, 1000, 150},
         {0, -925}},
        {"right edge, pivot right",
         {1, 0.5f},
         {1, 0.5f},
         {1, 0.5f},
         {-48, 0},
         {200, 200},
         {-200, -100, 200, 200},
         {452, 0}},
    };
    for (const PlacementCase& c : cases) {
        RectTransform* r = Child();
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(r->rect(), c.rect) << c.name;
        EXPECT_FLOAT_EQ(r->localPosition().x, c.localPosition.x) << c.name;
        EXPECT_FLOAT_EQ(r->localPosition().y, c.localPosition.y) << c.name;
    }
}

TEST_F(RectTransformTest, ParentResizeMovesAndResizesStretchedChildren) {
    // Counts size notices, so one notice can be told from repeated ones.
    struct Watch : Component {
        int changes = 0;
        void OnRectTransformDimensionsChange() override { ++changes; }
    };
    RectTransform* r = Child();
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({0, 0});
    RectTransform* corner = Child();
    // Anchored to a single point, so it follows the parent's top-right corner, which moves from
    // (500, 1000) to (250, 250).
    corner->SetAnchors({1, 1}, {1, 1});
    // Added after the setup calls, so only the parent's resize can raise the count.
    auto* w = r->gameObject()->AddComponent<Watch>();
    parent->SetSizeDelta({500, 500});
    EXPECT_EQ(r->rect(), Rect(-250, -250, 500, 500));
    EXPECT_EQ(w->changes, 1);
    EXPECT_FLOAT_EQ(corner->localPosition().x, 250);
    EXPECT_FLOAT_EQ(corner->localPosition().y, 250);
    // Moving the parent does not change the child's rect.
    parent->SetAnchoredPosition({30, 40});
    EXPECT_EQ(w->changes, 1);
}

TEST_F(RectTransformTest, WorldCornersIncludeParentPositionAndScale) {
    parent->SetLocalPosition({500, 1000, 0});
    parent->SetLocalScale({0.5f, 0.5f, 1});
    RectTransform* r = Child();
    r->SetSizeDelta({200, 100});
    r->SetAnchoredPosition({100, 0});
    // The order is bottom left, top left, top right, bottom right. With scale 0.5 and the move by
    // (500, 1000), x 200 becomes 600 and y -50 becomes 975.
    auto c = r->GetWorldCorners();
    // Child spans x 0..200, y -50..50 in the parent: halved and moved.
    EXPECT_FLOAT_EQ(c[0].x, 500);
    EXPECT_FLOAT_EQ(c[0].y, 975);
    EXPECT_FLOAT_EQ(c[1].y, 1025);
    EXPECT_FLOAT_EQ(c[2].x, 600);
    EXPECT_FLOAT_EQ(c[3].y, 975);
}

TEST_F(RectTransformTest, SizeAndOffsetHelpers) {
    RectTransform* r = Child();
    r->SetAnchors({0, 0}, {1, 0});
    // The anchors span the parent's full 1000, so a width of 300 needs a size delta of 300 - 1000
    // = -700.
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(r->sizeDelta().x, -700);
    EXPECT_FLOAT_EQ(r->rect().width, 300);
    // The vertical anchors coincide and span nothing, so here the delta is the height itself.
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_FLOAT_EQ(r->rect().height, 80);

    RectTransform* s = Child();
    s->SetAnchors({0, 0}, {1, 1});
    // Each offset moves one corner and leaves the opposite one in place, so the size becomes 1000
    // - 10 - 30 = 960 by 2000 - 20 - 40 = 1940.
    s->SetOffsetMin({10, 20});
    s->SetOffsetMax({-30, -40});
    EXPECT_EQ(s->rect().size(), Vector2(960, 1940));
    EXPECT_EQ(s->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(s->offsetMax(), Vector2(-30, -40));

    RectTransform* t = Child();
    // The inset is measured down from the parent's top at y 1000: the child's top edge lands at
    // 820 and its central pivot half the height lower, at 770.
    t->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 180, 100);
    EXPECT_FLOAT_EQ(t->localPosition().y, 1000 - 180 - 50);
}

TEST_F(RectTransformTest, SettingLocalPositionMovesTheAnchoredPosition) {
    RectTransform* r = Child();
    r->SetAnchors({0, 0}, {0, 0});
    // The anchor is the parent's corner (-500, -1000), so (-400, -900) lies (100, 100) away from
    // it. The z value has no anchored counterpart and is kept as given.
    r->SetLocalPosition({-400, -900, 5});
    EXPECT_EQ(r->anchoredPosition(), Vector2(100, 100));
    EXPECT_FLOAT_EQ(r->localPosition().z, 5);
    // The parent sits at the world origin, so world zero is also local zero, which is (500, 1000)
    // from the bottom-left anchor.
    r->SetPosition({0, 0, 0});
    EXPECT_EQ(r->anchoredPosition(), Vector2(500, 1000));
}

TEST_F(RectTransformTest, PlainTransformBecomesARectTransformInPlace) {
    GameObject* go = GameObject::Create("Plain", parent->gameObject());
    GameObject* kid = GameObject::Create("Kid", go);
    go->transform()->SetLocalPosition({30, 40, 0});
    Handle<Transform> old(go->transform());
    // The new component replaces the old Transform object instead of joining it. Pointers to the
    // old one go stale, while the links from both the parent and the child must lead to the new
    // one.
    RectTransform* r = go->AddComponent<RectTransform>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(go->transform(), r);
    // A second request returns the existing component.
    EXPECT_EQ(go->AddComponent<RectTransform>(), r);
    EXPECT_EQ(r->parent(), parent);
    EXPECT_EQ(kid->transform()->parent(), r);
    EXPECT_EQ(parent->GetChild(0), r);
    // The default anchors sit at the parent's centre, which makes anchored and local position
    // equal.
    EXPECT_EQ(r->anchoredPosition(), Vector2(30, 40));
}

TEST(MathTest, EulerAnglesRoundTripInTheEngineConvention) {
    const Vector3 cases[] = {{0, 0, 0},   {0, 0, 90},   {0, 0, 330},
                             {0, 180, 0}, {30, 45, 60}, {0, 180, 45}};
    for (const Vector3& e : cases) {
        // Several angle triples can describe one rotation, so the rotations are compared and not
        // the angles.
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
        // Same rotation (q and -q are equal rotations).
        EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f)
            << e.x << "," << e.y << "," << e.z;
    }
    // A turn of -30 degrees is reported as its positive equivalent, 330.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -30).eulerAngles().z, 330.0f, 1e-3f);
    // y = 180 mirrors x.
    Vector3 p = Quaternion::Euler(0, 180, 0) * Vector3{1, 2, 0};
    EXPECT_NEAR(p.x, -1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
}

TEST(MathTest, MatrixInverseUndoesTheTransform) {
    // Uneven scale combined with rotation makes the order of the steps matter, so an inverse that
    // undid them in the wrong order would fail here.
    Matrix4x4 m = Matrix4x4::TRS({3, -4, 1}, Quaternion::Euler(0, 0, 37), {2, 0.5f, 1});
    Vector3 p{7, 11, 0};
    Vector3 back = m.inverse().MultiplyPoint(m.MultiplyPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    // Zero scale sends every point to (1, 1, 0), so no true inverse exists.
    Matrix4x4 zero = Matrix4x4::TRS({1, 1, 0}, Quaternion::identity(), {0, 0, 0});
    Vector3 z = zero.inverse().MultiplyPoint(p);  // degenerate: no crash, no NaN
    EXPECT_FALSE(std::isnan(z.x));
}

}  // namespace
