/*
 * Puts each glyph on the first fitting shelf of the newest page, opening a shelf or page when none
 * fits, then copies its pixels there and applies the touched rows.
 */
#include "engine/backend/GlyphAtlas.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// A glyph larger than the page size gets a page enlarged to fit; the shelf cursor restarts because
// it refers to the last page only.
void GlyphAtlas::NewPage(int w, int h) {
    auto page = std::make_shared<Texture2D>(std::max(w, pageSize_), std::max(h, pageSize_));
    page->filter = Texture2D::Filter::Point;
    page->name = "glyph atlas " + std::to_string(pages_.size());
    pages_.push_back(std::move(page));
    nextShelfY_ = 0;
}

GlyphAtlas::Slot GlyphAtlas::Insert(SDL_Surface* source, int srcX, int srcY, int w, int h) {
    const int needW = w + kPadding, needH = h + kPadding;
    Shelf* chosen = nullptr;
    // The lowest shelf on the current page that is tall enough (but not wastefully so).
    for (Shelf& shelf : shelves_) {
        // With needH 21, shelves 21 to 33 high qualify; older pages are passed over even if they
        // have room.
        if (shelf.page == static_cast<int>(pages_.size()) - 1 && shelf.height >= needH &&
            shelf.height <= needH + needH / 2 + 2 &&
            shelf.x + needW <= pages_[shelf.page]->width()) {
            chosen = &shelf;
            break;
        }
    }
    if (chosen == nullptr) {
        if (pages_.empty() || nextShelfY_ + needH > pages_.back()->height() ||
            needW > pages_.back()->width()) {
            NewPage(needW, needH);
        }
        shelves_.push_back({static_cast<int>(pages_.size()) - 1, nextShelfY_, needH, 0});
        nextShelfY_ += needH;
        chosen = &shelves_.back();
    }
    Texture2D* page = pages_[chosen->page].get();
    Slot slot{page, chosen->x, chosen->y, w, h};
    chosen->x += needW;

    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                                       SDL_PIXELFORMAT_RGBA32);
    if (part != nullptr) {
        SDL_Rect from{srcX, srcY, w, h};
        // Without blending, colour and alpha are copied unchanged, not mixed into the blank part;
        // the caller's surface keeps this mode.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(source, &from, part, nullptr);
        page->Blit(part, slot.x, slot.y);
        SDL_FreeSurface(part);
    }
    page->Apply({slot.y, h});
    return slot;
}

}  // namespace engine
