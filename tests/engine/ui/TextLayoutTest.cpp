// Text layout: line breaks, alignment, character positions, truncation, best fit, and bad
// input (missing font, broken UTF-8).
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/FontLibrary.h"
#include "engine/ui/TextGenerator.h"

namespace {

using engine::TextAnchor;
using engine::TextGenerationSettings;
using engine::TextGenerator;

TextGenerationSettings Box(float w, float h, TextAnchor align = TextAnchor::UpperLeft) {
    TextGenerationSettings s;
    s.font = engine::Font::Regular();
    s.fontSize = 40;
    s.width = w;
    s.height = h;
    s.alignment = align;
    s.pivotX = 0;  // local origin at the box's top-left corner
    s.pivotY = 1;
    return s;
}

// The text of each generated line, as code point ranges of the input.
std::vector<std::u32string> LineTexts(const TextGenerator& g, const std::string& text) {
    const std::u32string cps = TextGenerator::DecodeUtf8(text);
    std::vector<std::u32string> out;
    for (int i = 0; i < g.lineCount(); ++i) {
        const int begin = g.lines()[i].startCharIdx;
        const int end = i + 1 < g.lineCount() ? g.lines()[i + 1].startCharIdx : g.characterCount();
        out.push_back(cps.substr(begin, end - begin));
    }
    return out;
}

TEST(TextLayout, WrapsAtBlanksAndKeepsEveryLineInsideTheBox) {
    const std::string text = "Sort the colours one tube at a time until every tube is done";
    TextGenerator g;
    ASSERT_TRUE(g.Populate(text, Box(400, 1000)));
    ASSERT_GE(g.lineCount(), 3);
    const auto lines = LineTexts(g, text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].back(), U' ') << "line " << i << " ends inside a word";
        }
        const int first = g.lines()[i].startCharIdx;
        EXPECT_FLOAT_EQ(g.characters()[first].cursorPos.x, 0.0f) << "line " << i;
    }
    for (const auto& c : g.characters()) {
        if (c.charWidth > 0 && c.cursorPos.x > 0) {
            // Visible characters end inside the box (trailing blanks may hang over).
            EXPECT_LE(c.cursorPos.x, 400.0f);
        }
    }
    EXPECT_EQ(g.characterCount(), static_cast<int>(text.size()));
}

TEST(TextLayout, LinesStackDownwardsByTheLineHeight) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("one\ntwo\nthree", Box(1000, 1000)));
    ASSERT_EQ(g.lineCount(), 3);
    const float h = g.lines()[0].height;
    EXPECT_GT(h, 40.0f * 0.9f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(g.lines()[i].topY, -h * static_cast<float>(i), 1.0f);
        const auto& first = g.characters()[g.lines()[i].startCharIdx];
        EXPECT_NEAR(first.cursorPos.y, g.lines()[i].topY, 1e-3f);
    }
    // "\n" belongs to its line and has no width.
    EXPECT_EQ(g.lines()[1].startCharIdx, 4);
    EXPECT_FLOAT_EQ(g.characters()[3].charWidth, 0.0f);
}

TEST(TextLayout, CursorPositionsAdvanceByEachCharacterWidth) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("Hello", Box(1000, 100)));
    ASSERT_EQ(g.characterCount(), 5);
    for (int i = 1; i < 5; ++i) {
        const auto& prev = g.characters()[i - 1];
        const auto& cur = g.characters()[i];
        EXPECT_GT(cur.cursorPos.x, prev.cursorPos.x);
        // Kerning may move a pair by a pixel or two at most.
        EXPECT_NEAR(cur.cursorPos.x - prev.cursorPos.x, prev.charWidth, 2.0f);
    }
}

TEST(TextLayout, CjkTextBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    const std::string text = "色を並べ替えて、すべての試験管をそろえよう。";
    TextGenerator g;
    ASSERT_TRUE(g.Populate(text, Box(300, 1000)));
    ASSERT_GE(g.lineCount(), 2);
    const auto lines = LineTexts(g, text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].front(), U'、');
        EXPECT_NE(lines[i].front(), U'。');
    }
    for (const auto& c : g.characters()) {
        EXPECT_LE(c.cursorPos.x + c.charWidth, 300.5f);
    }
}

