// Every script the game ships texts in has a face, and draws ink.
#include <gtest/gtest.h>

#include "engine/backend/FontLibrary.h"
#include "tests/support/EngineTestSupport.h"

namespace {

struct ScriptCase {
    const char* script;
    char32_t ch;
};

class FontCoverage : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(FontCoverage, CharacterHasAFaceAndAGlyphImage) {
    auto& lib = engine::FontLibrary::Instance();
    for (const auto& font : {engine::Font::Regular(), engine::Font::Bold()}) {
        ASSERT_TRUE(font->valid()) << font->name();
        const engine::GlyphInfo g = lib.Glyph(*font, 40, GetParam().ch);
        EXPECT_GE(g.face, 0) << font->name();
        EXPECT_GT(g.advance, 0) << font->name();
        const engine::GlyphImage* image = lib.Image(*font, 40, GetParam().ch);
        ASSERT_NE(image, nullptr) << font->name();
        EXPECT_GT(image->slot.w, 2);
        EXPECT_GT(image->slot.h, 2);
        // The slot really holds ink.
        int ink = 0;
        for (int y = 0; y < image->slot.h; ++y) {
            for (int x = 0; x < image->slot.w; ++x) {
                ink += image->slot.page->GetPixel(image->slot.x + x, image->slot.y + y).a > 128;
            }
        }
        EXPECT_GT(ink, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FontCoverage,
    ::testing::Values(ScriptCase{"Latin", U'g'}, ScriptCase{"LatinAccent", U'é'},
                      ScriptCase{"Cyrillic", U'Ж'}, ScriptCase{"Hiragana", U'あ'},
                      ScriptCase{"Katakana", U'テ'}, ScriptCase{"Kanji", U'試'},
                      ScriptCase{"Hangul", U'한'}, ScriptCase{"Chinese", U'颜'}),
    [](const auto& info) { return std::string(info.param.script); });

// The faces the game names are found without fontconfig; the files must be the ones fontconfig
// itself would choose, or text would look different on a machine where the paths serve.
TEST(Fonts, KnownFacesAreTheFilesFontconfigChooses) {
    auto& lib = engine::FontLibrary::Instance();
    struct Case {
        const char* family;
        bool bold;
    };
    for (const Case c :
         {Case{"DejaVu Sans", false}, Case{"DejaVu Sans", true}, Case{"Droid Sans Fallback", false},
          Case{"NanumGothic", false}, Case{"NanumGothic", true}, Case{"Noto Sans CJK JP", true}}) {
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : ""));
        const auto known = lib.FindFontFile(c.family, c.bold);
        ASSERT_TRUE(known.has_value());
        EXPECT_EQ(known, lib.FindFontFileThroughFontconfig(c.family, c.bold));
    }
}

TEST(Fonts, FamiliesAreFoundByNameAndMissingOnesLogOnce) {
    enginetest::LogCapture log;
    auto& lib = engine::FontLibrary::Instance();
    EXPECT_TRUE(lib.FindFontFile("DejaVu Sans", false).has_value());
    EXPECT_TRUE(lib.FindFontFile("DejaVu Sans", true).has_value());
    EXPECT_NE(*lib.FindFontFile("DejaVu Sans", false), *lib.FindFontFile("DejaVu Sans", true));
    EXPECT_TRUE(lib.FindFontFile("Droid Sans Fallback", false).has_value());
    EXPECT_FALSE(lib.FindFontFile("Tintora Missing Face", false).has_value());

    EXPECT_EQ(engine::Font::Get("DejaVu Sans:bold")->faces().front(),
              engine::Font::Bold()->faces().front());
    auto missing = engine::Font::Get("Tintora Missing Face");
    EXPECT_FALSE(missing->valid());
    EXPECT_EQ(engine::Font::Get("Tintora Missing Face"), missing);  // cached: logged once
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"Tintora Missing Face"}), 1);
    EXPECT_EQ(lib.Image(*missing, 40, U'a'), nullptr);
}

TEST(Fonts, BlanksHaveAdvanceButNoImage) {
    auto font = engine::Font::Regular();
    auto& lib = engine::FontLibrary::Instance();
    EXPECT_GT(lib.Glyph(*font, 40, U' ').advance, 0);
    EXPECT_EQ(lib.Image(*font, 40, U' '), nullptr);
    EXPECT_EQ(lib.Image(*font, 40, U'\n'), nullptr);
}

// Text drawn while the library is still being loaded beside it (a window's start) waits for the
// loading and comes out as any other: a glyph of a size no test drew yet, with its pixels.
TEST(Fonts, TextDrawnWhileTheLibraryLoadsBesideIt) {
    engine::TextLibraryLoader loader;
    auto font = engine::Font::Bold();
    auto& lib = engine::FontLibrary::Instance();
    const engine::GlyphImage* image = lib.Image(*font, 57, U'W');
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->slot.page, nullptr);
    EXPECT_GT(image->slot.w, 20);
    int inked = 0;
    for (int y = 0; y < image->slot.h; ++y) {
        for (int x = 0; x < image->slot.w; ++x) {
            inked += image->slot.page->GetPixel(image->slot.x + x, image->slot.y + y).a > 128;
        }
    }
    EXPECT_GT(inked, image->slot.w * image->slot.h / 8);
}

}  // namespace
