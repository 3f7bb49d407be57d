// Untextured triangles blended straight into a surface: a translucent disc made of a fan of
// triangles covers each of its pixels exactly once (no seam left open, none blended twice), in
// either winding and in both pixel layouts the game draws into; colours run across a triangle
// from its corners; and the software renderer's output takes this path with the look SDL's own
// rasteriser gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/SurfaceTriangles.h"
#include "engine/backend/headless/OffscreenTarget.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Filled(Uint32 format, SDL_Color c, int w = 120, int h = 120) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), SDL_FreeSurface);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

SDL_Color At(SDL_Surface* s, int x, int y) {
    const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c{};
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// A disc of `segments` triangles around (cx, cy), each from the centre to two rim points.
std::vector<SDL_Vertex> Fan(float cx, float cy, float r, int segments, SDL_Color color,
                            bool clockwise) {
    std::vector<SDL_Vertex> v;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
        const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / segments;
        const SDL_Vertex centre{{cx, cy}, color, {0, 0}};
        const SDL_Vertex p0{{cx + r * std::cos(a0), cy + r * std::sin(a0)}, color, {0, 0}};
        const SDL_Vertex p1{{cx + r * std::cos(a1), cy + r * std::sin(a1)}, color, {0, 0}};
        v.insert(v.end(), {centre, clockwise ? p0 : p1, clockwise ? p1 : p0});
    }
    return v;
}

struct FanCase {
    const char* name;
    Uint32 format;
    bool clockwise;
};

class SurfaceFan : public ::testing::TestWithParam<FanCase> {};

TEST_P(SurfaceFan, EveryPixelOfTheDiscIsBlendedOnce) {
    const SDL_Color under{40, 80, 120, 255};
    SurfacePtr s = Filled(GetParam().format, under);
    ASSERT_TRUE(engine::CanBlendTrianglesInto(s.get()));
    const SDL_Color over{255, 255, 255, 64};
    // Rim points off whole pixels, so that every spoke cuts pixels at odd places.
    const std::vector<SDL_Vertex> fan = Fan(60.3f, 59.7f, 41.2f, 37, over, GetParam().clockwise);
    engine::BlendTriangles(s.get(), fan.data(), fan.size());

    auto once = [&](Uint8 u, Uint8 o) {
        return static_cast<int>(std::lround(u + (o - u) * (over.a / 255.0)));
    };
    int inside = 0, outside = 0, wrong = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const SDL_Color got = At(s.get(), x, y);
            // Clear of the rim's pixels: inside the polygon, or well outside the circle.
            const double d = std::hypot(x + 0.5 - 60, y + 0.5 - 59);
            if (d < 38) {
                ++inside;
                wrong += std::abs(got.r - once(under.r, over.r)) > 1 ||
                         std::abs(got.g - once(under.g, over.g)) > 1 ||
                         std::abs(got.b - once(under.b, over.b)) > 1;
            } else if (d > 44) {
                ++outside;
                wrong += got.r != under.r || got.g != under.g || got.b != under.b;
            }
        }
    }
    EXPECT_GT(inside, 4000);
    EXPECT_GT(outside, 3000);
    EXPECT_EQ(wrong, 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SurfaceFan,
    ::testing::Values(FanCase{"RGBA32_clockwise", SDL_PIXELFORMAT_RGBA32, true},
                      FanCase{"RGBA32_counterclockwise", SDL_PIXELFORMAT_RGBA32, false},
                      FanCase{"window_XRGB8888", SDL_PIXELFORMAT_RGB888, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceTriangles, ColoursRunAcrossTheTriangleFromItsCorners) {
    SurfacePtr s = Filled(SDL_PIXELFORMAT_RGBA32, {0, 0, 0, 255});
    const SDL_Vertex tri[3] = {{{0, 0}, {255, 0, 0, 255}, {0, 0}},
                               {{120, 0}, {0, 255, 0, 255}, {0, 0}},
                               {{0, 120}, {0, 0, 255, 255}, {0, 0}}};
    engine::BlendTriangles(s.get(), tri, 3);
    struct Probe {
        int x, y;
    };
    for (const Probe p :
         {Probe{0, 0}, Probe{100, 5}, Probe{5, 100}, Probe{40, 40}, Probe{20, 70}}) {
        // Barycentric weights of the pixel's centre: green by x, blue by y, red the rest.
        const double g = (p.x + 0.5) / 120, b = (p.y + 0.5) / 120, r = 1 - g - b;
        const SDL_Color got = At(s.get(), p.x, p.y);
        EXPECT_NEAR(got.r, 255 * r, 1.5) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, 255 * g, 1.5) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, 255 * b, 1.5) << p.x << "," << p.y;
    }
    // Beyond the long edge nothing is drawn.
    EXPECT_EQ(At(s.get(), 100, 100).r + At(s.get(), 100, 100).g + At(s.get(), 100, 100).b, 0);
}

