#pragma once
// Packs rasterised glyphs into a few large textures so that all text of one atlas page
// draws with one texture. Rows ("shelves") of equal height are filled left to right.
#include <memory>
#include <vector>

#include "engine/resources/Texture2D.h"

struct SDL_Surface;

namespace engine {

class GlyphAtlas {
  public:
    struct Slot {
        Texture2D* page = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
    };

    // A page of 512 x 512 holds the glyphs of a screen of Latin text in a few sizes. Its device
    // copy is made whole when its first glyph is drawn: a page of 1024 x 1024 (4 MiB) cost a
    // windowed first frame, which shows one title, about 3 ms. Later glyphs upload their rows.
    explicit GlyphAtlas(int pageSize = 512) : pageSize_(pageSize) {}

    // Copies the given part of a surface into a free place; the page is Apply()'d.
    Slot Insert(SDL_Surface* source, int srcX, int srcY, int w, int h);

    const std::vector<std::shared_ptr<Texture2D>>& pages() const { return pages_; }
    int pageSize() const { return pageSize_; }

  private:
    struct Shelf {
        int page, y, height, x;
    };
    static constexpr int kPadding = 1;
    int pageSize_;
    int nextShelfY_ = 0;  // on the last page
    std::vector<std::shared_ptr<Texture2D>> pages_;
    std::vector<Shelf> shelves_;
    void NewPage(int w, int h);
};

}  // namespace engine
