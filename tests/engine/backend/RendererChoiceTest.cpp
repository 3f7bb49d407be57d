// The window's renderer: SDL's software renderer wherever the only OpenGL draws in software, the
// accelerated one where a graphics driver answers, either when asked. The window cases need an
// X display: ctest runs this program again under xvfb-run (test_engine_x11), and without a
// display they are skipped with a message.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/RendererChoice.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::RendererPreference;

TEST(RendererPreferenceText, NamesAreReadInAnyCaseAndAnythingElseIsRefused) {
    const struct {
        const char* text;
        std::optional<RendererPreference> expected;
    } cases[] = {{"auto", RendererPreference::Auto},
                 {"Software", RendererPreference::Software},
                 {"ACCELERATED", RendererPreference::Accelerated},
                 {"", std::nullopt},
                 {"opengl", std::nullopt},
                 {"software ", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::ParseRendererPreference(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(SoftwareGlRenderer, MesasSoftwareRasterisersAreKnownAndGraphicsCardsAreNot) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                 {"softpipe", true},
                 {"Mesa DRI swrast", true},
                 {"Software Rasterizer", true},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                 {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
                 {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::IsSoftwareGlRenderer(c.glRenderer), c.software) << c.glRenderer;
    }
}

// An X11 window of SDL's, and the OpenGL renderer SDL's accelerated renderer runs on there. The
// graphics driver (Mesa, loaded and unloaded by SDL) keeps memory it never frees: under the leak
// checker, what this thread allocates while a test of this fixture runs is not counted as ours.
class RendererChoiceOnX11 : public ::testing::Test {
  protected:
#if defined(__SANITIZE_ADDRESS__)
    RendererChoiceOnX11() {
        __lsan_disable();
    }
    ~RendererChoiceOnX11() override {
        __lsan_enable();
    }
#endif
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X display: ctest runs these under xvfb-run (Debian package xvfb)";
        }
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("renderer", 0, 0, 270, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (choice_.renderer != nullptr) {
            SDL_DestroyRenderer(choice_.renderer);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    const engine::RendererChoice& Choose(RendererPreference preference, bool checkDevices) {
        if (choice_.renderer != nullptr) {
            SDL_DestroyRenderer(choice_.renderer);
        }
        choice_ = engine::CreateWindowRenderer(window_, {preference, checkDevices});
        return choice_;
    }

    SDL_Window* window_ = nullptr;
    engine::RendererChoice choice_;
};

TEST_F(RendererChoiceOnX11, AutoDrawsInSoftwareExactlyWhenTheOpenGlDriverDoes) {
    // What SDL's accelerated renderer runs on, asked the way the choice asks it.
    const engine::RendererChoice& accelerated = Choose(RendererPreference::Accelerated, false);
    ASSERT_NE(accelerated.renderer, nullptr) << accelerated.reason;
    if (accelerated.software) {
        GTEST_SKIP() << "no accelerated renderer on this display: " << accelerated.reason;
    }
    const std::string glRenderer = accelerated.glRenderer;
    const bool softwareGl = engine::IsSoftwareGlRenderer(glRenderer);

    const engine::RendererChoice& automatic = Choose(RendererPreference::Auto, false);
    ASSERT_NE(automatic.renderer, nullptr) << automatic.reason;
    EXPECT_EQ(automatic.software, softwareGl)
        << "GL_RENDERER \"" << glRenderer << "\": " << automatic.reason;
    if (softwareGl) {
        EXPECT_EQ(automatic.name, "software");
        EXPECT_EQ(automatic.glRenderer, glRenderer);
        EXPECT_NE(automatic.reason.find(glRenderer), std::string::npos) << automatic.reason;
    } else {
        std::printf("note: the OpenGL renderer here is \"%s\", not a software one\n",
                    glRenderer.c_str());
    }
    // The software renderer chosen instead draws and presents in the window.
    SDL_SetRenderDrawColor(automatic.renderer, 0x1B, 0x1F, 0x4B, 0xFF);
    EXPECT_EQ(SDL_RenderClear(automatic.renderer), 0) << SDL_GetError();
    SDL_RenderPresent(automatic.renderer);
}

TEST_F(RendererChoiceOnX11, WithoutAGraphicsDeviceAutoDoesNotAskOpenGlAtAll) {
    if (engine::HasGraphicsDeviceNode()) {
        GTEST_SKIP() << "this machine has a graphics device node";
    }
    const engine::RendererChoice& choice = Choose(RendererPreference::Auto, true);
    ASSERT_NE(choice.renderer, nullptr) << choice.reason;
    EXPECT_TRUE(choice.software);
    EXPECT_EQ(choice.glRenderer, "") << "no OpenGL driver was loaded to ask";
    EXPECT_NE(choice.reason.find("no graphics device"), std::string::npos) << choice.reason;
}

TEST_F(RendererChoiceOnX11, SoftwareAskedForIsSoftware) {
    const engine::RendererChoice& choice = Choose(RendererPreference::Software, true);
    ASSERT_NE(choice.renderer, nullptr) << choice.reason;
    EXPECT_TRUE(choice.software);
    EXPECT_EQ(choice.name, "software");
}

// The window's software renderer takes untextured triangles straight into the window's own
// pixels, in the window's pixel layout, before and after the window is resized (when SDL makes
// the window a new surface).
TEST_F(RendererChoiceOnX11, SoftwareWindowTakesTrianglesIntoItsPixelsAcrossAResize) {
    const engine::RendererChoice& choice = Choose(RendererPreference::Software, true);
    ASSERT_NE(choice.renderer, nullptr) << choice.reason;
    engine::Renderer renderer(choice.renderer);
    auto drawDisc = [&](float cx, float cy) {
        // A translucent disc of 24 triangles around (cx, cy), a colour running to its rim.
        std::vector<SDL_Vertex> v;
        std::vector<int> order;
        for (int i = 0; i < 24; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / 24;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / 24;
            v.push_back({{cx, cy}, {255, 255, 255, 128}, {0, 0}});
            v.push_back(
                {{cx + 60 * std::cos(a0), cy + 60 * std::sin(a0)}, {255, 0, 0, 128}, {0, 0}});
            v.push_back(
                {{cx + 60 * std::cos(a1), cy + 60 * std::sin(a1)}, {255, 0, 0, 128}, {0, 0}});
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            order.push_back(static_cast<int>(i));
        }
        engine::DrawList list;
        list.Add(nullptr, v.data(), static_cast<int>(v.size()), order.data(),
                 static_cast<int>(order.size()));
        renderer.Clear({0, 0, 0, 255});
        renderer.Draw(list);
    };
    auto pixel = [&](int x, int y) {
        Uint32 argb = 0;
        const SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(choice.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4),
                  0)
            << SDL_GetError();
        return argb;
    };
    // Near the centre: about white over black at half strength; outside the disc: black.
    auto grey = [](Uint32 argb) {
        const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
        return std::abs(r - 128) <= 1 && std::abs(g - 128) <= 4 && std::abs(b - 128) <= 4;
    };
    drawDisc(135, 240);
    EXPECT_TRUE(grey(pixel(135, 240))) << std::hex << pixel(135, 240);
    EXPECT_EQ(pixel(10, 10) & 0xFFFFFF, 0u);
    SDL_RenderPresent(choice.renderer);

    SDL_SetWindowSize(window_, 400, 300);
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(choice.renderer, &w, &h);
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 300);
    drawDisc(330, 240);  // beyond the old window's width
    EXPECT_TRUE(grey(pixel(330, 240))) << std::hex << pixel(330, 240);
    EXPECT_EQ(pixel(135, 240) & 0xFFFFFF, 0u);
    SDL_RenderPresent(choice.renderer);
}

}  // namespace
