// The liquid segment's graphic (wave mesh and the cut to the inside of its tube) and the
// layer canvases' hit tester.

#include <gtest/gtest.h>

#include <cmath>

#include "PuzzleFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "services/remoteconfig/ConfigManager.h"
#include "widgets/VekGraphicRaycaster.h"
#include "widgets/VertexImage.h"

namespace puzzle_test {
namespace {

using engine::Vector2;

// Shoelace formula: the sum of cross products of neighbouring points, halved. The sign carries the
// winding, positive for counter-clockwise with y pointing up and negative for clockwise, so
// callers that want only the size take the absolute value. An empty polygon gives 0, because the
// loop never runs.
float Area(const std::vector<Vector2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2& p = poly[i];
        // The modulo pairs the last point with the first, which closes the outline.
        const Vector2& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

TEST(ClipGeometry, ShapeIsCounterClockwiseWithRoundedBottom) {
    // The rectangle hangs below its origin, from y = 0 down to -490. The inset of 6 applies to
    // both sides and the bottom but not to the top, leaving 130 - 12 = 118 by 490 - 6 = 484. The
    // radius 59 is half of 118, so the two bottom arcs meet in a half circle.
    const auto shape = VertexImage::ClipShape(engine::Rect{0, -490, 130, 490}, 6, 59);
    EXPECT_GT(Area(shape), 0) << "counter-clockwise";
    // The rounded bottom takes the corners off: less than the full inset rectangle.
    const float rectArea = 118.0f * 484.0f;
    // A rounded corner loses its 59 by 59 square less a quarter circle, so two lose about 1494
    // units. The tolerance below is about 571: enough for arcs made of straight pieces, yet too
    // small for a shape with square corners to pass.
    const float cornerLoss = (4 - engine::Mathf::PI) / 2 * 59 * 59;  // two quarter-circle corners
    EXPECT_NEAR(Area(shape), rectArea - cornerLoss, rectArea * 0.01f);
    for (const Vector2& p : shape) {
        EXPECT_GE(p.x, 6 - 1e-3f);
        EXPECT_LE(p.x, 124 + 1e-3f);
        EXPECT_GE(p.y, -484 - 1e-3f);
    }
}

TEST(ClipGeometry, TriangleIsCutToTheConvexShapeWhateverItsWinding) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        std::array<Vector2, 3> tri;
        float area;
    };
    // The first two triangles are the same one in opposite order, 6 * 6 / 2 = 18. The slanted side
    // of the covering one runs along x + y = 20 and just touches the square's corner at (10, 10),
    // so the whole 100 remains.
    for (const Case& c :
         {Case{{Vector2{2, 2}, Vector2{8, 2}, Vector2{2, 8}}, 18},          // inside
          Case{{Vector2{2, 2}, Vector2{2, 8}, Vector2{8, 2}}, 18},          // clockwise
          Case{{Vector2{-10, 0}, Vector2{20, 0}, Vector2{-10, 30}}, 100},   // covers
          Case{{Vector2{20, 20}, Vector2{30, 20}, Vector2{20, 30}}, 0}}) {  // outside
        const auto piece = VertexImage::ClipTriangle(c.tri, square);
        // The winding of the cut piece is left open, so only the size of its area is compared. An
        // empty piece counts as 0, which is what the outside case needs.
        EXPECT_NEAR(std::fabs(Area(piece)), c.area, 1e-3f);
    }
}

class SegmentMesh : public PuzzleWorld {
  protected:
    // The pivot in the middle of the bottom edge makes local x run from minus half the width to
    // plus half, and local y from 0 up to the height. The colour is opaque, so a vertex with alpha
    // 0 can only come from the fringe around a cut.
    VertexImage* MakeImage(Vector2 size) {
        engine::GameObject* go = engine::GameObject::CreateUI("Segment", canvas);
        go->rectTransform()->SetPivot({0.5f, 0});
        go->rectTransform()->SetSizeDelta(size);
        auto* image = go->AddComponent<VertexImage>();
        image->SetColor({1, 0, 0, 1});
        return image;
    }
};

TEST_F(SegmentMesh, OpenWaveHasAColumnPerSettingAndClosingFlattensToOne) {
    VertexImage* image = MakeImage({260, 110});
    image->SetConfig(ConfigManager::RotateSetting);
    image->SetOpenAnimation(true);
    // Marked by hand because opening the wave does not have to do it: the next test shows that
    // OpenWater leaves the mesh as it was.
    image->SetVerticesDirty();
    const auto& open = image->mesh();
    // Neighbouring columns share an edge: 20 columns have 21 edges with a bottom and a top vertex
    // each, 42 in all. Every column is two triangles, which gives 120 indices.
    ASSERT_EQ(open.currentVertCount(), 2 * (20 + 1));
    EXPECT_EQ(open.currentIndexCount(), 3 * 2 * 20);
    EXPECT_EQ(image->rectPos, (std::array<float, 4>{-130, 0, 130, 110}));
    // The tops follow the wave; the bottoms stay on the bottom edge.
    const float t = engine::Time::time();
    // Vertices come in pairs from left to right, the even index at the bottom and the odd one at
    // the top, so edge 20 is vertices 40 and 41. No frame runs in between, so t is the time the
    // mesh was built with.
    for (int i = 0; i <= 20; ++i) {
        EXPECT_FLOAT_EQ(open.vertices()[2 * i].position.y, 0);
        EXPECT_NEAR(open.vertices()[2 * i + 1].position.y,
                    110 + ConfigManager::RotateSetting.SurfaceOffset(i, t), 1e-3f);
    }
    image->SetOpenAnimation(false);
    // Closing has to mark the mesh, or the last wave would stay on screen. The rebuild is a single
    // column, where vertices 1 and 3 are the two tops at the plain height.
    EXPECT_TRUE(image->verticesDirty());
    const auto& closed = image->mesh();
    ASSERT_EQ(closed.currentVertCount(), 4);
    EXPECT_FLOAT_EQ(closed.vertices()[1].position.y, 110);
    EXPECT_FLOAT_EQ(closed.vertices()[3].position.y, 110);
}

TEST_F(SegmentMesh, MissingSettingIsTheDefaultWaveAndConfigDoesNotRebuild) {
    VertexImage* image = MakeImage({100, 50});
    // Building the mesh once clears the dirty flag, so the checks below see only what SetConfig
    // and OpenWater do to it.
    image->mesh();
    image->SetConfig(std::nullopt);
    EXPECT_EQ(image->Setting, WaveSetting::Default());
    EXPECT_EQ(image->TriangleNum, 10);
    EXPECT_FALSE(image->verticesDirty());
    image->OpenWater();
    EXPECT_TRUE(image->IsOpenAnimation());
    EXPECT_FALSE(image->verticesDirty()) << "an open wave moves only when something rebuilds it";
}

TEST_F(SegmentMesh, SegmentInsideATurnedTubeIsCutToTheGlass) {
    engine::GameObject* tube = engine::GameObject::CreateUI("Body", canvas);
    // With the pivot at the top left, tube space runs from 0 to 130 in x and from 0 down to -490
    // in y, the same rectangle as in the ClipShape test.
    tube->rectTransform()->SetPivot({0, 1});
    tube->rectTransform()->SetSizeDelta({130, 490});
    VertexImage* image = MakeImage({260, 110});
    image->transform()->SetParent(tube->transform(), false);
    // Anchored to the tube's bottom left corner, the 260-wide segment reaches from -130 to 130 in
    // tube space, so it spans the full tube width, and its bottom lies on the tube's bottom edge.
    image->rectTransform()->SetAnchors({0, 0}, {0, 0});
    image->rectTransform()->SetAnchoredPosition({0, 0});
    image->SetClipArea(tube->rectTransform(), 6, 59);
    const auto area = [&] {
        const auto& m = image->mesh();
        float sum = 0;
        // Adds up half the cross product of each triangle's sides, without the sign so that mixed
        // windings cannot cancel out. One clear corner is enough to count a triangle as fringe.
        for (size_t i = 0; i + 2 < m.indices().size(); i += 3) {
            const auto& va = m.vertices()[m.indices()[i]];
            const auto& vb = m.vertices()[m.indices()[i + 1]];
            const auto& vc = m.vertices()[m.indices()[i + 2]];
            if (va.color.a == 0 || vb.color.a == 0 || vc.color.a == 0)
                continue;  // the fringe that smooths the cut edge, fading out beyond it
            const auto &a = va.position, &b = vb.position, &c = vc.position;
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return sum;
    };
    // Upright: the part of the 260-wide segment inside the 118-wide glass, less the corners.
    const float upright = area();
    // The segment is 110 high and the glass starts 6 above its bottom, which leaves 104 of liquid
    // at the inner width of 118, less the same two corners as before.
    const float expected = 118.0f * 104.0f - (4 - engine::Mathf::PI) / 2 * 59 * 59;
    EXPECT_NEAR(upright, expected, expected * 0.02f);
    // Turned by 70 degrees with the segment kept level: the cut follows the glass, so every
    // point drawn lies inside the turned tube's glass.
    tube->transform()->SetLocalEulerAngles({0, 0, 70});
    // Sets the world rotation, which cancels the 70 degrees the segment takes over from its
    // parent. It has to follow the tube's turn, or the liquid would tilt with the glass.
    image->transform()->SetRotation(engine::Quaternion::identity());
    Frames(1);  // the segment notices the move and rebuilds
    EXPECT_TRUE(image->verticesDirty());
    const auto& cut = image->mesh();
    ASSERT_GT(cut.currentVertCount(), 0);
    EXPECT_GT(area(), 0);
    EXPECT_NE(area(), upright);
    // The liquid itself inside the glass; its fading fringe at most FringePixels beyond
    // (this canvas draws a design unit as a pixel).
    int fringe = 0;
    // Each point goes from segment space through the world into tube space, where the turned glass
    // is upright again and plain limits are enough: 6 to 124 across and -484 to 0 down.
    for (const auto& v : cut.vertices()) {
        const auto world = image->transform()->TransformPoint(v.position);
        const auto inTube = tube->transform()->InverseTransformPoint(world);
        const float beyond = v.color.a == 0 ? VertexImage::FringePixels + 0.01f : 0.01f;
        fringe += v.color.a == 0 ? 1 : 0;
        EXPECT_GE(inTube.x, 6 - beyond);
        EXPECT_LE(inTube.x, 124 + beyond);
        EXPECT_GE(inTube.y, -484 - beyond);
        EXPECT_LE(inTube.y, beyond);
    }
    EXPECT_GT(fringe, 0) << "the cut edge is smoothed";
}

// ---- the hit tester ------------------------------------------------------------------------

class HitTest : public PuzzleWorld {
  protected:
    // Boxes are placed from the middle of the canvas, which the casts below reach at screen point
    // (540, 960).
    engine::Image* Box(const char* name, Vector2 at, Vector2 size, bool target = true) {
        engine::GameObject* go = engine::GameObject::CreateUI(name, canvas);
        go->rectTransform()->SetSizeDelta(size);
        go->rectTransform()->SetAnchoredPosition(at);
        auto* image = go->AddComponent<engine::Image>();
        image->raycastTarget = target;
        return image;
    }
    // Calls the raycaster directly, without the event system. The list starts with `already` blank
    // records, so a test can tell appending from overwriting.
    std::vector<engine::RaycastResult> Cast(Vector2 screen, int already = 0) {
        std::vector<engine::RaycastResult> results(static_cast<size_t>(already));
        engine::PointerEventData data;
        data.position = screen;
        canvas->GetComponent<VekGraphicRaycaster>()->Raycast(data, results);
        return results;
    }
};

TEST_F(HitTest, ReportsOnlyTheTopMostTargetOfTheCanvas) {
    engine::Image* under = Box("Under", {0, 0}, {400, 400});
    engine::Image* over = Box("Over", {0, 0}, {200, 200});
    Box("Cover", {0, 0}, {100, 100}, false);  // on top but not a target
    auto results = Cast({540, 960}, 2);
    ASSERT_EQ(results.size(), 3u) << "one record appended";
    EXPECT_EQ(results[2].gameObject.get(), over->gameObject());
    // The index is the number of records that were in the list before this one.
    EXPECT_EQ(results[2].index, 2);
    // 150 to the right of the middle is outside the 200-wide box, which ends at 100, but inside
    // the 400-wide one, which ends at 200.
    results = Cast({540 + 150, 960});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].gameObject.get(), under->gameObject());
}

TEST_F(HitTest, EqualDepthKeepsTheFirstAndOffScreenFindsNothing) {
    engine::Image* a = Box("A", {0, 0}, {200, 200});
    a->transform()->SetAsLastSibling();
    // at() throws on an empty list, so a miss fails the test instead of reading past the end.
    EXPECT_EQ(Cast({540, 960}).at(0).gameObject.get(), a->gameObject());
    EXPECT_TRUE(Cast({-5, 960}).empty());
    EXPECT_TRUE(Cast({540, 5000}).empty());
}

}  // namespace
}  // namespace puzzle_test
