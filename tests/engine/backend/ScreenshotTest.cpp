// Off-screen rendering: the interface drawn through the software renderer and written as PNG.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <random>

#include "../ui/UITestSupport.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace {

namespace fs = std::filesystem;

// The name joins a random_device number with gtest's seed, so runs sharing the temp folder are
// unlikely to write into the same directory. The caller deletes the directory when done.
fs::path UniqueDir() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() /
                   ("tintora-shot-" + std::to_string(rd()) + "-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    return dir;
}

// Joins a UI world to an off-screen target of the same size as its screen. Canvas units count up
// from the bottom and are halved, while pixels count down from the top: canvas point (300, 1500)
// is pixel (150, 960 - 750) = (150, 210), the spot most checks read.
class Screenshot : public uitest::UIWorld {
  protected:
    void SetUp() override {
        UIWorld::SetUp();
        platform->SetScreenSize(540, 960);  // canvas scale 0.5
        // The target has to match the screen size set above, or the pixel positions worked out in
        // the tests no longer hold.
        target = std::make_unique<engine::OffscreenTarget>(540, 960);
        ASSERT_TRUE(target->valid());
        // Opaque black makes undrawn pixels exactly {0, 0, 0, 255}, which the tests compare
        // against.
        render->clearColor = {0, 0, 0, 255};
    }
    void TearDown() override {
        target.reset();
        UIWorld::TearDown();
    }
    // Renders afresh on each call and without a Tick, so a property changed since the last call
    // shows in the pixel returned.
    engine::Rgba Draw(int x, int yFromTop) {
        render->RenderTo(target->renderer());
        return target->PixelAt(x, yFromTop);
    }
    std::unique_ptr<engine::OffscreenTarget> target;
};

TEST_F(Screenshot, PngIsWrittenWithTheColourDrawnAtAKnownSpot) {
    // Red square of 200 x 200 canvas units centred at (300, 1500) units: on a 540 x 960 screen
    // it covers pixels 100..200 across and 960 - 800 .. 960 - 700 down.
    MakeImage("Red", 300, 1500, 200, 200)->SetColor({1, 0, 0, 1});
    eng->Tick();
    render->RenderTo(target->renderer());
    const fs::path dir = UniqueDir();
    const fs::path file = dir / "shot.png";
    ASSERT_TRUE(target->SavePng(file.string()));
    ASSERT_TRUE(fs::exists(file));
    // A mere existence check would pass for an empty file; the size bound rules that out before
    // decoding.
    EXPECT_GT(fs::file_size(file), 100u);

    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    // RGBA32 puts red, green, blue and alpha in that byte order in memory on any machine, so the
    // lambda below can read bytes directly whatever format the PNG loaded as.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    auto pixel = [&](int x, int y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width *
        // 4.
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return engine::Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(150, 210), (engine::Rgba{255, 0, 0, 255}));  // inside the square
    EXPECT_EQ(pixel(50, 210), (engine::Rgba{0, 0, 0, 255}));     // left of it
    EXPECT_EQ(pixel(150, 100), (engine::Rgba{0, 0, 0, 255}));    // above it
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    fs::remove_all(dir);
}

TEST_F(Screenshot, DrawOrderAlphaAndCanvasGroups) {
    MakeImage("Blue", 300, 1500, 200, 200)->SetColor({0, 0, 1, 1});
    // Same centre but half the size: green covers pixels 125..175 across, blue 100..200. So x =
    // 150 lies in both and x = 110 in blue alone.
    engine::Image* over = MakeImage("Green", 300, 1500, 100, 100);
    over->SetColor({0, 1, 0, 1});
    eng->Tick();
    EXPECT_EQ(Draw(150, 210), (engine::Rgba{0, 255, 0, 255}));  // the later sibling on top
    EXPECT_EQ(Draw(110, 210), (engine::Rgba{0, 0, 255, 255}));

    auto* group = over->gameObject()->AddComponent<engine::CanvasGroup>();
    // Half of green's 255 over half of blue's 255 gives about 128 and 127; the tolerance of 3
    // absorbs rounding in the blend.
    group->alpha = 0.5f;
    const engine::Rgba mixed = Draw(150, 210);
    EXPECT_NEAR(mixed.g, 128, 3);
    EXPECT_NEAR(mixed.b, 127, 3);
    // At zero alpha green must leave no trace, so blue is compared exactly.
    group->alpha = 0;
    EXPECT_EQ(Draw(150, 210), (engine::Rgba{0, 0, 255, 255}));
}

TEST_F(Screenshot, EveryScriptPutsInkInItsLine) {
    const char* samples[] = {"Sort the colours", "Сортируйте цвета", "色を並べ替えて",
                             "색을 정리해서", "把颜色分好"};
    std::vector<engine::Text*> texts;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* go =
            engine::GameObject::CreateUI("T" + std::to_string(i), canvas->gameObject());
        auto* rt = go->rectTransform();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({1000, 100});
        rt->SetAnchoredPosition({20, -40.0f - 120.0f * i});
        auto* t = go->AddComponent<engine::Text>();
        t->SetText(samples[i]);
        t->SetFontSize(60);
        t->SetColor(engine::Color::white());
        texts.push_back(t);
    }
    eng->Tick();
    render->RenderTo(target->renderer());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(samples[i]);
        // Line i occupies canvas units y = 1880 - 120 i - 100 .. 1880 - 120 i from the bottom,
        // that is pixels (40 + 120 i) / 2 .. (140 + 120 i) / 2 from the top.
        int ink = 0;
        for (int y = (40 + 120 * i) / 2; y < (140 + 120 * i) / 2; ++y) {
            // The box starts at 20 units, which is pixel 10, and is 500 pixels wide, so the scan
            // stays within it.
            for (int x = 10; x < 500; ++x) {
                // The comparison adds 1 or 0. White text on black makes red alone enough, and the
                // threshold leaves out faint antialiased edges.
                ink += target->PixelAt(x, y).r > 128;
            }
        }
        EXPECT_GT(ink, 150);
        // One line means the sample did not wrap within its 1000 units, so its ink belongs to the
        // rows scanned.
        EXPECT_EQ(texts[i]->cachedTextGenerator().lineCount(), 1);
    }
}

TEST_F(Screenshot, UnchangedFramesRebuildNoMesh) {
    for (int i = 0; i < 20; ++i) {
        MakeImage("I" + std::to_string(i), 100 + 20 * i, 300, 10, 10);
    }
    render->BuildDrawList();
    // The count covers the latest build only: 20 new images the first time, then 0 when nothing
    // has changed.
    EXPECT_EQ(render->rebuiltMeshes(), 20);
    render->BuildDrawList();
    EXPECT_EQ(render->rebuiltMeshes(), 0);
    EXPECT_EQ(render->drawList().batches().size(), 1u);  // one untextured batch
}

}  // namespace
