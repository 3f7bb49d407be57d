// The meshes images build: simple, sliced (9-slice), filled; native size; override sprite;
// a picture that cannot be read.
#include <gtest/gtest.h>

#include <set>

#include "UITestSupport.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/ui/NineSlice.h"
#include "tests/support/EngineTestSupport.h"

namespace {

using engine::NineSlice;
using engine::NineSliceInput;
using engine::Rect;
using engine::Vector4;

// The set merges vertices that share a coordinate and sorts the rest, leaving the grid lines of
// the mesh. They are compared exactly, without a tolerance.
std::set<float> Xs(const engine::VertexHelper& vh) {
    std::set<float> out;
    for (const auto& v : vh.vertices())
        out.insert(v.position.x);
    return out;
}
std::set<float> Ys(const engine::VertexHelper& vh) {
    std::set<float> out;
    for (const auto& v : vh.vertices())
        out.insert(v.position.y);
    return out;
}

TEST(NineSliceMesh, CornersKeepTheirSizeAndTheCentreStretches) {
    NineSliceInput in;
    in.rect = Rect(-100, -50, 200, 100);
    // The order is left, bottom, right, top. The vertical lines fall at -100 + 20 = -80 and 100 -
    // 30 = 70, the horizontal ones at -50 + 10 = -40 and 50 - 15 = 35.
    in.border = {20, 10, 30, 15};
    in.outerUV = {0, 0, 1, 1};
    // Minimum x and y, then maximum x and y: 0.25 belongs to the line at x = -80, 0.7 to x = 70
    // and 0.8 to y = 35.
    in.innerUV = {0.25f, 0.2f, 0.7f, 0.8f};
    engine::VertexHelper vh;
    NineSlice::Build(in, vh);
    // Nine cells of two triangles each, six indices a cell.
    EXPECT_EQ(vh.currentIndexCount(), 9 * 6);
    EXPECT_EQ(Xs(vh), (std::set<float>{-100, -80, 70, 100}));
    EXPECT_EQ(Ys(vh), (std::set<float>{-50, -40, 35, 50}));
    // The inner grid lines carry the inner texture coordinates.
    for (const auto& v : vh.vertices()) {
        if (v.position.x == -80) {
            EXPECT_FLOAT_EQ(v.uv0.x, 0.25f);
        }
        if (v.position.x == 70) {
            EXPECT_FLOAT_EQ(v.uv0.x, 0.7f);
        }
        if (v.position.y == 35) {
            EXPECT_FLOAT_EQ(v.uv0.y, 0.8f);
        }
        if (v.position.x == 100) {
            EXPECT_FLOAT_EQ(v.uv0.x, 1.0f);
        }
    }
}

TEST(NineSliceMesh, BordersShrinkTogetherWhenTheRectIsTooSmall) {
    struct Case {
        Rect rect;
        Vector4 border;
        Vector4 expected;
    };
    // The axes are handled apart. In the first case 20 + 40 = 60 must fit into a width of 30, so
    // both are halved to 10 and 20, while 10 + 10 fits the height and stays. In the second, 40
    // into a height of 10 gives a quarter: 20 becomes 5.
    for (const Case c : {Case{Rect(0, 0, 30, 100), {20, 10, 40, 10}, {10, 10, 20, 10}},
                         Case{Rect(0, 0, 100, 10), {10, 20, 10, 20}, {10, 5, 10, 5}},
                         Case{Rect(0, 0, 100, 100), {10, 10, 10, 10}, {10, 10, 10, 10}}}) {
        const Vector4 got = NineSlice::AdjustedBorders(c.border, c.rect);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        EXPECT_FLOAT_EQ(got.z, c.expected.z);
        EXPECT_FLOAT_EQ(got.w, c.expected.w);
    }
}

TEST(NineSliceMesh, WithoutCentreAndDegenerateStripsLeftOut) {
    NineSliceInput in;
    in.rect = Rect(0, 0, 40, 100);
    // 20 + 20 uses up the whole width of 40, so the middle column has no width and its three cells
    // are dropped. The centre cell lies in that column too, which leaves six cells.
    in.border = {20, 10, 20, 10};  // no middle column
    in.fillCenter = false;
    engine::VertexHelper vh;
    NineSlice::Build(in, vh);
    EXPECT_EQ(vh.currentIndexCount(), 6 * 6);  // 3 rows x 2 columns, none empty
}

class ImageMesh : public uitest::UIWorld {
  protected:
    // Wraps a texture made in memory, so tests need no picture file. Leaving out the border gives
    // a sprite that has nothing to slice.
    engine::SpritePtr Sprite(int w, int h, Vector4 border = {}) {
        auto texture = std::make_shared<engine::Texture2D>(w, h);
        return engine::SpriteLoader::FromTexture(texture, {0.5f, 0.5f}, 100, border);
    }
};

TEST_F(ImageMesh, SimpleImageIsOneQuadInCornerOrder) {
    // The numbers after the name are position and size. Vertices are relative to the centre of the
    // rect, so 100 x 50 gives -50 to 50 and -25 to 25 wherever the image is placed.
    engine::Image* image = MakeImage("I", 200, 200, 100, 50);
    image->SetSprite(Sprite(10, 10));
    const auto& vh = image->mesh();
    ASSERT_EQ(vh.currentVertCount(), 4);
    // Bottom-left, top-left, top-right, bottom-right.
    EXPECT_EQ(vh.vertices()[0].position, engine::Vector3(-50, -25, 0));
    EXPECT_EQ(vh.vertices()[1].position, engine::Vector3(-50, 25, 0));
    EXPECT_EQ(vh.vertices()[2].position, engine::Vector3(50, 25, 0));
    EXPECT_EQ(vh.vertices()[3].position, engine::Vector3(50, -25, 0));
    EXPECT_EQ(vh.vertices()[2].uv0, engine::Vector2(1, 1));
}

TEST_F(ImageMesh, SlicedImageUsesTheSpriteBorder) {
    engine::Image* image = MakeImage("I", 200, 200, 300, 120);
    image->SetSprite(Sprite(100, 100, {48, 48, 48, 48}));
    image->SetType(engine::Image::Type::Sliced);
    const auto& vh = image->mesh();
    EXPECT_EQ(vh.currentIndexCount(), 9 * 6);
    // Half the width is 150 and the border 48, so the inner lines are at -102 and 102.
    EXPECT_EQ(Xs(vh), (std::set<float>{-150, -102, 102, 150}));
    // 120 high is more than 48 + 48, so the border keeps its size.
    EXPECT_EQ(Ys(vh), (std::set<float>{-60, -12, 12, 60}));
}

TEST_F(ImageMesh, SlicedWithoutBorderAndNoSpriteFallBackToOneQuad) {
    engine::Image* image = MakeImage("I", 200, 200, 300, 120);
    // Sliced needs a sprite with a border. With no sprite at all, and then with a sprite that has
    // no border, the image still draws as a single quad; what differs is whether there is a
    // texture.
    image->SetType(engine::Image::Type::Sliced);
    EXPECT_EQ(image->mesh().currentVertCount(), 4);  // plain colour rectangle
    EXPECT_EQ(image->mainTexture(), nullptr);
    image->SetSprite(Sprite(20, 20));
    EXPECT_EQ(image->mesh().currentVertCount(), 4);
    EXPECT_NE(image->mainTexture(), nullptr);
}

TEST_F(ImageMesh, FilledImageCutsPositionAndTextureTogether) {
    engine::Image* image = MakeImage("I", 200, 200, 200, 100);
    image->SetSprite(Sprite(10, 10));
    image->SetType(engine::Image::Type::Filled);
    // A quarter of 200 is 50, so the quad ends at -100 + 50 = -50. Its right edge also takes
    // texture x 0.25, which cuts the picture off rather than squeezing all of it into the narrow
    // quad.
    image->SetFillAmount(0.25f);
    const auto& vh = image->mesh();
    EXPECT_EQ(Xs(vh), (std::set<float>{-100, -50}));
    EXPECT_FLOAT_EQ(vh.vertices()[2].uv0.x, 0.25f);
    // Origin 1 fills from the right edge instead: 100 - 50 = 50.
    image->SetFillOrigin(1);
    EXPECT_EQ(Xs(image->mesh()), (std::set<float>{50, 100}));
    // Nothing to fill means no vertices at all, not a quad of zero width.
    image->SetFillAmount(0);
    EXPECT_EQ(image->mesh().currentVertCount(), 0);
}

TEST_F(ImageMesh, NativeSizeOverrideSpriteAndColour) {
    engine::Image* image = MakeImage("I", 200, 200, 10, 10);
    image->SetSprite(Sprite(64, 32));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), engine::Vector2(64, 32));
    auto other = Sprite(8, 8);
    // The override wins for both the active sprite and the texture, though the 64 x 32 sprite set
    // before it was not removed.
    image->SetOverrideSprite(other);
    EXPECT_EQ(image->activeSprite(), other.get());
    EXPECT_EQ(image->mainTexture(), engine::SpriteLoader::TextureOf(*other));
    image->SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(image->mesh().vertices()[0].color, engine::Color(1, 0, 0, 0.5f));
}

