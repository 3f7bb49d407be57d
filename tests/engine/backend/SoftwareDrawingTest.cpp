// Drawing through SDL's software renderer (headless screenshots): full-screen pictures, dims
// over them, large non-rectangular triangles and several targets in one process. SDL's own
// rasteriser overflows on large textured triangles and samples memory outside the picture, so
// these scenes check the colour of many pixels against what the picture holds.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/resources/Texture2D.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Every texel names its own position: red = x mod 256, green = y mod 256, blue = the high bits
// (x / 256 in the low nibble, y / 256 in the high one).
engine::Rgba CoordinateTexel(int x, int y) {
    return {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
            static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)), 255};
}
int DecodeX(engine::Rgba c) {
    return (c.b & 15) * 256 + c.r;
}
int DecodeY(engine::Rgba c) {
    return (c.b >> 4) * 256 + c.g;
}

std::shared_ptr<engine::Texture2D> CoordinateTexture(int w, int h) {
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texture->SetPixel(x, y, CoordinateTexel(x, y));
        }
    }
    texture->filter = engine::Texture2D::Filter::Point;
    texture->Apply();
    return texture;
}

SDL_Vertex Vertex(float x, float y, SDL_Color color, float u, float v) {
    return SDL_Vertex{{x, y}, color, {u, v}};
}

constexpr SDL_Color kWhite{255, 255, 255, 255};

// A quad over the whole target in the interface's own vertex order (bottom-left, top-left,
// top-right, bottom-right) and triangles (0 1 2, 2 3 0).
void AddScreenQuad(engine::DrawList& list, engine::Texture2D* texture, SDL_Color color,
                   const int* indices) {
    const SDL_Vertex v[4] = {Vertex(0, kHeight, color, 0, 1), Vertex(0, 0, color, 0, 0),
                             Vertex(kWidth, 0, color, 1, 0), Vertex(kWidth, kHeight, color, 1, 1)};
    list.Add(texture, v, 4, indices, 6);
}
constexpr int kImageOrder[6] = {0, 1, 2, 2, 3, 0};
constexpr int kOtherDiagonal[6] = {1, 2, 3, 3, 0, 1};

class SoftwareDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        target = std::make_unique<engine::OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(target->valid());
        picture = CoordinateTexture(kWidth, kHeight);
    }
    void Render(const engine::DrawList& list) {
        target->renderer().Clear({0, 0, 0, 255});
        target->renderer().Draw(list);
    }
    // Pixels on a grid across the target plus every pixel of both diagonals and of the rows
    // and columns next to them, where the two halves of a quad meet.
    static std::vector<SDL_Point> SamplePoints() {
        std::vector<SDL_Point> points;
        for (int y = 0; y < kHeight; y += 37) {
            for (int x = 0; x < kWidth; x += 29) {
                points.push_back({x, y});
            }
        }
        points.push_back({kWidth - 1, kHeight - 1});
        for (int y = 0; y < kHeight; ++y) {
            const int x = y * kWidth / kHeight;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int column : {x + dx, kWidth - 1 - x + dx}) {
                    if (column >= 0 && column < kWidth) {
                        points.push_back({column, y});
                    }
                }
            }
        }
        return points;
    }
    std::unique_ptr<engine::OffscreenTarget> target;
    std::shared_ptr<engine::Texture2D> picture;
};