// Whether the centre of pixel (x, y) is inside the triangle by the top-left rule, asked of each
// pixel on its own: corners cut to whole pixels, in half pixels so that the sums are whole.
bool CentreInside(const SDL_Vertex* v, int x, int y) {
    long long px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = 2 * static_cast<long long>(std::trunc(v[i].position.x));
        py[i] = 2 * static_cast<long long>(std::trunc(v[i].position.y));
    }
    const long long area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (area == 0) {
        return false;
    }
    const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};
    const long long cx = 2 * x + 1, cy = 2 * y + 1;
    for (int e = 0; e < 3; ++e) {
        const int a = order[e], b = order[(e + 1) % 3];
        const long long dx = px[b] - px[a], dy = py[b] - py[a];
        const long long side = dx * (cy - py[a]) - dy * (cx - px[a]);
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        if (side < 0 || (side == 0 && !topLeft)) {
            return false;
        }
    }
    return true;
}

// The pixels a triangle takes are exactly those whose centres it holds, for triangles of every
// shape: thin, wide, with level or upright edges, partly off the surface.
TEST(SurfaceTriangles, APixelIsTakenExactlyWhenItsCentreIsInside) {
    std::mt19937 random(26);
    std::uniform_real_distribution<float> place(-20, 84);
    int taken = 0, wrong = 0;
    for (int t = 0; t < 3000; ++t) {
        SDL_Vertex v[3];
        for (SDL_Vertex& corner : v) {
            corner = {{place(random), place(random)}, {255, 255, 255, 255}, {0, 0}};
        }
        if (t % 4 == 1) {
            v[2].position.y = v[1].position.y;  // a level edge
        } else if (t % 4 == 2) {
            v[2].position.x = v[0].position.x;  // an upright edge
        } else if (t % 4 == 3) {
            v[1].position = {v[0].position.x + 0.4f, v[0].position.y + 60};  // a sliver
        }
        SurfacePtr s = Filled(SDL_PIXELFORMAT_RGBA32, {0, 0, 0, 255}, 64, 64);
        engine::BlendTriangles(s.get(), v, 3);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool drawn = At(s.get(), x, y).r == 255;
                taken += drawn;
                wrong += drawn != CentreInside(v, x, y);
            }
        }
    }
    EXPECT_GT(taken, 100000);
    EXPECT_EQ(wrong, 0);
}

TEST(SurfaceTriangles, TrianglesFarOutsideOrDegenerateDrawNothing) {
    SurfacePtr s = Filled(SDL_PIXELFORMAT_RGBA32, {9, 9, 9, 255});
    const SDL_Color white{255, 255, 255, 255};
    const float huge = 1e30f, nan = std::nanf("");
    const SDL_Vertex tris[] = {
        {{-500, -500}, white, {0, 0}},  {{-400, -500}, white, {0, 0}},
        {{-500, -400}, white, {0, 0}},  {{10, 10}, white, {0, 0}},
        {{50, 10}, white, {0, 0}},      {{90, 10}, white, {0, 0}},
        {{nan, 10}, white, {0, 0}},     {{50, 90}, white, {0, 0}},
        {{90, 90}, white, {0, 0}},      {{huge, huge}, white, {0, 0}},
        {{huge, -huge}, white, {0, 0}}, {{-huge, huge}, white, {0, 0}},
    };
    engine::BlendTriangles(s.get(), tris, 9);
    for (int y = 0; y < s->h; y += 3) {
        for (int x = 0; x < s->w; x += 3) {
            ASSERT_EQ(At(s.get(), x, y).r, 9) << x << "," << y;
        }
    }
    // An enormous triangle is held to a sane size and still covers what it covers.
    engine::BlendTriangles(s.get(), tris + 9, 3);
    EXPECT_EQ(At(s.get(), 60, 60).r, 255);
}

// The software renderer on an off-screen target draws a batch of untextured translucent
// triangles (a fan) about as SDL's rasteriser draws the same batch into a picture of its own.
TEST(SurfaceTriangles, TheSoftwareOutputLooksAsSdlDrawsIt) {
    const std::vector<SDL_Vertex> fan = Fan(300.5f, 400.25f, 180, 48, {250, 240, 200, 90}, true);
    std::vector<int> order(fan.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    engine::DrawList list;
    list.Add(nullptr, fan.data(), static_cast<int>(fan.size()), order.data(),
             static_cast<int>(order.size()));
    engine::OffscreenTarget ours(600, 800);
    ASSERT_TRUE(ours.valid());
    ours.renderer().Clear({30, 60, 90, 255});
    ours.renderer().Draw(list);
    SDL_RenderFlush(ours.renderer().sdl());

    // SDL alone: the same triangles through SDL_RenderGeometry on a renderer of its own.
    SurfacePtr reference = Filled(SDL_PIXELFORMAT_RGBA32, {30, 60, 90, 255}, 600, 800);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(reference.get());
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, nullptr, fan.data(), static_cast<int>(fan.size()), nullptr, 0);
    SDL_RenderFlush(sdl);

    int compared = 0, far = 0;
    for (int y = 0; y < 800; y += 2) {
        for (int x = 0; x < 600; x += 2) {
            const double d = std::hypot(x + 0.5 - 300.5, y + 0.5 - 400.25);
            if (std::abs(d - 180) < 3) {
                continue;  // the rim, where the two fill rules may take a pixel apart
            }
            const engine::Rgba got = ours.PixelAt(x, y);
            const SDL_Color want = At(reference.get(), x, y);
            ++compared;
            far += std::abs(got.r - want.r) > 6 || std::abs(got.g - want.g) > 6 ||
                   std::abs(got.b - want.b) > 6;
        }
    }
    SDL_DestroyRenderer(sdl);
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(far, 0);
}

}  // namespace
