/*
 * Keeps an RGBA image in a byte buffer together with a short history of which rows changed.
 * SetPixel, Fill and Blit write only the buffer; Apply then raises the version and records the
 * touched rows. Whoever holds a copy made at an older version passes that version to ChangedSince
 * and gets one span of rows covering what it missed.
 */
#include "engine/resources/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {

namespace {
// The atomic counter gives each caller a different number even across threads, starting at 1.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

// The buffer is sized from the clamped members, which are declared before it and so are already
// set.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      id_(NextTextureId()),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4) {}

Texture2D::Texture2D(Adopt, int width, int height, Pixels rgba)
    : width_(width), height_(height), id_(NextTextureId()), pixels_(std::move(rgba)) {}

std::shared_ptr<Texture2D> Texture2D::FromPixels(int width, int height, Pixels rgba) {
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return nullptr;
    }
    // make_shared cannot reach the private constructor.
    return std::shared_ptr<Texture2D>(new Texture2D(Adopt{}, width, height, std::move(rgba)));
}

std::shared_ptr<Texture2D> Texture2D::FromSurface(SDL_Surface* surface) {
    if (surface == nullptr) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(surface->w, surface->h);
    texture->Blit(surface, 0, 0);
    return texture;
}

// The bottom is computed from the unclamped top, so rows cut off above the texture do not shift
// the span down: with height 64, {-4, 10} is stored as {0, 6}. The version grows even when the
// span ends up empty.
void Texture2D::Apply(Rows rows) {
    const int top = std::clamp(rows.top, 0, height_);
    const int bottom = std::clamp(rows.top + std::max(rows.count, 0), top, height_);
    ++version_;
    changes_[version_ % changes_.size()] = {top, bottom - top};
}

// Testing for a newer version first keeps the unsigned subtraction from wrapping. With 16 slots at
// most 15 steps are merged: from version 5 to 20 it reads the slots of versions 6 to 20.
std::optional<Texture2D::Rows> Texture2D::ChangedSince(std::uint64_t version) const {
    // Version 1 is the texture as it was made: no change is kept for it.
    if (version > version_ || version == 0 || version_ - version >= changes_.size()) {
        return std::nullopt;
    }
    int top = height_, bottom = 0;
    for (std::uint64_t v = version + 1; v <= version_; ++v) {
        const Rows& rows = changes_[v % changes_.size()];
        // An empty change must not widen the span. The result is a single range, so {10, 5} and
        // {40, 2} give {10, 32}, including the untouched rows between.
        if (rows.count > 0) {
            top = std::min(top, rows.top);
            bottom = std::max(bottom, rows.top + rows.count);
        }
    }
    return top < bottom ? Rows{top, bottom - top} : Rows{};
}

Rgba Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Rgba color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Texture2D::Fill(Rgba color) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = color.r;
        pixels_[i + 1] = color.g;
        pixels_[i + 2] = color.b;
        pixels_[i + 3] = color.a;
    }
}

void Texture2D::Blit(SDL_Surface* source, int x, int y) {
    if (source == nullptr) {
        return;
    }
    // A surface already in this texture's layout is copied as it is, without a converted copy.
    const bool same = source->format->format == SDL_PIXELFORMAT_RGBA32;
    // A converted surface is a new one owned by this function, so every exit below frees it but
    // leaves the caller's source alone.
    SDL_Surface* rgba = same ? source : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr || SDL_LockSurface(rgba) != 0) {
        if (rgba != source) {
            SDL_FreeSurface(rgba);
        }
        return;
    }
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + rgba->w), y1 = std::min(height_, y + rgba->h);
    for (int row = y0; row < y1; ++row) {
        // Skips the source rows and columns clipped off at the top and left: x = -3 starts 12
        // bytes into the row. Rows are stepped by pitch because SDL may pad them beyond the pixel
        // width.
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) +
                          static_cast<std::size_t>(row - y) * rgba->pitch +
                          static_cast<std::size_t>(x0 - x) * 4;
        std::uint8_t* dst = &pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4];
        std::copy(src, src + static_cast<std::size_t>(x1 - x0) * 4, dst);
    }
    SDL_UnlockSurface(rgba);
    if (rgba != source) {
        SDL_FreeSurface(rgba);
    }
}

}  // namespace engine