TEST_F(ImageMesh, MeshIsRebuiltOnlyAfterAChange) {
    engine::Image* image = MakeImage("I", 200, 200, 100, 100);
    // The first call builds the mesh and clears the dirty mark, so the checks below start from a
    // known state.
    image->mesh();
    EXPECT_FALSE(image->verticesDirty());
    image->SetColor(image->color());  // same colour: nothing to do
    EXPECT_FALSE(image->verticesDirty());
    // The width goes from 100 to 120. The vertices depend on the rect, so a new size has to mark
    // them dirty just as a new colour would.
    image->rectTransform()->SetSizeDelta({120, 100});
    EXPECT_TRUE(image->verticesDirty());
}

TEST_F(ImageMesh, UnreadablePictureLogsAndDrawsWithoutTexture) {
    enginetest::LogCapture log;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->path = "/nonexistent/picture.png";
    engine::Image* image = MakeImage("I", 200, 200, 100, 100);
    image->SetSprite(sprite);
    image->SetType(engine::Image::Type::Sliced);
    EXPECT_EQ(image->mainTexture(), nullptr);
    EXPECT_EQ(image->mesh().currentVertCount(), 4);
    // The picture was needed for the texture and then for the mesh, yet the failure is logged
    // once, not at each use.
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"/nonexistent/picture.png"}), 1);
    EXPECT_EQ(engine::SpriteLoader::LoadFile("/nonexistent/other.svg"), nullptr);
}

}  // namespace
