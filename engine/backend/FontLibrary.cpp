/*
 * Turns font names and characters into faces, advances and atlas images. GetFont resolves a name
 * to a chain of indices into one shared face list; Glyph then walks that chain for each character,
 * and Image rasterises with the face Glyph picked. Font files and both font libraries start
 * lazily: files are located first, but mapped and opened only when Open is asked for a size.
 * Results are cached, failures mostly included, so a missing font or character is not searched for
 * again. Face indices stay valid because the list only grows.
 */
#include "engine/backend/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/backend/BackendLog.h"
#include "engine/core/CaseInsensitive.h"

namespace engine {

namespace {

constexpr const char* kRegularFamily = "DejaVu Sans";
constexpr const char* kFallbackFamily = "Droid Sans Fallback";  // Japanese, Chinese
constexpr const char* kHangulFamily = "NanumGothic";            // Korean
// Bold Japanese, Korean and Chinese beside bold Latin text (Droid has no bold weight).
constexpr const char* kBoldCjkFamily = "Noto Sans CJK JP";

using engine::Lower;

// Packs the character into bits 0-24, the pixel size into bits 25-43 and the owner from bit 44 up.
// Owner 1, size 16 and 'A' give (1 << 44) | (16 << 25) | 65. The masks keep a field from spilling
// into its neighbour; the owner is a font's id, so fonts that share a face still have separate
// entries.
std::uint64_t GlyphKey(int owner, int pixelSize, char32_t ch) {
    return (static_cast<std::uint64_t>(owner) << 44) |
           (static_cast<std::uint64_t>(pixelSize & 0x7FFFF) << 25) | (ch & 0x1FFFFFF);
}

// The faces the game names, where fonts-dejavu-core, fonts-droid-fallback, fonts-nanum and
// fonts-noto-cjk put them (the game's font packages): the files fontconfig chooses for these
// names there.
struct KnownFace {
    // Compared with an already lowered request, so an entry with a capital letter here would never
    // match.
    const char* family;  // lower case
    bool bold;
    const char* path;
};
constexpr KnownFace kKnownFaces[] = {
    {"dejavu sans", false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"dejavu sans", true, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"droid sans fallback", false, "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
    {"nanumgothic", false, "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
    {"nanumgothic", true, "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"},
    {"noto sans cjk jp", true, "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
};

// False when stat fails, so a package that is not installed sends the look-up on to fontconfig.
bool IsRegularFile(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Characters that leave no ink: controls and space, delete, the ideographic space, the no-break
// space, and U+2000 to U+200B. Only Image skips them; Glyph still measures their advance, which
// layout needs.
bool IsBlank(char32_t ch) {
    return ch < 0x21 || ch == 0x7F || ch == 0x3000 || ch == 0xA0 || (ch >= 0x2000 && ch <= 0x200B);
}

}  // namespace

std::shared_ptr<Font> Font::Get(std::string_view name) {
    return FontLibrary::Instance().GetFont(name);
}
std::shared_ptr<Font> Font::Regular() {
    return Get(kRegularFamily);
}
std::shared_ptr<Font> Font::Bold() {
    return Get("DejaVu Sans Bold");
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() = default;

// Tries once and remembers the outcome, so a failed start logs one line and later calls just
// return false.
bool FontLibrary::StartTtf() {
    if (!ttfStarted_) {
        ttfStarted_ = true;
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            backend_log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        } else {
            ttfReady_ = true;
        }
    }
    return ttfReady_;
}

// The flag, not the pointer, marks the attempt: a null result is kept and the configuration is not
// loaded again.
FcConfig* FontLibrary::Fontconfig() {
    if (!fcStarted_) {
        fcStarted_ = true;
        fc_ = FcInitLoadConfigAndFonts();
        if (fc_ == nullptr) {
            backend_log::Error("fontconfig could not load its configuration");
        }
    }
    return fc_;
}

// Fonts must close before TTF_Quit takes down the library they belong to. They also close before
// the members are destroyed, so the mapped bytes they read are still there.
FontLibrary::~FontLibrary() {
    for (Face& face : faces_) {
        for (auto& [size, font] : face.sizes) {
            TTF_CloseFont(font);
        }
    }
    if (ttfReady_) {
        TTF_Quit();
    }
    if (fc_ != nullptr) {
        FcConfigDestroy(fc_);
        FcFini();
    }
}

std::optional<std::string> FontLibrary::FindFontFile(const std::string& family, bool bold) {
    const std::string wanted = Lower(family);
    // Family and weight must both match and the file must exist. A bold request for a family
    // listed only as regular therefore goes to fontconfig.
    for (const KnownFace& known : kKnownFaces) {
        if (wanted == known.family && bold == known.bold && IsRegularFile(known.path)) {
            return std::string(known.path);
        }
    }
    return FindFontFileThroughFontconfig(family, bold);
}

std::optional<std::string> FontLibrary::FindFontFileThroughFontconfig(const std::string& family,
                                                                      bool bold) {
    if (Fontconfig() == nullptr) {
        return std::nullopt;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch: they apply the configuration's rules and
    // fill in the properties the request left open.
    FcConfigSubstitute(fc_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fc_, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> path;
    // fontconfig always answers with something; accept only the family that was asked for.
    bool familyMatches = false;
    FcChar8* value = nullptr;
    // A face can list several family names, for example in different languages, so any of them may
    // match.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (Lower(reinterpret_cast<const char*>(value)) == Lower(family)) {
            familyMatches = true;
        }
    }
    int weight = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // Bold accepts demi-bold and heavier; a regular request takes whatever weight came back. When
    // the match reports no weight, the 0 set above makes a bold request fail.
    const bool weightMatches = !bold || weight >= FC_WEIGHT_DEMIBOLD;
    if (familyMatches && weightMatches &&
        FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        // Copied into the string now, because the text belongs to the match destroyed below.
        path = reinterpret_cast<const char*>(value);
    }
    FcPatternDestroy(match);
    return path;
}

int FontLibrary::FaceWithCharacter(char32_t ch) {
    if (auto it = facesByCharacter_.find(ch); it != facesByCharacter_.end()) {
        return it->second;
    }
    int index = -1;
    if (Fontconfig() != nullptr) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, ch);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(fc_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fc_, pattern, &result);
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        // The best match may still lack the character, so its own character set is checked before
        // the face is accepted.
        if (match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, ch) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            const std::string path = reinterpret_cast<const char*>(file);
            // Keyed by file, so several characters answered by the same file share one face. The
            // prefix keeps these keys apart from the family ones.
            const std::string key = "file|" + path;
            if (auto it = facesByKey_.find(key); it != facesByKey_.end()) {
                index = it->second;
            } else {
                index = static_cast<int>(faces_.size());
                faces_.push_back({path, {}, std::nullopt});
                facesByKey_[key] = index;
            }
        }
        if (match != nullptr) {
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(charset);
        FcPatternDestroy(pattern);
    }
    // Stores -1 as well, so a character no installed face has costs one search.
    facesByCharacter_[ch] = index;
    return index;
}

// Gives the face's index, or -1 when no file was found; both are cached under the lowered family
// and weight. No font is opened here: a new entry holds just its path until Open needs it.
int FontLibrary::FaceFor(const std::string& family, bool bold) {
    const std::string key = Lower(family) + (bold ? "|bold" : "|regular");
    if (auto it = facesByKey_.find(key); it != facesByKey_.end()) {
        return it->second;
    }
    int index = -1;
    if (auto path = FindFontFile(family, bold)) {
        index = static_cast<int>(faces_.size());
        faces_.push_back({*path, {}, std::nullopt});
    }
    facesByKey_[key] = index;
    return index;
}

// Splits the name into family and weight, then builds the chain. "DejaVu Sans:bold" is cut at the
// colon and "DejaVu Sans Bold" loses its last five characters; both give family "DejaVu Sans" in
// bold. The cache uses the name as written, so these two are separate Font objects with the same
// faces.
std::shared_ptr<Font> FontLibrary::GetFont(std::string_view requested) {
    std::string name(requested);
    if (name.empty()) {
        name = kRegularFamily;
    }
    if (auto it = fonts_.find(name); it != fonts_.end()) {
        return it->second;
    }
    std::string family = name;
    bool bold = false;
    if (auto colon = family.find(':'); colon != std::string::npos) {
        bold = Lower(family.substr(colon)).find("bold") != std::string::npos;
        family.erase(colon);
    } else if (family.size() > 5 && Lower(family.substr(family.size() - 5)) == " bold") {
        bold = true;
        family.erase(family.size() - 5);
    }
    auto font = std::make_shared<Font>();
    font->name_ = name;
    // Ids start at 1 and stay unique because fonts are never removed; glyph keys depend on that.
    font->id_ = static_cast<int>(fonts_.size()) + 1;
    const int primary = FaceFor(family, bold);
    // Without its own face the font gets no fallbacks either and stays invalid. It is still
    // cached, so the warning appears once per name.
    if (primary < 0) {
        backend_log::Warning("font not found: \"" + name + "\"; its text stays blank");
    } else {
        font->faces_.push_back(primary);
        const int boldCjk = bold ? FaceFor(kBoldCjkFamily, true) : -1;
        // Order decides which face wins. The bold CJK face stands before Droid so that bold text
        // does not pick up regular-weight characters. Missing faces (-1) and repeats are dropped:
        // for "DejaVu Sans" the first fallback is the primary itself.
        for (int fallback : {FaceFor(kRegularFamily, bold), boldCjk,
                             FaceFor(kFallbackFamily, false), FaceFor(kHangulFamily, bold)}) {
            if (fallback >= 0 && std::find(font->faces_.begin(), font->faces_.end(), fallback) ==
                                     font->faces_.end()) {
                font->faces_.push_back(fallback);
            }
        }
    }
    fonts_[name] = font;
    return font;
}

// Opens a face at a size, or returns the font opened earlier. The library owns the result, so
// callers must not close it. Null means a bad index, SDL_ttf not running or an unreadable file.
TTF_Font* FontLibrary::Open(int face, int pixelSize) {
    if (face < 0 || face >= static_cast<int>(faces_.size()) || !StartTtf()) {
        return nullptr;
    }
    // Sizes outside the range share the font at the limit: 0 opens as 1 and 5000 as 4096.
    pixelSize = std::clamp(pixelSize, 1, 4096);
    Face& f = faces_[face];
    if (auto it = f.sizes.find(pixelSize); it != f.sizes.end()) {
        return it->second;
    }
    if (!f.bytes) {
        f.bytes.emplace(f.path);
    }
    TTF_Font* font = nullptr;
    // SDL_RWFromConstMem takes an int length, so an unmapped or larger file is opened by path
    // instead.
    if (f.bytes->data() != nullptr && f.bytes->size() <= static_cast<std::size_t>(INT_MAX)) {
        // Read from memory: from the file, the parser's many small reads and seeks each went
        // through a system call.
        SDL_RWops* bytes = SDL_RWFromConstMem(f.bytes->data(), static_cast<int>(f.bytes->size()));
        // The 1 hands the stream to SDL_ttf, which closes it with the font. The bytes are not
        // copied, so the mapping must outlive every font opened from it.
        font = bytes != nullptr ? TTF_OpenFontRW(bytes, 1, pixelSize) : nullptr;
    } else {
        font = TTF_OpenFont(f.path.c_str(), pixelSize);
    }
    if (font == nullptr) {
        backend_log::Error("cannot open font file " + f.path + ": " + TTF_GetError());
    } else {
        // Unhinted, as phones draw text: the interface's sizes do not need it, and FreeType's
        // light hinting (its auto-hinter) first studies the whole face, which made the first
        // text of a start a millisecond or two slower.
        TTF_SetFontHinting(font, TTF_HINTING_NONE);
        TTF_SetFontKerning(font, 1);
    }
    // A null is stored too, so a broken file is reported once per size.
    f.sizes[pixelSize] = font;
    return font;
}

// Measures the primary face only, so fallback characters do not change the line height. An invalid
// font still gets lines one pixel size high; a valid one that fails to open gives zeros.
FontMetrics FontLibrary::Metrics(const Font& font, int pixelSize) {
    FontMetrics m;
    if (!font.valid()) {
        m.ascent = pixelSize;
        m.lineHeight = pixelSize;
        return m;
    }
    if (TTF_Font* f = Open(font.faces().front(), pixelSize)) {
        m.ascent = TTF_FontAscent(f);
        // SDL_ttf reports descent as a negative number; the sign is turned here. With ascent 15,
        // descent 4 and a line skip of 18, the line height becomes 19, so neighbouring lines do
        // not overlap.
        m.descent = -TTF_FontDescent(f);
        m.lineHeight = std::max(TTF_FontLineSkip(f), m.ascent + m.descent);
    }
    return m;
}

// Picks the first face in the chain that has the character, then asks fontconfig for any installed
// one. Line breaks and invalid fonts keep face -1 and advance 0, and are cached like the rest.
GlyphInfo FontLibrary::Glyph(const Font& font, int pixelSize, char32_t ch) {
    const std::uint64_t key = GlyphKey(font.id(), pixelSize, ch);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    GlyphInfo info;
    if (font.valid() && ch != U'\n' && ch != U'\r') {
        for (int face : font.faces()) {
            TTF_Font* f = Open(face, pixelSize);
            if (f != nullptr && TTF_GlyphIsProvided32(f, ch) != 0) {
                info.face = face;
                break;
            }
        }
        if (info.face < 0) {
            info.face = FaceWithCharacter(ch);
        }
        // Nothing has it: the first face draws its "missing" box.
        const int measuring = info.face >= 0 ? info.face : font.faces().front();
        if (TTF_Font* f = Open(measuring, pixelSize)) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(f, ch, &minx, &maxx, &miny, &maxy, &advance) == 0) {
                info.advance = advance;
            }
        }
        if (info.face < 0) {
            info.face = -1;
        }
    }
    glyphs_[key] = info;
    return info;
}

// Pixels to add between two characters drawn by the same face. Returns 0 when there is no face or
// it cannot be opened.
int FontLibrary::Kerning(int face, int pixelSize, char32_t previous, char32_t ch) {
    if (face < 0) {
        return 0;
    }
    TTF_Font* f = Open(face, pixelSize);
    return f == nullptr ? 0 : TTF_GetFontKerningSizeGlyphs32(f, previous, ch);
}

// Rasterises on first request and caches the outcome, an empty one included. The returned pointer
// survives later insertions, since unordered_map does not move its elements.
const GlyphImage* FontLibrary::Image(const Font& font, int pixelSize, char32_t ch) {
    if (!font.valid() || IsBlank(ch)) {
        return nullptr;
    }
    const std::uint64_t key = GlyphKey(font.id(), pixelSize, ch);
    if (auto it = images_.find(key); it != images_.end()) {
        return it->second ? &*it->second : nullptr;
    }
    std::optional<GlyphImage> image;
    const GlyphInfo info = Glyph(font, pixelSize, ch);
    const int face = info.face >= 0 ? info.face : font.faces().front();
    TTF_Font* f = Open(face, pixelSize);
    SDL_Surface* rendered =
        f == nullptr ? nullptr : TTF_RenderGlyph32_Blended(f, ch, SDL_Color{255, 255, 255, 255});
    if (rendered != nullptr) {
        // RGBA32 fixes the byte order as R, G, B, A on every platform, which is why the scan below
        // finds alpha at x * 4 + 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (rgba != nullptr) {
            // Keep only the inked part of the glyph's box.
            SDL_LockSurface(rgba);
            // The bounds start inside out, so the first inked pixel sets all four. A glyph without
            // ink leaves right at -1, fails the test below and is cached as empty.
            int left = rgba->w, top = rgba->h, right = -1, bottom = -1;
            for (int y = 0; y < rgba->h; ++y) {
                // Steps by pitch, since rows may be padded beyond width * 4.
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w; ++x) {
                    if (row[x * 4 + 3] != 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            SDL_UnlockSurface(rgba);
            if (right >= left && bottom >= top) {
                GlyphImage g;
                // Both bounds are inclusive, hence the + 1: left 2 and right 9 make a slot 8
                // pixels wide.
                g.slot = atlas_.Insert(rgba, left, top, right - left + 1, bottom - top + 1);
                g.offsetX = left;
                // The baseline lies one ascent below the surface's top. Ink starting at row 3 with
                // ascent 15 gives -12, that is 12 pixels above the baseline.
                g.offsetY = top - TTF_FontAscent(f);
                image = g;
            }
            SDL_FreeSurface(rgba);
        }
    }
    auto [it, inserted] = images_.emplace(key, image);
    return it->second ? &*it->second : nullptr;
}

}  // namespace engine
