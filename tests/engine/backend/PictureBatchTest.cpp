// Picture batches on SDL's software renderer: a still mesh drawn once into a picture and then
// copied must leave every pixel of the frame as drawing the mesh directly would, whether the
// mesh covers its picture opaquely (copied) or leaves pixels translucent (drawn directly), and
// the picture must follow every change of the mesh.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/resources/Texture2D.h"

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr std::uint64_t kKey = 7;

struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

SDL_Color Lerp(SDL_Color a, SDL_Color b, float t) {
    auto ch = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) + (y - x) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// A vertical gradient as a grid of quads over (x, y, w, h), then a translucent fan (a glow)
// centred at (cx, cy) of radius r.
Mesh Backdrop(float x, float y, float w, float h, SDL_Color top, SDL_Color bottom, float cx,
              float cy, float r, SDL_Color glow) {
    Mesh m;
    constexpr int rows = 6, cols = 3;
    for (int j = 0; j <= rows; ++j) {
        const float t = static_cast<float>(j) / rows;
        for (int i = 0; i <= cols; ++i) {
            const float u = static_cast<float>(i) / cols;
            m.vertices.push_back({{x + w * u, y + h * t}, Lerp(top, bottom, t), {0, 0}});
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const int a = j * (cols + 1) + i;
            m.indices.insert(m.indices.end(),
                             {a, a + cols + 1, a + cols + 2, a + cols + 2, a + 1, a});
        }
    }
    if (r > 0) {
        const int centre = static_cast<int>(m.vertices.size());
        m.vertices.push_back({{cx, cy}, glow, {0, 0}});
        constexpr int seg = 24;
        for (int s = 0; s < seg; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / seg;
            SDL_Color edge = glow;
            edge.a = 0;
            m.vertices.push_back({{cx + r * std::cos(a), cy + r * std::sin(a)}, edge, {0, 0}});
        }
        for (int s = 0; s < seg; ++s) {
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 1 + (s + 1) % seg});
        }
    }
    return m;
}

// What the frame holds after clearing to a background and drawing `mesh` between two plain
// rectangles (one below it, one above), as a picture batch or directly.
class Frame {
  public:
    Frame() : target_(kWidth, kHeight) {}
    bool valid() const { return target_.valid(); }
    engine::Renderer& renderer() { return target_.renderer(); }

    std::vector<engine::Rgba> Draw(const Mesh* mesh, bool asPicture) {
        engine::DrawList list;
        const SDL_Color below{200, 40, 40, 255}, above{40, 200, 40, 128};
        AddRect(list, 10, 10, 100, 100, below);
        if (mesh != nullptr) {
            const int vc = static_cast<int>(mesh->vertices.size());
            const int ic = static_cast<int>(mesh->indices.size());
            if (asPicture) {
                list.AddPicture(kKey, nullptr, mesh->vertices.data(), vc, mesh->indices.data(), ic);
            } else {
                list.Add(nullptr, mesh->vertices.data(), vc, mesh->indices.data(), ic);
            }
        }
        AddRect(list, 150, 300, 80, 60, above);
        renderer().Clear({30, 60, 90, 255});
        renderer().Draw(list);
        std::vector<engine::Rgba> pixels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                pixels.push_back(target_.PixelAt(x, y));
            }
        }
        return pixels;
    }

  private:
    static void AddRect(engine::DrawList& list, float x, float y, float w, float h, SDL_Color c) {
        const SDL_Vertex v[4] = {{{x, y + h}, c, {0, 1}},
                                 {{x, y}, c, {0, 0}},
                                 {{x + w, y}, c, {1, 0}},
                                 {{x + w, y + h}, c, {1, 1}}};
        const int idx[6] = {0, 1, 2, 2, 3, 0};
        list.Add(nullptr, v, 4, idx, 6);
    }
    engine::OffscreenTarget target_;
};

