// Drawing on a window's graphics-driver renderer (SDL's "offscreen" video driver with EGL; the
// tests skip where only the software renderer is available). The renderer draws plain-colour
// triangles with the program of textured ones (a white texel times the vertex colour): every
// frame must come out exactly as drawing the same triangles without a texture would, whatever
// their colours, translucency and texture coordinates, and whatever was drawn before them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/resources/Texture2D.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 200;

std::unique_ptr<engine::SdlPlatform> AcceleratedWindow() {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string previous = before != nullptr ? before : "";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = engine::SdlPlatform::Create(kWidth, kHeight, "accelerated");
    // The driver is chosen when the window opens; later tests find the environment as it was.
    if (before != nullptr) {
        ::setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
    }
    if (!window) {
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(window->renderer().sdl(), &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return nullptr;
    }
    return window;
}

// A translucent picture with a different colour in each texel.
std::shared_ptr<engine::Texture2D> Picture() {
    auto texture = std::make_shared<engine::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            texture->SetPixel(x, y,
                              {static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(30 * y),
                               200, static_cast<std::uint8_t>(90 + 20 * x)});
        }
    }
    texture->filter = engine::Texture2D::Filter::Point;
    texture->Apply();
    return texture;
}

SDL_Vertex V(float x, float y, SDL_Color c, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, c, {u, v}};
}

// One shape of a frame: triangles, textured or plain.
struct Shape {
    bool textured = false;
    std::vector<SDL_Vertex> vertices;
};

struct FrameCase {
    const char* name;
    std::vector<Shape> shapes;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Uint32> ReadOutput(SDL_Renderer* renderer) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4);
    return pixels;
}

std::string Differences(const std::vector<Uint32>& got, const std::vector<Uint32>& expected) {
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i] && differ++ == 0) {
            first = i;
        }
    }
    if (differ == 0) {
        return "";
    }
    char text[160];
    std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %08X, not %08X",
                  differ, first % kWidth, first / kWidth, got[first], expected[first]);
    return text;
}

// The graphics driver (Mesa, loaded and unloaded by SDL) keeps memory it never frees; under
// the leak checker, what is allocated on this thread while a test of this file runs is not
// counted as ours.
struct GraphicsDriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    GraphicsDriverAllocations() {
        __lsan_disable();
    }
    ~GraphicsDriverAllocations() {
        __lsan_enable();
    }
#endif
};

class AcceleratedDrawing : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AcceleratedDrawing, PlainShapesLookAsDrawnWithoutATexture) {
    [[maybe_unused]] const GraphicsDriverAllocations driver;
    auto window = AcceleratedWindow();
    if (!window) {
        GTEST_SKIP() << "no graphics-driver renderer on SDL's offscreen video driver here";
    }
    engine::Renderer& renderer = window->renderer();
    SDL_Renderer* sdl = renderer.sdl();
    const auto picture = Picture();
    const engine::Rgba clear{20, 30, 60, 255};

    // Twice: the second frame draws with what the first one made.
    for (int frame = 0; frame < 2; ++frame) {
        engine::DrawList list;
        for (const Shape& shape : GetParam().shapes) {
            std::vector<int> order(shape.vertices.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = static_cast<int>(i);
            }
            list.Add(shape.textured ? picture.get() : nullptr, shape.vertices.data(),
                     static_cast<int>(shape.vertices.size()), order.data(),
                     static_cast<int>(order.size()));
        }
        renderer.Clear(clear);
        renderer.Draw(list);
        const std::vector<Uint32> got = ReadOutput(sdl);

        SDL_SetRenderDrawColor(sdl, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        for (const Shape& shape : GetParam().shapes) {
            SDL_RenderGeometry(sdl, shape.textured ? renderer.DeviceTexture(*picture) : nullptr,
                               shape.vertices.data(), static_cast<int>(shape.vertices.size()),
                               nullptr, 0);
        }
        const std::vector<Uint32> expected = ReadOutput(sdl);
        EXPECT_EQ(Differences(got, expected), "") << "frame " << frame;
        window->Present();
    }
}

const SDL_Color kRed{230, 40, 30, 255};
const SDL_Color kGreen{20, 210, 90, 255};
const SDL_Color kBlue{40, 60, 240, 255};
const SDL_Color kHalfWhite{255, 255, 255, 128};
const SDL_Color kFaintYellow{250, 220, 20, 40};

INSTANTIATE_TEST_SUITE_P(
    Frames, AcceleratedDrawing,
    ::testing::Values(
        FrameCase{"OpaqueGradient",
                  {{false, {V(10, 10, kRed), V(150, 30, kGreen), V(40, 190, kBlue)}}}},
        FrameCase{"TranslucentOverOpaque",
                  {{false, {V(0, 0, kRed), V(160, 0, kRed), V(0, 200, kBlue)}},
                   {false, {V(20, 20, kHalfWhite), V(150, 60, kFaintYellow), V(60, 180, kGreen)}}}},
        FrameCase{"PlainAfterAndBeforeATexture",
                  {{false, {V(0, 0, kBlue), V(160, 200, kBlue), V(0, 200, kRed)}},
                   {true,
                    {V(20, 20, {255, 255, 255, 255}, 0, 0), V(140, 20, {255, 255, 255, 255}, 1, 0),
                     V(20, 180, {255, 255, 255, 255}, 0, 1)}},
                   {false, {V(30, 40, kFaintYellow), V(150, 100, kHalfWhite), V(40, 190, kRed)}}}},
        // Texture coordinates a plain shape happens to carry mean nothing.
        FrameCase{"PlainShapeWithStrayTextureCoordinates",
                  {{false,
                    {V(5, 5, kGreen, -3.5f, 7.25f), V(155, 15, kHalfWhite, 0.3f, 0.6f),
                     V(80, 195, kFaintYellow, 12.0f, -1.0f)}}}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace
