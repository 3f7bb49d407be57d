#pragma once
// Lays text out in a rectangle: line breaks (at blanks, between CJK characters, inside a word
// that is wider than the box, and at "\n"), alignment, line spacing, vertical truncation and
// best fit. Gives the generated lines, one character record per character shown and the glyph
// quads to draw. Coordinates are the text object's local units: origin at its pivot, y up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/FontLibrary.h"
#include "engine/core/Math.h"

namespace engine {

class Texture2D;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float width = 100, height = 100;  // the box, in local units
    float pivotX = 0.5f, pivotY = 0.5f;
    float scaleFactor = 1.0f;  // screen pixels per local unit; glyphs are drawn at that size
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

struct UICharInfo {
    Vector2 cursorPos;    // left edge of the character, top of its line
    float charWidth = 0;  // advance
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;  // line height including spacing
    float topY = 0;    // top of the line
    float leading = 0;
};

struct GlyphQuad {
    Texture2D* texture = nullptr;
    Vector2 min, max;      // local units: bottom-left and top-right
    Vector2 uvMin, uvMax;  // uv of bottom-left and top-right (v = 0 at the bottom)
};

class TextGenerator {
  public:
    // Lays out `text` (UTF-8; invalid bytes show as U+FFFD). Returns false (and shows nothing)
    // when the font is missing. Repeated calls with the same text and settings do no work.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate() { valid_ = false; }

    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UICharInfo>& characters() const { return characters_; }
    const std::vector<GlyphQuad>& quads() const { return quads_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int characterCount() const { return static_cast<int>(characters_.size()); }
    int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
    // Size the text needs without wrapping (width) and with the current wrapping (height).
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }

    static std::u32string DecodeUtf8(std::string_view text);

  private:
    struct Range {
        int begin, end;  // code point indices, end exclusive (a "\n" belongs to its line)
    };
    std::vector<Range> BreakLines(const std::u32string& cps, int pixelSize, float maxWidthPx,
                                  std::vector<int>& advances);
    static void AvoidLoneLastCharacters(const std::u32string& cps, const std::vector<int>& advances,
                                        float maxWidthPx, std::vector<Range>& ranges);
    void Build(const std::u32string& cps, int pixelSize);

    bool valid_ = false;
    std::string text_;
    TextGenerationSettings settings_;
    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> characters_;
    std::vector<GlyphQuad> quads_;
    int fontSizeUsed_ = 0;
    float preferredWidth_ = 0, preferredHeight_ = 0;
};

}  // namespace engine