TEST_F(SoftwareDrawing, FullScreenPictureShowsEveryTexelInPlace) {
    for (const int* order : {kImageOrder, kOtherDiagonal}) {
        SCOPED_TRACE(order == kImageOrder ? "interface order" : "other diagonal");
        engine::DrawList list;
        AddScreenQuad(list, picture.get(), kWhite, order);
        Render(list);
        int wrong = 0;
        for (const SDL_Point p : SamplePoints()) {
            const engine::Rgba got = target->PixelAt(p.x, p.y);
            if (got != CoordinateTexel(p.x, p.y) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << p.x << "," << p.y << " shows texel " << DecodeX(got)
                              << "," << DecodeY(got) << " alpha " << int(got.a);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A dim over the picture: the picture shows through at the dim's opacity everywhere, in both
// triangles of the dim, whether the dim is a plain colour, a small stretched picture or a
// colour gradient (from top to bottom, which is filled row by row, or from left to right).
struct DimCase {
    const char* name;
    bool textured;
    SDL_Color top, bottom;  // left and right when `acrossX`
    bool acrossX = false;
};

class SoftwareDim : public SoftwareDrawing, public ::testing::WithParamInterface<DimCase> {};

TEST_P(SoftwareDim, PictureShowsThroughEvenlyEverywhere) {
    const DimCase& dim = GetParam();
    auto white = std::make_shared<engine::Texture2D>(4, 4);
    white->Fill({255, 255, 255, 255});
    white->Apply();
    engine::DrawList list;
    AddScreenQuad(list, picture.get(), kWhite, kImageOrder);
    // Corners: bottom-left, top-left, top-right, bottom-right.
    const SDL_Color first = dim.top, second = dim.bottom;
    const SDL_Vertex v[4] = {Vertex(0, kHeight, dim.acrossX ? first : second, 0, 1),
                             Vertex(0, 0, first, 0, 0),
                             Vertex(kWidth, 0, dim.acrossX ? second : first, 1, 0),
                             Vertex(kWidth, kHeight, second, 1, 1)};
    list.Add(dim.textured ? white.get() : nullptr, v, 4, kImageOrder, 6);
    Render(list);

    int wrong = 0;
    for (const SDL_Point p : SamplePoints()) {
        const engine::Rgba got = target->PixelAt(p.x, p.y);
        const engine::Rgba under = CoordinateTexel(p.x, p.y);
        const float t =
            dim.acrossX ? static_cast<float>(p.x) / kWidth : static_cast<float>(p.y) / kHeight;
        auto lerp = [t](std::uint8_t a, std::uint8_t b) { return a + (b - a) * t; };
        const float alpha = lerp(dim.top.a, dim.bottom.a) / 255.0f;
        const float expect[3] = {lerp(dim.top.r, dim.bottom.r) * alpha + under.r * (1 - alpha),
                                 lerp(dim.top.g, dim.bottom.g) * alpha + under.g * (1 - alpha),
                                 lerp(dim.top.b, dim.bottom.b) * alpha + under.b * (1 - alpha)};
        const std::uint8_t channels[3] = {got.r, got.g, got.b};
        // SDL's blending blitter may round an opaque destination's alpha down a little.
        bool ok = got.a >= 250;
        for (int c = 0; c < 3; ++c) {
            ok = ok && std::abs(channels[c] - expect[c]) <= 4.0f;
        }
        if (!ok && ++wrong <= 5) {
            ADD_FAILURE() << dim.name << ": pixel " << p.x << "," << p.y << " is " << int(got.r)
                          << " " << int(got.g) << " " << int(got.b) << " " << int(got.a)
                          << ", expected about " << expect[0] << " " << expect[1] << " "
                          << expect[2];
        }
    }
    EXPECT_EQ(wrong, 0) << dim.name;
}

INSTANTIATE_TEST_SUITE_P(
    Dims, SoftwareDim,
    ::testing::Values(
        DimCase{"plain", false, {0, 0, 0, 128}, {0, 0, 0, 128}},
        DimCase{"stretched picture", true, {20, 40, 60, 150}, {20, 40, 60, 150}},
        DimCase{"gradient", false, {0, 0, 0, 200}, {0, 0, 0, 40}},
        DimCase{"opaque colour gradient", false, {10, 20, 200, 255}, {200, 120, 10, 255}},
        DimCase{"left to right gradient", false, {0, 0, 0, 200}, {40, 0, 90, 40}, true},
        DimCase{"tinted gradient picture", true, {30, 30, 90, 180}, {90, 30, 30, 60}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

TEST_F(SoftwareDrawing, LargeSlantedTriangleSamplesInsideThePicture) {
    // One triangle over most of the target, its texture coordinates following the screen:
    // not a rectangle, so it is rasterised as triangles.
    engine::DrawList list;
    const SDL_Vertex v[3] = {Vertex(0, 0, kWhite, 0, 0),
                             Vertex(kWidth, 40, kWhite, 1, 40.0f / kHeight),
                             Vertex(40, kHeight, kWhite, 40.0f / kWidth, 1)};
    const int indices[3] = {0, 1, 2};
    list.Add(picture.get(), v, 3, indices, 3);
    Render(list);
    // How far (x, y) lies inside the triangle, in pixels (negative outside).
    auto inside = [&v](int x, int y) {
        float least = 1e9f;
        for (int e = 0; e < 3; ++e) {
            const SDL_FPoint p = v[e].position, q = v[(e + 1) % 3].position;
            const float dx = q.x - p.x, dy = q.y - p.y;
            least = std::min(least, ((y - p.y) * dx - (x - p.x) * dy) / std::hypot(dx, dy));
        }
        return least;
    };
    int wrong = 0, checked = 0;
    for (int y = 0; y < kHeight; y += 23) {
        for (int x = 0; x < kWidth; x += 19) {
            if (inside(x, y) < 3.0f) {
                continue;
            }
            ++checked;
            const engine::Rgba got = target->PixelAt(x, y);
            const bool ok =
                got.a == 255 && std::abs(DecodeX(got) - x) <= 2 && std::abs(DecodeY(got) - y) <= 2;
            if (!ok && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " shows texel " << DecodeX(got) << ","
                              << DecodeY(got);
            }
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SoftwareDrawing, RectanglesAndTrianglesOfOneBatchKeepTheirOrderAndTints) {
    // One picture, one batch: a triangle, a red-tinted rectangle over part of it, and another
    // triangle over part of the rectangle. Each shows the picture in its own tint, on top of
    // what came before.
    auto triangle = [](float x, float y, float size) {
        return std::vector<SDL_Vertex>{
            Vertex(x, y, kWhite, x / kWidth, y / kHeight),
            Vertex(x + size, y, kWhite, (x + size) / kWidth, y / kHeight),
            Vertex(x, y + size, kWhite, x / kWidth, (y + size) / kHeight)};
    };
    engine::DrawList list;
    const int indices[3] = {0, 1, 2};
    const std::vector<SDL_Vertex> under = triangle(0, 0, 600);
    list.Add(picture.get(), under.data(), 3, indices, 3);
    const SDL_Color red{255, 0, 0, 255};
    const SDL_Vertex quad[4] = {Vertex(100, 300, red, 100.0f / kWidth, 300.0f / kHeight),
                                Vertex(100, 100, red, 100.0f / kWidth, 100.0f / kHeight),
                                Vertex(300, 100, red, 300.0f / kWidth, 100.0f / kHeight),
                                Vertex(300, 300, red, 300.0f / kWidth, 300.0f / kHeight)};
    list.Add(picture.get(), quad, 4, kImageOrder, 6);
    const std::vector<SDL_Vertex> over = triangle(200, 200, 300);
    list.Add(picture.get(), over.data(), 3, indices, 3);
    ASSERT_EQ(list.batches().size(), 1u);
    Render(list);

    auto expectUntinted = [&](int x, int y) {
        const engine::Rgba got = target->PixelAt(x, y);
        EXPECT_NEAR(DecodeX(got), x, 2) << x << "," << y;
        EXPECT_NEAR(DecodeY(got), y, 2) << x << "," << y;
    };
    expectUntinted(50, 50);    // the first triangle alone
    expectUntinted(400, 100);  // the first triangle, right of the rectangle
    expectUntinted(230, 230);  // the last triangle over the rectangle
    for (const SDL_Point p : {SDL_Point{150, 150}, SDL_Point{280, 120}, SDL_Point{120, 280}}) {
        const engine::Rgba got = target->PixelAt(p.x, p.y);  // the rectangle, in red only
        EXPECT_EQ(got, (engine::Rgba{CoordinateTexel(p.x, p.y).r, 0, 0, 255})) << p.x << "," << p.y;
    }
}

TEST_F(SoftwareDrawing, TargetsInOneProcessDrawTheSameImage) {
    // The same scene drawn into this target, then into two more made afterwards (one while the
    // first still holds its device textures), then again into the first: identical pictures.
    auto white = std::make_shared<engine::Texture2D>(4, 4);
    white->Fill({255, 255, 255, 255});
    white->Apply();
    engine::DrawList list;
    AddScreenQuad(list, picture.get(), kWhite, kImageOrder);
    AddScreenQuad(list, white.get(), SDL_Color{10, 20, 30, 128}, kImageOrder);
    const SDL_Vertex tri[3] = {Vertex(100, 100, kWhite, 0.1f, 0.05f),
                               Vertex(1000, 300, kWhite, 0.9f, 0.15f),
                               Vertex(200, 1800, kWhite, 0.2f, 0.95f)};
    const int indices[3] = {0, 1, 2};
    list.Add(picture.get(), tri, 3, indices, 3);

    auto snapshot = [](engine::OffscreenTarget& t) {
        std::vector<engine::Rgba> pixels;
        for (int y = 0; y < kHeight; y += 3) {
            for (int x = 0; x < kWidth; x += 3) {
                pixels.push_back(t.PixelAt(x, y));
            }
        }
        return pixels;
    };
    Render(list);
    const std::vector<engine::Rgba> first = snapshot(*target);
    engine::OffscreenTarget second(kWidth, kHeight);
    ASSERT_TRUE(second.valid());
    second.renderer().Clear({0, 0, 0, 255});
    second.renderer().Draw(list);
    EXPECT_TRUE(snapshot(second) == first);
    {
        engine::OffscreenTarget third(kWidth, kHeight);
        third.renderer().Clear({0, 0, 0, 255});
        third.renderer().Draw(list);
        EXPECT_TRUE(snapshot(third) == first);
    }
    Render(list);
    EXPECT_TRUE(snapshot(*target) == first);
    // And the scene is what it should be, not the same garbage three times.
    const engine::Rgba p = target->PixelAt(540, 1500);
    EXPECT_NEAR(p.r, 10 * 128 / 255.0 + CoordinateTexel(540, 1500).r * 127 / 255.0, 4);
}

// A texture's device copy takes the rows each change names: a change published for its rows shows
// at once, one the texture never published (here: on another row) does not, and a copy too far
// behind for the texture to know every change since takes the texture whole.
TEST(TextureRows, TheDeviceCopyTakesTheChangedRows) {
    constexpr int kSize = 8;
    engine::OffscreenTarget target(kSize, kSize);
    ASSERT_TRUE(target.valid());
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    texture->filter = engine::Texture2D::Filter::Point;
    texture->Fill({0, 0, 255, 255});
    texture->Apply();
    engine::DrawList list;
    const SDL_Vertex v[4] = {Vertex(0, kSize, kWhite, 0, 1), Vertex(0, 0, kWhite, 0, 0),
                             Vertex(kSize, 0, kWhite, 1, 0), Vertex(kSize, kSize, kWhite, 1, 1)};
    list.Add(texture.get(), v, 4, kImageOrder, 6);
    auto draw = [&] {
        target.renderer().Clear({0, 0, 0, 255});
        target.renderer().Draw(list);
    };
    draw();
    const engine::Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    ASSERT_EQ(target.PixelAt(3, 3), blue);

    texture->SetPixel(2, 5, red);
    texture->SetPixel(2, 6, red);  // never published on its own
    texture->Apply({5, 1});
    draw();
    EXPECT_EQ(target.PixelAt(2, 5), red);
    EXPECT_EQ(target.PixelAt(2, 6), blue) << "only the rows published were taken";

    // More changes than the texture keeps, each of one row: the copy takes the whole texture.
    for (int i = 0; i < 40; ++i) {
        texture->SetPixel(7, i % kSize, green);
        texture->Apply({i % kSize, 1});
    }
    draw();
    EXPECT_EQ(target.PixelAt(2, 6), red);
    for (int y = 0; y < kSize; ++y) {
        EXPECT_EQ(target.PixelAt(7, y), green) << y;
    }
}

}  // namespace
