/*
 * Turns UTF-8 text into lines, one cursor record per character and textured glyph quads. Populate
 * is the entry point: it returns early when text and settings are unchanged, otherwise it clears
 * the old results, decodes the text, picks a font size and hands over to Build. Both the best-fit
 * search and Build split the text with BreakLines, whose ranges run on from one another without
 * gaps, each newline belonging to the line it ends. BreakLines and Build read settings_, so
 * Populate must have stored a valid font and a positive scale there first. Measuring is done in
 * scaled pixels, and results are divided by the scale factor to give local units.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Newlines are not counted as blanks here, so code that trims a line's end tests for them
// separately.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0;
}

// Chinese and Japanese break between any two characters; Korean, like Latin, at blanks.
bool IsBreakableIdeograph(char32_t c) {
    // The ranges also take in kana, ideographic punctuation and full-width forms. Hangul syllables
    // (0xAC00 to 0xD7A3) lie outside them, which is what makes Korean wrap at blanks.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line (it stays with the character before it).
bool NoBreakBefore(char32_t c) {
    // This only steers where breaks are recorded. A line that has no recorded break is still split
    // before such a character when it overflows. The ASCII marks matter where they follow an
    // ideograph, since Latin text gets its breaks from blanks.
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0x300D:
        case 0x300F:
        case 0xFF09:
        case 0x30FC:
        case 0xFF1A:
        case 0xFF1B:
        case U',':
        case U'.':
        case U'!':
        case U'?':
        case U':':
        case U';':
        case U')':
            return true;
        default:
            return false;
    }
}

// Never below 1, so a small size with a small scale still asks for a usable glyph size. Size 14 at
// scale 1.5 gives 21.
int PixelSize(int fontSize, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
}

}  // namespace

// The result can be shorter than the plain decoding, because "\r\n" becomes one character.
// Character indices in lines_ and characters_ refer to this normalised text. The call below needs
// its engine:: prefix: without it the name would find this method and recurse.
std::u32string TextGenerator::DecodeUtf8(std::string_view s) {
    const std::u32string decoded = engine::DecodeUtf8(s);
    std::u32string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char32_t cp = decoded[i];
        if (cp == U'\r') {
            // "\r\n" and a lone "\r" both end the line once.
            if (i + 1 < decoded.size() && decoded[i + 1] == U'\n') {
                ++i;
            }
            cp = U'\n';
        }
        out.push_back(cp);
    }
    return out;
}

// Greedy line breaking: walks the characters adding up advances and, on overflow, cuts at the last
// recorded break and rescans from there. Fills advances with one entry per character, kerning not
// included. Text ending in a newline gets no extra empty line after it, and empty text gives no
// ranges.
std::vector<TextGenerator::Range> TextGenerator::BreakLines(const std::u32string& cps,
                                                            int pixelSize, float maxWidthPx,
                                                            std::vector<int>& advances) {
    FontLibrary& lib = FontLibrary::Instance();
    const Font& font = *settings_.font;
    const int n = static_cast<int>(cps.size());
    advances.assign(n, 0);
    std::vector<int> faces(n, -1);
    for (int i = 0; i < n; ++i) {
        const GlyphInfo g = lib.Glyph(font, pixelSize, cps[i]);
        advances[i] = g.advance;
        faces[i] = g.face;
    }
    // Kerning is defined within one font face, so a pair drawn from two faces, or a character with
    // no face, gets none.
    auto kerning = [&](int i) {
        if (i == 0 || faces[i] < 0 || faces[i] != faces[i - 1]) {
            return 0;
        }
        return lib.Kerning(faces[i], pixelSize, cps[i - 1], cps[i]);
    };

    std::vector<Range> ranges;
    int lineStart = 0, lastBreak = -1;
    float x = 0;
    int i = 0;
    while (i < n) {
        const char32_t c = cps[i];
        if (c == U'\n') {
            ranges.push_back({lineStart, i + 1});
            lineStart = i + 1;
            lastBreak = -1;
            x = 0;
            ++i;
            continue;
        }
        const int advance = advances[i] + (i > lineStart ? kerning(i) : 0);
        // Blanks never trigger a wrap; they hang past the right edge and stay with the line they
        // end. The test i > lineStart lets the first character of a line through even if it is
        // wider than the box, so each cut line holds at least one character and the loop always
        // advances.
        if (x + static_cast<float>(advance) > maxWidthPx && i > lineStart && !IsSpace(c)) {
            // With no break recorded, as in a long word, the line is cut right before the
            // character that overflows.
            int end = lastBreak > lineStart ? lastBreak : i;
            ranges.push_back({lineStart, end});
            lineStart = end;
            lastBreak = -1;
            x = 0;
            i = end;
            continue;
        }
        // Records a break in front of the ideograph, which allows one between a Latin word and the
        // ideograph after it. It also keeps punctuation attached: with advances of 10 and a width
        // of 25, two ideographs and a comma overflow at the comma, the recorded break is 1, and
        // the second ideograph moves down together with the comma.
        if (IsBreakableIdeograph(c) && i > lineStart && !NoBreakBefore(c)) {
            lastBreak = i;
        }
        x += static_cast<float>(advance);
        if (IsSpace(c) || (IsBreakableIdeograph(c) && !(i + 1 < n && NoBreakBefore(cps[i + 1])))) {
            lastBreak = i + 1;
        }
        ++i;
    }
    if (lineStart < n) {
        ranges.push_back({lineStart, n});
    }
    // Runs on the finished ranges and may only move the boundary between the last two, so their
    // number stays the same.
    AvoidLoneLastCharacters(cps, advances, maxWidthPx, ranges);
    return ranges;
}

// Japanese and Chinese text may break between any two characters, which can leave one
// character alone on the last line of a paragraph. When that happens the last break moves
// back: to just after a comma or full stop past the first third of the line before (the
// break a reader expects), else by as many characters as the last line needs to hold two.
void TextGenerator::AvoidLoneLastCharacters(const std::u32string& cps,
                                            const std::vector<int>& advances, float maxWidthPx,
                                            std::vector<Range>& ranges) {
    // Only the last two ranges of the whole text are looked at.
    if (ranges.size() < 2) {
        return;
    }
    Range& prev = ranges[ranges.size() - 2];
    Range& last = ranges.back();
    if (prev.end != last.begin || prev.end <= prev.begin || cps[prev.end - 1] == U'\n' ||
        !IsBreakableIdeograph(cps[prev.end - 1]) || !IsBreakableIdeograph(cps[last.begin])) {
        return;  // a paragraph's end, or a break at a blank
    }
    // Counts what a reader sees as characters: closing punctuation does not count, so an ideograph
    // followed by a full stop is still alone.
    int visible = 0;
    for (int k = last.begin; k < last.end; ++k) {
        visible += cps[k] != U'\n' && !IsSpace(cps[k]) && !NoBreakBefore(cps[k]) ? 1 : 0;
    }
    if (visible >= 2) {
        return;
    }
    auto width = [&](int from, int to) {
        float w = 0;
        for (int k = from; k < to; ++k) {
            w += cps[k] == U'\n' ? 0.0f : static_cast<float>(advances[k]);
        }
        return w;
    };
    // A new break must leave the previous line non-empty, start the last line with an ideograph
    // that may begin a line, and keep the lengthened last line within the width.
    auto allowed = [&](int at) {
        return at > prev.begin && at < prev.end && !NoBreakBefore(cps[at]) &&
               IsBreakableIdeograph(cps[at]) && width(at, last.end) <= maxWidthPx;
    };
    int at = -1;
    // For a previous line covering 0 to 12 this is 4, so the search tries breaks from 11 down to 5
    // and takes the comma or full stop nearest the line's end.
    const int third = prev.begin + (prev.end - prev.begin) / 3;
    for (int k = prev.end - 1; k > third && at < 0; --k) {
        const char32_t c = cps[k - 1];
        if ((c == 0x3001 || c == 0x3002 || c == 0xFF0C) && allowed(k)) {
            at = k;
        }
    }
    // With one visible character on the last line this moves one character down, or two if the
    // first choice is not allowed; with none visible it moves two or three. If no position
    // qualifies, at stays -1 and the ranges are left alone.
    for (int k = prev.end - 1; at < 0 && k > prev.begin && prev.end - k <= 2 - visible + 1; --k) {
        if (allowed(k) && prev.end - k >= 2 - visible) {
            at = k;
        }
    }
    if (at > 0) {
        prev.end = at;
        last.begin = at;
    }
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    // The comparison covers every setting, and a failed font is remembered too, so a repeated call
    // with it returns false without new work.
    if (valid_ && text == text_ && settings == settings_) {
        return settings_.font && settings_.font->valid();
    }
    valid_ = true;
    text_ = std::string(text);
    settings_ = settings;
    lines_.clear();
    characters_.clear();
    quads_.clear();
    preferredWidth_ = preferredHeight_ = 0;
    fontSizeUsed_ = settings.fontSize;
    if (!settings_.font || !settings_.font->valid()) {
        return false;
    }
    // Written as a negated comparison so that NaN is caught as well; Build divides by this value.
    if (!(settings_.scaleFactor > 0.0f) || !std::isfinite(settings_.scaleFactor)) {
        settings_.scaleFactor = 1.0f;
    }
    const std::u32string cps = DecodeUtf8(text_);
    int fontSize = std::max(0, settings_.fontSize);
    if (settings_.resizeTextForBestFit) {
        // The largest size whose lines all fit the box.
        int lo = std::max(1, settings_.resizeTextMinSize);
        int hi = std::max(lo, settings_.resizeTextMaxSize);
        const float scale = settings_.scaleFactor;
        // Tries one candidate size by really breaking the text at it. The last line needs only its
        // own height, not the spacing after it: three lines of height 20 with spacing 1.5 need 2 *
        // 30 + 20 = 80 pixels. Half a pixel of slack absorbs rounding.
        auto fits = [&](int size) {
            const int px = PixelSize(size, scale);
            std::vector<int> adv;
            const bool wrap = settings_.horizontalOverflow == HorizontalWrapMode::Wrap;
            const float maxW = wrap ? settings_.width * scale : std::numeric_limits<float>::max();
            auto ranges = BreakLines(cps, px, maxW, adv);
            const FontMetrics m = FontLibrary::Instance().Metrics(*settings_.font, px);
            const float lh = static_cast<float>(m.lineHeight) * settings_.lineSpacing;
            const float needH = ranges.empty() ? 0.0f
                                               : static_cast<float>(ranges.size() - 1) * lh +
                                                     static_cast<float>(m.lineHeight);
            if (needH > settings_.height * scale + 0.5f) {
                return false;
            }
            for (const Range& r : ranges) {
                // The line's width: every advance up to its last visible character (spaces
                // between words count, those that end the line do not).
                int end = r.end;
                while (end > r.begin && (cps[end - 1] == U'\n' || IsSpace(cps[end - 1]))) {
                    --end;
                }
                int w = 0;
                for (int k = r.begin; k < end; ++k) {
                    w += adv[k];
                }
                // The width is checked even when wrapping is off, and with wrapping on it still
                // rejects a size at which a single character is wider than the box.
                if (static_cast<float>(w) > settings_.width * scale + 0.5f) {
                    return false;
                }
            }
            return true;
        };
        // Binary search, relying on smaller sizes fitting whenever a larger one does. With 10 to
        // 40 it tries 25 first, then 33 if that fits or 17 if not. When nothing fits, the minimum
        // size is used.
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        fontSize = best;
    }
    fontSizeUsed_ = fontSize;
    // Size zero or below is a valid request for no text: the results stay empty and the call
    // succeeds.
    if (fontSize == 0) {
        return true;
    }
    Build(cps, PixelSize(fontSize, settings_.scaleFactor));
    return true;
}

void TextGenerator::Build(const std::u32string& cps, int pixelSize) {
    FontLibrary& lib = FontLibrary::Instance();
    const Font& font = *settings_.font;
    const float scale = settings_.scaleFactor;
    const FontMetrics metrics = lib.Metrics(font, pixelSize);
    const float lh = static_cast<float>(metrics.lineHeight) * settings_.lineSpacing;
    const float widthPx = settings_.width * scale, heightPx = settings_.height * scale;
    const bool wrap = settings_.horizontalOverflow == HorizontalWrapMode::Wrap;

    std::vector<int> advances;
    {
        // Without a width limit only newlines split the text, so this pass finds the widest
        // paragraph. Trailing blanks count towards it.
        auto unwrapped = BreakLines(cps, pixelSize, std::numeric_limits<float>::max(), advances);
        float widest = 0;
        for (const Range& r : unwrapped) {
            float w = 0;
            for (int k = r.begin; k < r.end; ++k) {
                w += cps[k] == U'\n' ? 0.0f : static_cast<float>(advances[k]);
            }
            widest = std::max(widest, w);
        }
        preferredWidth_ = widest / scale;
    }
    std::vector<Range> ranges =
        BreakLines(cps, pixelSize, wrap ? widthPx : std::numeric_limits<float>::max(), advances);
    // Taken before truncation, so it reports the height all the lines want rather than the height
    // shown.
    preferredHeight_ = static_cast<float>(ranges.size()) * lh / scale;

    std::size_t shown = ranges.size();
    if (settings_.verticalOverflow == VerticalWrapMode::Truncate) {
        shown = 0;
        // Only whole lines are kept. With line height 20, spacing 1 and a box 50 high, two lines
        // stay, since a third would need 60. Characters on dropped lines get no cursor records or
        // quads.
        while (shown < ranges.size() &&
               static_cast<float>(shown) * lh + static_cast<float>(metrics.lineHeight) <=
                   heightPx + 0.5f) {
            ++shown;
        }
    }
    ranges.resize(shown);

    const int align = static_cast<int>(settings_.alignment);
    // The anchor's value encodes a 3 by 3 grid: 5 gives column 2 and row 1, which is right-aligned
    // and vertically centred.
    const int column = align % 3, row = align / 3;
    const float totalPx = static_cast<float>(ranges.size()) * lh;
    const float top = row == 0 ? 0.0f : row == 1 ? (heightPx - totalPx) / 2 : heightPx - totalPx;
    // Local coordinates have their origin at the pivot and grow upwards, while the layout counts
    // pixels down from the top left. With width 200, pivot 0.5 and scale 2, pixel 50 maps to -100
    // + 25 = -75.
    const float rectLeft = -settings_.pivotX * settings_.width;
    const float rectTop = (1.0f - settings_.pivotY) * settings_.height;
    auto localX = [&](float px) { return rectLeft + px / scale; };
    auto localY = [&](float py) { return rectTop - py / scale; };

    for (std::size_t li = 0; li < ranges.size(); ++li) {
        const Range r = ranges[li];
        const float lineTop = std::round(top + static_cast<float>(li) * lh);
        const float baseline = lineTop + static_cast<float>(metrics.ascent);
        // Line width without trailing blanks.
        int last = r.end;
        while (last > r.begin && (cps[last - 1] == U'\n' || IsSpace(cps[last - 1]))) {
            --last;
        }
        // Pen offsets from the line's start, each already including the kerning with the character
        // before it, by the same rule BreakLines uses.
        std::vector<int> pen(r.end - r.begin + 1, 0);
        int x = 0;
        for (int k = r.begin; k < r.end; ++k) {
            pen[k - r.begin] = x;
            if (cps[k] != U'\n') {
                x += advances[k];
                if (k + 1 < r.end) {
                    const GlyphInfo a = lib.Glyph(font, pixelSize, cps[k]);
                    const GlyphInfo b = lib.Glyph(font, pixelSize, cps[k + 1]);
                    if (a.face >= 0 && a.face == b.face) {
                        x += lib.Kerning(a.face, pixelSize, cps[k], cps[k + 1]);
                    }
                }
            }
        }
        // Ends at the last visible character so that hanging blanks do not shift centred or
        // right-aligned lines. Advances 10, 10 and a trailing blank of 5 give 20, and in a box 100
        // wide a right-aligned line starts at 80. A line of blanks only has width 0.
        const float lineWidth =
            last > r.begin ? static_cast<float>(pen[last - r.begin - 1] + advances[last - 1])
                           : 0.0f;
        const float left = std::round(column == 0   ? 0.0f
                                      : column == 1 ? (widthPx - lineWidth) / 2
                                                    : widthPx - lineWidth);

        UILineInfo line;
        line.startCharIdx = static_cast<int>(characters_.size());
        line.height = lh / scale;
        line.topY = localY(lineTop);
        line.leading = (lh - static_cast<float>(metrics.lineHeight)) / scale;
        lines_.push_back(line);

        for (int k = r.begin; k < r.end; ++k) {
            const float penX = left + static_cast<float>(pen[k - r.begin]);
            // The record is added before the image check below, so blanks and newlines have one
            // too and an index into characters_ matches the index in the decoded text. There is no
            // record for the position after the final character.
            UICharInfo info;
            info.cursorPos = {localX(penX), localY(lineTop)};
            info.charWidth = cps[k] == U'\n' ? 0.0f : static_cast<float>(advances[k]) / scale;
            characters_.push_back(info);
            const GlyphImage* image = lib.Image(font, pixelSize, cps[k]);
            // Characters without an atlas image add no quad, so quads_ cannot be indexed by
            // character.
            if (image == nullptr || image->slot.page == nullptr) {
                continue;
            }
            const GlyphAtlas::Slot& s = image->slot;
            const float x0 = penX + static_cast<float>(image->offsetX);
            // Pixel y grows downwards, so y0 is the image's top edge and becomes the quad's
            // maximum, while y0 plus the height becomes its minimum.
            const float y0 = baseline + static_cast<float>(image->offsetY);
            const auto pw = static_cast<float>(s.page->width());
            const auto ph = static_cast<float>(s.page->height());
            GlyphQuad q;
            q.texture = s.page;
            q.min = {localX(x0), localY(y0 + static_cast<float>(s.h))};
            q.max = {localX(x0 + static_cast<float>(s.w)), localY(y0)};
            // Texture coordinates grow upwards from the page's bottom edge, like all meshes'.
            q.uvMin = {static_cast<float>(s.x) / pw, 1.0f - static_cast<float>(s.y + s.h) / ph};
            // Slots are measured from the page's top: one at y 0 and 64 high on a page 256 high
            // gets v from 0.75 to 1.
            q.uvMax = {static_cast<float>(s.x + s.w) / pw, 1.0f - static_cast<float>(s.y) / ph};
            quads_.push_back(q);
        }
    }
}

}  // namespace engine