TEST(TextLayout, AWordWiderThanTheBoxIsCutInside) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("Supercalifragilistic", Box(150, 1000)));
    EXPECT_GE(g.lineCount(), 2);
    for (const auto& c : g.characters()) {
        EXPECT_LE(c.cursorPos.x + c.charWidth, 150.5f);
    }
}

TEST(TextLayout, AlignmentPlacesTheLineInTheBox) {
    struct Case {
        TextAnchor align;
        float leftGapShare;  // share of the free width left of the line
        float topGapShare;   // share of the free height above the line
    };
    for (const Case c :
         {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
          Case{TextAnchor::LowerRight, 1, 1}, Case{TextAnchor::UpperCenter, 0.5f, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        TextGenerator g;
        ASSERT_TRUE(g.Populate("Tube", Box(600, 300, c.align)));
        ASSERT_EQ(g.lineCount(), 1);
        const auto& chars = g.characters();
        const float lineWidth =
            chars.back().cursorPos.x + chars.back().charWidth - chars.front().cursorPos.x;
        EXPECT_NEAR(chars.front().cursorPos.x, (600 - lineWidth) * c.leftGapShare, 1.0f);
        const float lineHeight = g.lines()[0].height;
        EXPECT_NEAR(-g.lines()[0].topY, (300 - lineHeight) * c.topGapShare, 1.0f);
    }
}

TEST(TextLayout, PivotMovesTheLocalOrigin) {
    TextGenerator g;
    auto s = Box(600, 300);
    s.pivotX = 0.5f;
    s.pivotY = 0.5f;
    ASSERT_TRUE(g.Populate("Tube", s));
    EXPECT_FLOAT_EQ(g.characters()[0].cursorPos.x, -300.0f);
    EXPECT_FLOAT_EQ(g.lines()[0].topY, 150.0f);
}

TEST(TextLayout, TruncateDropsLinesBelowTheBoxAndOverflowKeepsThem) {
    const std::string text = "one\ntwo\nthree\nfour";
    auto s = Box(1000, 100);  // room for two lines of size 40
    TextGenerator truncated;
    ASSERT_TRUE(truncated.Populate(text, s));
    EXPECT_EQ(truncated.lineCount(), 2);
    EXPECT_EQ(truncated.characterCount(), 8);  // "one\ntwo\n"
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    TextGenerator overflow;
    ASSERT_TRUE(overflow.Populate(text, s));
    EXPECT_EQ(overflow.lineCount(), 4);
}

TEST(TextLayout, BestFitShrinksUntilTheTextFits) {
    auto s = Box(300, 60);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 80;
    TextGenerator g;
    ASSERT_TRUE(g.Populate("Restart the level", s));
    EXPECT_LT(g.fontSizeUsedForBestFit(), 40);
    EXPECT_GE(g.fontSizeUsedForBestFit(), 10);
    EXPECT_EQ(g.lineCount(), 1);
    EXPECT_LE(g.characters().back().cursorPos.x + g.characters().back().charWidth, 300.5f);
}

TEST(TextLayout, ScaleFactorKeepsLocalUnitsButDrawsAtScreenSize) {
    auto s = Box(1000, 200);
    TextGenerator unscaled, halved;
    ASSERT_TRUE(unscaled.Populate("Tintora", s));
    s.scaleFactor = 0.5f;
    ASSERT_TRUE(halved.Populate("Tintora", s));
    ASSERT_EQ(unscaled.characterCount(), halved.characterCount());
    const float w1 = unscaled.characters().back().cursorPos.x;
    const float w2 = halved.characters().back().cursorPos.x;
    EXPECT_NEAR(w1, w2, w1 * 0.08f);  // hinting at 20 px differs a little from 40 px
    ASSERT_FALSE(halved.quads().empty());
    // Glyph quads are in local units: a glyph drawn at 20 px still spans about 40 units.
    const auto& q = unscaled.quads()[0];
    const auto& qh = halved.quads()[0];
    EXPECT_NEAR(q.max.y - q.min.y, qh.max.y - qh.min.y, 3.0f);
}

TEST(TextLayout, BadInputNeverCrashes) {
    TextGenerator g;
    auto s = Box(200, 200);
    s.font = engine::Font::Get("No Such Family");
    EXPECT_FALSE(s.font->valid());
    EXPECT_FALSE(g.Populate("anything", s));
    EXPECT_EQ(g.lineCount(), 0);
    EXPECT_TRUE(g.quads().empty());

    s.font = nullptr;
    EXPECT_FALSE(g.Populate("anything", s));

    // Broken UTF-8 shows replacement characters, one per bad byte.
    const std::string broken = std::string("a") + '\xC3' + "b" + '\xFF';
    EXPECT_EQ(TextGenerator::DecodeUtf8(broken), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD}));
    s = Box(0, 0);
    EXPECT_TRUE(g.Populate(broken, s));  // a zero box shows nothing but lays out fine
    EXPECT_EQ(g.lineCount(), 0);
    s = Box(200, 200);
    s.fontSize = 0;
    EXPECT_TRUE(g.Populate("x", s));
    EXPECT_EQ(g.characterCount(), 0);
}

}  // namespace

