#pragma once
// Fonts for interface text. Faces are found at their known paths or through fontconfig and drawn
// with SDL_ttf. A font
// is a chain of faces: its own face first, then DejaVu Sans, Droid Sans Fallback and
// NanumGothic, so that every character takes the first face that has it (Latin and Cyrillic
// come from DejaVu, Japanese and Chinese from Droid Sans Fallback, Korean from NanumGothic,
// which Droid Sans Fallback lacks); a character none of them has is looked up in fontconfig. Glyphs
// are rasterised once per pixel size into a shared glyph atlas. Works without a window: headless
// runs lay text out with the same metrics as windowed play.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/backend/GlyphAtlas.h"
#include "engine/platform/MappedFile.h"

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace engine {

class FontLibrary;

// A font as text components use it. Invalid fonts (their face was not found) draw nothing.
class Font {
  public:
    const std::string& name() const { return name_; }
    bool valid() const { return !faces_.empty(); }
    const std::vector<int>& faces() const { return faces_; }
    int id() const { return id_; }

    // Shortcuts through FontLibrary::Instance().
    static std::shared_ptr<Font> Get(std::string_view name);
    static std::shared_ptr<Font> Regular();  // "DejaVu Sans"
    static std::shared_ptr<Font> Bold();     // "DejaVu Sans Bold"

  private:
    friend class FontLibrary;
    std::string name_;
    std::vector<int> faces_;
    int id_ = 0;
};

struct FontMetrics {
    int ascent = 0;      // pixels above the baseline
    int descent = 0;     // pixels below the baseline (positive)
    int lineHeight = 0;  // baseline-to-baseline distance
};

struct GlyphInfo {
    int face = -1;  // face index that draws it, -1 when no face has it (drawn as the box)
    int advance = 0;
};

// Where a rasterised glyph sits: its atlas slot and the offset of the slot's top-left corner
// from the pen position on the baseline (y grows downwards).
struct GlyphImage {
    GlyphAtlas::Slot slot;
    int offsetX = 0;
    int offsetY = 0;
};

// Loads SDL_ttf and what it brings (FreeType, HarfBuzz, ...) on a thread of its own while its
// owner goes on, e.g. while a window's graphics driver starts, so that the first text drawn
// does not wait for the loading. A font opened meanwhile waits until the loading is done; so
// does the destructor. Without a thread the library loads on first use, as it would anyway.
class TextLibraryLoader {
  public:
    TextLibraryLoader();
    ~TextLibraryLoader();
    TextLibraryLoader(const TextLibraryLoader&) = delete;
    TextLibraryLoader& operator=(const TextLibraryLoader&) = delete;

  private:
    std::thread thread_;
};

class FontLibrary {
  public:
    static FontLibrary& Instance();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Names: a family ("DejaVu Sans"), optionally followed by " Bold", or a fontconfig pattern
    // ("DejaVu Sans:bold"). A name that fontconfig cannot match to that family logs one line
    // and gives an invalid font. Fonts are cached by name.
    std::shared_ptr<Font> GetFont(std::string_view name);
    // The file of a family: where Debian's font packages put the faces the game names (found
    // without starting fontconfig, which reads some sixty configuration files first), else the
    // file fontconfig chooses, when its family matches the request.
    std::optional<std::string> FindFontFile(const std::string& family, bool bold);
    // The same answer from fontconfig alone (started now if it was not yet).
    std::optional<std::string> FindFontFileThroughFontconfig(const std::string& family, bool bold);
    // Whether fontconfig has been started (by a look-up the known files could not answer).
    bool fontconfigStarted() const { return fcStarted_; }

    FontMetrics Metrics(const Font& font, int pixelSize);
    GlyphInfo Glyph(const Font& font, int pixelSize, char32_t ch);
    int Kerning(int face, int pixelSize, char32_t previous, char32_t ch);
    // Null for characters that show nothing (blanks, control characters, invalid fonts).
    const GlyphImage* Image(const Font& font, int pixelSize, char32_t ch);

    const GlyphAtlas& atlas() const { return atlas_; }

  private:
    FontLibrary();
    struct Face {
        std::string path;
        std::unordered_map<int, TTF_Font*> sizes;
        // The file's bytes, mapped when its first size opens; every size reads them.
        std::optional<MappedFile> bytes;
    };
    TTF_Font* Open(int face, int pixelSize);
    int FaceFor(const std::string& family, bool bold);
    // Any installed face that has the character (asked of fontconfig once per character).
    int FaceWithCharacter(char32_t ch);

    // fontconfig, started on first use; null when it cannot load its configuration.
    FcConfig* Fontconfig();
    FcConfig* fc_ = nullptr;
    bool fcStarted_ = false;
    // SDL_ttf, started when the first font file is opened (a headless start may open none).
    bool StartTtf();
    bool ttfStarted_ = false;
    bool ttfReady_ = false;
    std::vector<Face> faces_;
    std::unordered_map<std::string, int> facesByKey_;  // "family|bold" -> index, -1 = missing
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
    std::unordered_map<char32_t, int> facesByCharacter_;
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<std::uint64_t, std::optional<GlyphImage>> images_;
    GlyphAtlas atlas_;
};

}  // namespace engine
