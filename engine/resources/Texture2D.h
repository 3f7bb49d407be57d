#pragma once
// A picture kept in memory as 8-bit RGBA pixels. The renderer uploads it to the graphics
// device when it is drawn and again after every Apply(); headless runs never upload at all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Texture2D : public std::enable_shared_from_this<Texture2D> {
  public:
    enum class Filter { Point, Bilinear };

    // A texture of width x height transparent pixels (sizes below 1 become 1).
    Texture2D(int width, int height);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Copies any SDL surface, converting it to RGBA; null when the surface is null.
    static std::shared_ptr<Texture2D> FromSurface(SDL_Surface* surface);
    // Takes `rgba` (width x height pixels, rows top first) as its pixels without copying them;
    // null when the sizes do not agree.
    static std::shared_ptr<Texture2D> FromPixels(int width, int height,
                                                 std::vector<std::uint8_t> rgba);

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
    // Publishes pixel changes to the renderer.
    void Apply() { ++version_; }

    const std::uint8_t* data() const { return pixels_.data(); }
    int pitch() const { return width_ * 4; }

    Filter filter = Filter::Bilinear;
    std::string name;

  private:
    struct Adopt {};
    Texture2D(Adopt, int width, int height, std::vector<std::uint8_t> rgba);

    int width_;
    int height_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::vector<std::uint8_t> pixels_;  // row-major, top row first, bytes R G B A
};

}  // namespace engine