namespace {

TEST(TextLayout, KoreanBreaksAtBlanksLikeLatin) {
    const std::string text = "색을 정리해서 모든 시험관을 맞춰 보세요";
    TextGenerator g;
    ASSERT_TRUE(g.Populate(text, Box(330, 1000)));
    ASSERT_GE(g.lineCount(), 2);
    const auto lines = LineTexts(g, text);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].back(), U' ') << "line " << i << " ends inside a word";
    }
}

}  // namespace

namespace {

// Width of `text` on one line at the box's font size.
float OneLineWidth(const std::string& text) {
    auto s = Box(100000, 1000);
    TextGenerator g;
    g.Populate(text, s);
    return g.preferredWidth();
}

// Japanese wraps anywhere, but never leaves one character alone on the last line: the break
// moves to after a comma when the line before has one past its first third, else back by a
// character. The box is made just too narrow for the last character.
TEST(TextLayout, JapaneseLastLineNeverHoldsALoneCharacter) {
    struct Case {
        const char* text;
        const char* lastLine;
    };
    for (const Case& c :
         {Case{"同じ色の上か、空のチューブにだけ注げます", "空のチューブにだけ注げます"},
          Case{"空のチューブにだけ注げます", "ます"}}) {
        SCOPED_TRACE(c.text);
        const std::u32string cps = TextGenerator::DecodeUtf8(c.text);
        std::string allButLast(c.text);
        allButLast.resize(allButLast.size() - 3);  // one three-byte character fewer
        const float width = OneLineWidth(allButLast) + 1;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, Box(width, 1000)));
        ASSERT_EQ(g.lineCount(), 2);
        EXPECT_EQ(LineTexts(g, c.text).back(), TextGenerator::DecodeUtf8(c.lastLine));
        for (const auto& ch : g.characters()) {
            EXPECT_LE(ch.cursorPos.x + ch.charWidth, width + 0.5f);
        }
    }
}

// Best fit measures a line with the blanks between its words: a one-line title never ends
// wider than its box.
TEST(TextLayout, BestFitOnOneLineCountsTheBlanksBetweenWords) {
    const std::string text = "Level 1 2 3 4 5 6 7 8 9";
    auto s = Box(OneLineWidth("Level123456789") + 4, 60);
    s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 40;
    TextGenerator g;
    ASSERT_TRUE(g.Populate(text, s));
    EXPECT_EQ(g.lineCount(), 1);
    EXPECT_LT(g.fontSizeUsedForBestFit(), 40);
    EXPECT_LE(g.characters().back().cursorPos.x + g.characters().back().charWidth, s.width + 0.5f);
}

}  // namespace
