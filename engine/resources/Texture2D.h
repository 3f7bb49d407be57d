#pragma once
// A picture kept in memory as 8-bit RGBA pixels. The renderer uploads it to the graphics
// device when it is drawn and again after every Apply(); headless runs never upload at all.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace engine {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Memory handed out already cleared, and elements made without arguments left as they are: a
// large block comes straight from the system as fresh zero pages, so a texture's pixels cost
// nothing until they are written (a glyph atlas page is mostly empty for a long time).
template <class T>
struct ClearedAllocator {
    using value_type = T;
    ClearedAllocator() = default;
    template <class U>
    ClearedAllocator(const ClearedAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) {
            return static_cast<T*>(p);
        }
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) > 0) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }
    friend bool operator==(const ClearedAllocator&, const ClearedAllocator&) { return true; }
};

class Texture2D : public std::enable_shared_from_this<Texture2D> {
  public:
    enum class Filter { Point, Bilinear };
    // Row-major pixels, top row first, bytes R G B A; a new one of n bytes is all zero.
    using Pixels = std::vector<std::uint8_t, ClearedAllocator<std::uint8_t>>;
    // Rows [top, top + count).
    struct Rows {
        int top = 0, count = 0;
        friend bool operator==(const Rows&, const Rows&) = default;
    };

    // A texture of width x height transparent pixels (sizes below 1 become 1).
    Texture2D(int width, int height);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Copies any SDL surface, converting it to RGBA; null when the surface is null.
    static std::shared_ptr<Texture2D> FromSurface(SDL_Surface* surface);
    // Takes `rgba` (width x height pixels, rows top first) as its pixels without copying them;
    // null when the sizes do not agree.
    static std::shared_ptr<Texture2D> FromPixels(int width, int height, Pixels rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    // Process-unique number, never reused; the renderer keys its device copies by it.
    std::uint64_t id() const { return id_; }
    // Grows with every Apply(); the device copy is refreshed when it lags behind.
    std::uint64_t version() const { return version_; }

    Rgba GetPixel(int x, int y) const;        // outside the texture: transparent
    void SetPixel(int x, int y, Rgba color);  // outside the texture: ignored
    void Fill(Rgba color);
    // Copies a surface's pixels into this texture with its top-left corner at (x, y), clipped.
    void Blit(SDL_Surface* source, int x, int y);
    // Publishes pixel changes to the renderer: anywhere, or only in `rows` (clipped).
    void Apply() { Apply({0, height_}); }
    void Apply(Rows rows);
    // The rows changed from `version` to this one (none when it is this one); empty when that is
    // no longer known (a copy so far behind takes the whole texture again).
    std::optional<Rows> ChangedSince(std::uint64_t version) const;

    const std::uint8_t* data() const { return pixels_.data(); }
    int pitch() const { return width_ * 4; }

    Filter filter = Filter::Bilinear;
    std::string name;

  private:
    struct Adopt {};
    Texture2D(Adopt, int width, int height, Pixels rgba);

    int width_;
    int height_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    Pixels pixels_;
    // The rows each of the latest versions changed: version v at [v % size].
    std::array<Rows, 16> changes_{};
};

}  // namespace engine
