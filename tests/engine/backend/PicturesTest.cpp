// Picture files through SDL_image (PNG and SVG), the resource loader hook, and bad files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/backend/ImageLoader.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture2D.h"
#include "tests/support/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tintora-pictures-" + std::to_string(rd()));
        fs::create_directories(dir / "Sprites");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Pictures, SvgDecodesAtItsSizeWithItsColours) {
    const fs::path svg = dir / "Sprites" / "Dot.svg";
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                          R"(<rect x="0" y="0" width="20" height="20" fill="#FF0000"/>)"
                          R"(<rect x="20" y="0" width="20" height="20" fill="#0000FF"/></svg>)";
    auto texture = engine::ImageLoader::Instance().Load(svg.string());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 40);
    EXPECT_EQ(texture->height(), 20);
    EXPECT_EQ(texture->GetPixel(5, 10), (engine::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel(35, 10), (engine::Rgba{0, 0, 255, 255}));
}

TEST_F(Pictures, PngRoundTripsAndResourcesDecodeThroughTheLoader) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "Sprites" / "Green.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(dir / "Sprites" / "Green.sprite.json") << R"({"border": [1, 1, 2, 1]})";

    engine::Resources::SetRoot(dir.string());
    engine::SpriteLoader::InstallResourceLoaders();
    engine::SpritePtr sprite = engine::Resources::LoadSprite("Sprites/Green");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size, engine::Vector2(8, 4));
    EXPECT_EQ(sprite->border.z, 2);
    engine::Texture2D* texture = engine::SpriteLoader::TextureOf(*sprite);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel(7, 3), (engine::Rgba{10, 200, 30, 255}));
    engine::Resources::SetSpriteLoader(nullptr);
    engine::Resources::SetAudioLoader(nullptr);
}

TEST_F(Pictures, BrokenAndMissingFilesLogAndGiveNothing) {
    enginetest::LogCapture log;
    const fs::path broken = dir / "Sprites" / "Broken.png";
    std::ofstream(broken) << "not a picture";
    EXPECT_EQ(engine::ImageLoader::Instance().Load(broken.string()), nullptr);
    EXPECT_EQ(engine::ImageLoader::Instance().Load(broken.string()), nullptr);  // remembered
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"Broken.png"}), 1);
    EXPECT_EQ(engine::SpriteLoader::LoadFile((dir / "none.png").string()), nullptr);
}

TEST(TextureEdits, PixelsOutsideAreIgnoredAndApplyPublishes) {
    auto t = std::make_shared<engine::Texture2D>(4, 2);
    const auto before = t->version();
    t->SetPixel(-1, 0, {1, 2, 3, 4});
    t->SetPixel(4, 0, {1, 2, 3, 4});
    t->Fill({9, 9, 9, 9});
    t->SetPixel(3, 1, {1, 2, 3, 4});
    EXPECT_EQ(t->GetPixel(3, 1), (engine::Rgba{1, 2, 3, 4}));
    EXPECT_EQ(t->GetPixel(0, 0), (engine::Rgba{9, 9, 9, 9}));
    EXPECT_EQ(t->GetPixel(9, 9), engine::Rgba{});
    t->Apply();
    EXPECT_GT(t->version(), before);
    EXPECT_NE(t->id(), engine::Texture2D(1, 1).id());
}

}  // namespace
