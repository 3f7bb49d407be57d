// Picture files through SDL_image (PNG and SVG), the resource loader hook, and bad files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/ImageLoader.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/platform/Application.h"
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
        engine::ApplicationConfig config;
        config.dataDir = (dir / "data").string();
        engine::Application::Configure(config);
    }
    void TearDown() override {
        engine::Application::Configure({});
        fs::remove_all(dir);
    }
    // The rasters kept in the cache folder (with a data folder given: its "TemporaryCache").
    std::vector<fs::path> Rasters() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e :
             fs::directory_iterator(dir / "data" / "TemporaryCache" / "sprites", ec)) {
            files.push_back(e.path());
        }
        return files;
    }
    fs::path dir;
};

std::string TwoSquares(const char* left, const char* right) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)") +
           R"(<rect x="0" y="0" width="20" height="20" fill=")" + left + R"("/>)" +
           R"(<rect x="20" y="0" width="20" height="20" fill=")" + right + R"("/></svg>)";
}

// An SVG is rasterised once and its raster kept in the data folder; a later run (here: the
// loader forgetting the file) takes the kept raster, and a changed drawing is rasterised anew.
TEST_F(Pictures, SvgRastersAreKeptPerDrawingAndUsedAgain) {
    auto& loader = engine::ImageLoader::Instance();
    const fs::path svg = dir / "Sprites" / "Kept.svg";
    std::ofstream(svg) << TwoSquares("#FF0000", "#0000FF");
    const auto first = loader.Load(svg.string());
    ASSERT_TRUE(first);
    ASSERT_EQ(Rasters().size(), 1u);

    // Prove the second load reads the kept raster: mark a pixel in it.
    const fs::path raster = Rasters().front();
    {
        std::fstream f(raster, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(12);  // after the header: pixel (0, 0)
        const char green[4] = {0, char(255), 0, char(255)};
        f.write(green, 4);
    }
    loader.Forget(svg.string());
    const auto again = loader.Load(svg.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width(), 40);
    EXPECT_EQ(again->GetPixel(0, 0), (engine::Rgba{0, 255, 0, 255})) << "the kept raster";
    EXPECT_EQ(again->GetPixel(35, 10), (engine::Rgba{0, 0, 255, 255}));

    // A changed drawing gets a raster of its own.
    std::ofstream(svg, std::ios::trunc) << TwoSquares("#00FF00", "#FFFFFF");
    loader.Forget(svg.string());
    const auto changed = loader.Load(svg.string());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->GetPixel(35, 10), (engine::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(Rasters().size(), 2u);

    // A kept raster of the wrong length is not used: the drawing is rasterised again.
    for (const fs::path& r : Rasters()) {
        fs::resize_file(r, 20);
    }
    loader.Forget(svg.string());
    const auto rebuilt = loader.Load(svg.string());
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->GetPixel(5, 10), (engine::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(rebuilt->GetPixel(35, 10), (engine::Rgba{255, 255, 255, 255}));
    loader.Forget(svg.string());
}

// Rasters made ahead of time (the build's "SpriteRasters") are used before anything is
// rasterised and nothing goes to the data folder; a drawing without one there (changed since,
// or not shipped) is rasterised and kept in the data folder as before.
TEST_F(Pictures, ShippedRastersComeFirstAndOnlyForTheSameDrawing) {
    auto& loader = engine::ImageLoader::Instance();
    const fs::path shipped = dir / "SpriteRasters";
    const std::string drawing = TwoSquares("#FF0000", "#0000FF");
    const auto made = engine::ImageLoader::Decode(drawing);
    ASSERT_TRUE(made);
    made->SetPixel(0, 0, {0, 255, 0, 255});  // a mark that only the shipped raster has
    ASSERT_TRUE(engine::ImageLoader::WriteRaster(
        (shipped / engine::ImageLoader::RasterName(drawing)).string(), *made));
    loader.SetShippedRasterFolder(shipped.string());

    const fs::path svg = dir / "Sprites" / "Shipped.svg";
    std::ofstream(svg) << drawing;
    const auto first = loader.Load(svg.string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetPixel(0, 0), (engine::Rgba{0, 255, 0, 255})) << "the shipped raster";
    EXPECT_EQ(first->GetPixel(35, 10), (engine::Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(Rasters().empty()) << "nothing rasterised, nothing kept";

    std::ofstream(svg, std::ios::trunc) << TwoSquares("#00FF00", "#FFFFFF");
    loader.Forget(svg.string());
    const auto changed = loader.Load(svg.string());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->GetPixel(35, 10), (engine::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(Rasters().size(), 1u);
    loader.Forget(svg.string());
    loader.SetShippedRasterFolder("");
}

// Without a data folder given, a raster goes to $XDG_CACHE_HOME/<product>/sprites, never to
// the data folder ($XDG_DATA_HOME/<product>), which keeps only what the game itself stores.
TEST_F(Pictures, RastersGoToTheCacheFolderNotTheDataFolder) {
    const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string oldCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    ::setenv("XDG_DATA_HOME", (dir / "xdg-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    engine::Application::Configure({});
    auto& loader = engine::ImageLoader::Instance();
    const fs::path svg = dir / "Sprites" / "Cached.svg";
    std::ofstream(svg) << TwoSquares("#123456", "#654321");
    EXPECT_TRUE(loader.Load(svg.string()));
    loader.Forget(svg.string());
    std::error_code ec;
    const auto kept =
        std::distance(fs::directory_iterator(dir / "xdg-cache" / "tintora" / "sprites", ec),
                      fs::directory_iterator());
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(fs::exists(dir / "xdg-data")) << "nothing in the data folder";
    for (const auto& [name, old] :
         {std::pair{"XDG_DATA_HOME", oldData}, {"XDG_CACHE_HOME", oldCache}}) {
        if (old.empty()) {
            ::unsetenv(name);
        } else {
            ::setenv(name, old.c_str(), 1);
        }
    }
}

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

TEST(TextureEdits, TheRowsOfTheLatestChangesAreKept) {
    engine::Texture2D t(4, 8);
    const std::uint64_t made = t.version();
    using Rows = engine::Texture2D::Rows;
    EXPECT_EQ(t.ChangedSince(made), Rows{});
    EXPECT_EQ(t.ChangedSince(0), std::nullopt) << "a copy that has nothing takes everything";
    t.Apply({2, 1});
    t.Apply({5, 2});
    EXPECT_EQ(t.ChangedSince(made), (Rows{2, 5}));
    EXPECT_EQ(t.ChangedSince(made + 1), (Rows{5, 2}));
    EXPECT_EQ(t.ChangedSince(t.version()), Rows{});
    EXPECT_EQ(t.ChangedSince(t.version() + 1), std::nullopt);
    const std::uint64_t before = t.version();
    t.Apply({-3, 4});  // clipped to the texture
    EXPECT_EQ(t.ChangedSince(before), (Rows{0, 1}));
    t.Apply({7, 9});
    EXPECT_EQ(t.ChangedSince(before + 1), (Rows{7, 1}));
    t.Apply({3, 0});  // nothing
    EXPECT_EQ(t.ChangedSince(before + 2), Rows{});
    t.Apply();
    EXPECT_EQ(t.ChangedSince(before + 3), (Rows{0, 8}));
    for (int i = 0; i < 20; ++i) {
        t.Apply({1, 1});
    }
    EXPECT_EQ(t.ChangedSince(before), std::nullopt) << "too far behind to know";
    EXPECT_EQ(t.ChangedSince(t.version() - 3), (Rows{1, 1}));
}

// A surface in the texture's own layout (copied as it is) and one in another layout (converted
// first) land alike, clipped at the texture's edges; pixels handed over must fill the texture.
TEST(TextureEdits, BlitsOfEitherLayoutLandAlikeAndPixelsMustFit) {
    struct Layout {
        Uint32 format;
        const char* name;
    };
    const Layout layouts[] = {{SDL_PIXELFORMAT_RGBA32, "RGBA32"},
                              {SDL_PIXELFORMAT_ARGB8888, "ARGB8888"}};
    for (const Layout& layout : layouts) {
        // 3 x 2 pixels, each row padded beyond its pixels (pitch 32).
        SDL_PixelFormat* format = SDL_AllocFormat(layout.format);
        ASSERT_NE(format, nullptr);
        std::vector<Uint32> rows(16, 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                rows[static_cast<std::size_t>(y) * 8 + x] =
                    SDL_MapRGBA(format, static_cast<Uint8>(10 * x + 1), static_cast<Uint8>(100 + y),
                                7, static_cast<Uint8>(200 + x));
            }
        }
        SDL_FreeFormat(format);
        SDL_Surface* padded =
            SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), 3, 2, 32, 32, layout.format);
        ASSERT_NE(padded, nullptr);
        engine::Texture2D t(4, 4);
        t.Blit(padded, 2, 3);  // only (0, 0) and (1, 0) of the source fit
        EXPECT_EQ(t.GetPixel(2, 3), (engine::Rgba{1, 100, 7, 200})) << layout.name;
        EXPECT_EQ(t.GetPixel(3, 3), (engine::Rgba{11, 100, 7, 201})) << layout.name;
        EXPECT_EQ(t.GetPixel(1, 3), engine::Rgba{}) << layout.name;
        t.Blit(padded, -1, -1);  // source (1, 1) and (2, 1) land on the top row
        EXPECT_EQ(t.GetPixel(0, 0), (engine::Rgba{11, 101, 7, 201})) << layout.name;
        EXPECT_EQ(t.GetPixel(1, 0), (engine::Rgba{21, 101, 7, 202})) << layout.name;
        EXPECT_EQ(t.GetPixel(2, 0), engine::Rgba{}) << layout.name;
        EXPECT_EQ(t.GetPixel(0, 1), engine::Rgba{}) << layout.name;
        SDL_FreeSurface(padded);
    }

    const engine::Texture2D::Pixels pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto adopted = engine::Texture2D::FromPixels(2, 1, pixels);
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->GetPixel(1, 0), (engine::Rgba{5, 6, 7, 8}));
    EXPECT_EQ(engine::Texture2D::FromPixels(3, 1, pixels), nullptr);
    EXPECT_EQ(engine::Texture2D::FromPixels(0, 2, {}), nullptr);
}

}  // namespace
