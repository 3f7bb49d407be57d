// The glyph atlas: every glyph keeps its own pixels in a slot of its own, as the pages fill up
// and new ones begin, and a glyph larger than a page gets a page of its size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/GlyphAtlas.h"
#include "engine/resources/Texture2D.h"

namespace {

// A glyph-like picture of w x h whose every pixel tells which glyph and where it is.
struct Source {
    Source(int w, int h, int id) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(surface, &px,
                             SDL_MapRGBA(surface->format, Pixel(id, x, y).r, Pixel(id, x, y).g,
                                         Pixel(id, x, y).b, Pixel(id, x, y).a));
            }
        }
    }
    ~Source() { SDL_FreeSurface(surface); }
    static engine::Rgba Pixel(int id, int x, int y) {
        return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(x),
                static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(1 + (x + y) % 255)};
    }
    SDL_Surface* surface = nullptr;
};

struct Placed {
    engine::GlyphAtlas::Slot slot;
    int id = 0;
};

std::string Check(const engine::GlyphAtlas& atlas, const std::vector<Placed>& placed) {
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& s = placed[i].slot;
        if (s.page == nullptr || s.x < 0 || s.y < 0 || s.x + s.w > s.page->width() ||
            s.y + s.h > s.page->height()) {
            return "glyph " + std::to_string(i) + " lies outside its page";
        }
        for (std::size_t j = 0; j < i; ++j) {
            const auto& o = placed[j].slot;
            if (o.page == s.page && s.x < o.x + o.w && o.x < s.x + s.w && s.y < o.y + o.h &&
                o.y < s.y + s.h) {
                return "glyphs " + std::to_string(j) + " and " + std::to_string(i) + " overlap";
            }
        }
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                if (!(s.page->GetPixel(s.x + x, s.y + y) == Source::Pixel(placed[i].id, x, y))) {
                    return "glyph " + std::to_string(i) + " lost its pixel (" + std::to_string(x) +
                           ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    bool everyPageListed = true;
    for (const Placed& p : placed) {
        bool listed = false;
        for (const auto& page : atlas.pages()) {
            listed = listed || page.get() == p.slot.page;
        }
        everyPageListed = everyPageListed && listed;
    }
    return everyPageListed ? "" : "a glyph's page is not among the atlas's pages";
}

struct AtlasCase {
    const char* name;
    int pageSize;
    std::vector<SDL_Point> glyphs;   // sizes, in order of insertion
    std::size_t minPages, maxPages;  // at the end
};

void PrintTo(const AtlasCase& c, std::ostream* os) {
    *os << c.name;
}

class GlyphAtlasPages : public ::testing::TestWithParam<AtlasCase> {};

TEST_P(GlyphAtlasPages, EveryGlyphKeepsItsPixelsInASlotOfItsOwn) {
    const AtlasCase& c = GetParam();
    engine::GlyphAtlas atlas(c.pageSize);
    std::vector<Placed> placed;
    int id = 0;
    for (const SDL_Point& size : c.glyphs) {
        Source source(size.x, size.y, ++id);
        placed.push_back({atlas.Insert(source.surface, 0, 0, size.x, size.y), id});
    }
    EXPECT_EQ(Check(atlas, placed), "");
    EXPECT_GE(atlas.pages().size(), c.minPages);
    EXPECT_LE(atlas.pages().size(), c.maxPages);
}

std::vector<SDL_Point> Many(int count, int w, int h) {
    return std::vector<SDL_Point>(static_cast<std::size_t>(count), SDL_Point{w, h});
}

std::vector<SDL_Point> Mixed() {
    std::vector<SDL_Point> sizes;
    for (int i = 0; i < 120; ++i) {
        sizes.push_back({6 + (i * 7) % 23, 9 + (i * 5) % 31});
    }
    return sizes;
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphAtlasPages,
    ::testing::Values(
        AtlasCase{"OneGlyph", 64, {{10, 12}}, 1, 1},
        // 64 / 16 = 4 per row and 4 rows per page: the 17th begins a page.
        AtlasCase{"PageFillsAndTheNextBegins", 64, Many(17, 15, 15), 2, 2},
        // Shelves are shared: far fewer pages than glyphs (one for every five at most).
        AtlasCase{"MixedSizesOverSeveralPages", 128, Mixed(), 2, 24},
        AtlasCase{"GlyphLargerThanAPage", 32, {{8, 8}, {50, 70}, {8, 8}}, 3, 3}),
    [](const ::testing::TestParamInfo<AtlasCase>& info) { return info.param.name; });

}  // namespace