// The number of pixels that differ, and the first of them, for a readable failure.
std::string Differences(const std::vector<engine::Rgba>& a, const std::vector<engine::Rgba>& b) {
    if (a.size() != b.size()) {
        return "frames of different sizes";
    }
    int count = 0;
    std::string first;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) {
            if (count++ == 0) {
                first = " first at (" + std::to_string(i % kWidth) + ", " +
                        std::to_string(i / kWidth) + ")";
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

constexpr SDL_Color kTop{0x1B, 0x1F, 0x4B, 255};
constexpr SDL_Color kBottom{0x23, 0x50, 0x7A, 255};
constexpr SDL_Color kGlow{0x3A, 0x7C, 0xA8, 89};

struct PictureCase {
    const char* name;
    Mesh mesh;
    bool copied;  // whether the picture is opaque, so copied rather than drawn directly
};

class PictureBatch : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureBatch, FrameMatchesDirectDrawingPixelForPixel) {
    const PictureCase& c = GetParam();
    Frame direct, cached;
    ASSERT_TRUE(direct.valid() && cached.valid());
    const std::vector<engine::Rgba> expected = direct.Draw(&c.mesh, false);
    EXPECT_EQ(Differences(cached.Draw(&c.mesh, true), expected), "") << "first frame";
    EXPECT_EQ(cached.renderer().pictureRedraws(), 0u) << "a new mesh is drawn directly";
    EXPECT_EQ(Differences(cached.Draw(&c.mesh, true), expected), "") << "second frame";
    EXPECT_EQ(Differences(cached.Draw(&c.mesh, true), expected), "") << "third frame";
    EXPECT_EQ(cached.renderer().pictureRedraws(), 1u)
        << "made into a picture once still, and not drawn again";
    EXPECT_EQ(cached.renderer().pictureCount(), 1u);
    EXPECT_EQ(cached.renderer().pictureCopies(), c.copied ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, PictureBatch,
    ::testing::Values(
        PictureCase{"OpaqueGradientUnderAGlowOverTheWholeScreen",
                    Backdrop(0, 0, kWidth, kHeight, kTop, kBottom, 135, 470, 200, kGlow), true},
        PictureCase{"OpaqueGradientOverPartOfTheScreen",
                    Backdrop(20, 33, 180, 250, kTop, kBottom, 0, 0, 0, kGlow), true},
        // Edges between pixel centres leave edge pixels of the picture uncovered.
        PictureCase{"GradientOffsetByFractionsOfAPixelIsDrawnDirectly",
                    Backdrop(20.5f, 33.25f, 181.7f, 250.4f, kTop, kBottom, 0, 0, 0, kGlow), false},
        PictureCase{"GlowReachingBeyondTheScreen",
                    Backdrop(0, 0, kWidth, kHeight, kTop, kBottom, 260, 20, 300, kGlow), true},
        PictureCase{"TranslucentGradientIsDrawnDirectly",
                    Backdrop(0, 0, kWidth, kHeight, {10, 20, 30, 200}, kBottom, 0, 0, 0, kGlow),
                    false},
        PictureCase{"GlowAloneLeavesTheBackgroundShowing",
                    Backdrop(0, 0, 0, 0, kTop, kBottom, 100, 200, 90, kGlow), false}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(PictureBatchChanges, EveryChangeOfTheMeshShowsAndAStillMeshIsDrawnOnce) {
    Frame direct, cached;
    ASSERT_TRUE(direct.valid() && cached.valid());
    const Mesh first = Backdrop(0, 0, kWidth, kHeight, kTop, kBottom, 135, 470, 200, kGlow);
    const Mesh dimmer =
        Backdrop(0, 0, kWidth, kHeight, {10, 12, 30, 255}, {20, 40, 60, 255}, 135, 470, 200, kGlow);
    cached.Draw(&first, true);
    cached.Draw(&first, true);
    EXPECT_EQ(cached.renderer().pictureRedraws(), 1u);
    EXPECT_EQ(Differences(cached.Draw(&dimmer, true), direct.Draw(&dimmer, false)), "")
        << "a new colour shows at once";
    EXPECT_EQ(Differences(cached.Draw(&dimmer, true), direct.Draw(&dimmer, false)), "")
        << "a new colour is drawn into the picture";
    EXPECT_EQ(cached.renderer().pictureRedraws(), 2u);

    // A fade: the mesh changes in every frame; each frame still looks right, and the picture is
    // not drawn anew frame after frame.
    for (int step = 0; step < 6; ++step) {
        const float t = static_cast<float>(step) / 5;
        const Mesh fading = Backdrop(0, 0, kWidth, kHeight, Lerp(kTop, {0, 0, 0, 255}, t), kBottom,
                                     135, 470, 200, kGlow);
        EXPECT_EQ(Differences(cached.Draw(&fading, true), direct.Draw(&fading, false)), "")
            << "fade step " << step;
    }
    EXPECT_EQ(cached.renderer().pictureRedraws(), 2u) << "none while it changes";
    const std::uint64_t copiesBefore = cached.renderer().pictureCopies();
    const Mesh last =
        Backdrop(0, 0, kWidth, kHeight, {0, 0, 0, 255}, kBottom, 135, 470, 200, kGlow);
    EXPECT_EQ(Differences(cached.Draw(&last, true), direct.Draw(&last, false)), "")
        << "the fade's end (its last step), once still";
    EXPECT_EQ(cached.renderer().pictureRedraws(), 3u);
    EXPECT_EQ(cached.renderer().pictureCopies(), copiesBefore + 1) << "copied again once still";

    // A frame without the mesh lets its picture go.
    cached.Draw(nullptr, true);
    EXPECT_EQ(cached.renderer().pictureCount(), 0u);
}

}  // namespace

// Pictures are made at most an output's area a frame: three still full-screen pictures become
// pictures one frame after another, and every frame on the way matches direct drawing.
TEST(PictureBatchBudget, AScreenfulOfNewPicturesIsMadeOverSeveralFrames) {
    engine::OffscreenTarget cached(kWidth, kHeight), direct(kWidth, kHeight);
    ASSERT_TRUE(cached.valid() && direct.valid());
    const std::vector<Mesh> meshes = {
        Backdrop(0, 0, kWidth, kHeight, kTop, kBottom, 0, 0, 0, kGlow),
        Backdrop(0, 0, kWidth, kHeight, {40, 10, 10, 255}, kBottom, 100, 100, 80, kGlow),
        Backdrop(0, 0, kWidth, kHeight, {10, 40, 10, 255}, kTop, 200, 300, 60, kGlow)};
    auto draw = [&](engine::OffscreenTarget& target, bool asPicture) {
        engine::DrawList list;
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            const Mesh& m = meshes[i];
            const int vc = static_cast<int>(m.vertices.size());
            const int ic = static_cast<int>(m.indices.size());
            if (asPicture) {
                list.AddPicture(kKey + i, nullptr, m.vertices.data(), vc, m.indices.data(), ic);
            } else {
                list.Add(nullptr, m.vertices.data(), vc, m.indices.data(), ic);
            }
        }
        target.renderer().Clear({30, 60, 90, 255});
        target.renderer().Draw(list);
        std::vector<engine::Rgba> pixels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                pixels.push_back(target.PixelAt(x, y));
            }
        }
        return pixels;
    };
    const std::vector<engine::Rgba> expected = draw(direct, false);
    for (std::uint64_t frame = 1; frame <= 5; ++frame) {
        EXPECT_EQ(Differences(draw(cached, true), expected), "") << "frame " << frame;
        const std::uint64_t made = frame == 1 ? 0 : std::min<std::uint64_t>(frame - 1, 3);
        EXPECT_EQ(cached.renderer().pictureRedraws(), made) << "after frame " << frame;
    }
}
