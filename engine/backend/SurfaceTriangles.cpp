#include "engine/backend/SurfaceTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Corner positions are whole pixels; pixel centres lie half a pixel off. Counted in half
// pixels, every edge value at a centre is a whole number, so that the fill rule is exact.
// Positions beyond this many pixels are held to it (nothing drawn lies so far out).
constexpr std::int64_t kFarthest = std::int64_t{1} << 24;

// One edge from `a` to `b` as a function of the pixel (x, y): at + stepX * x + stepY * y is
// twice the signed area of the edge and the pixel's centre, less one unless the edge is a top
// or left one, so that a pixel is inside exactly where every edge's value is at least zero.
struct Edge {
    std::int64_t at = 0, stepX = 0, stepY = 0;
    std::int64_t bias = 0;  // taken off `at`: 1 for an edge that is neither top nor left

    Edge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
        const std::int64_t dx = bx - ax, dy = by - ay;
        // dx * (2y + 1 - 2ay) - dy * (2x + 1 - 2ax)
        stepX = -2 * dy;
        stepY = 2 * dx;
        at = dx * (1 - 2 * ay) - dy * (1 - 2 * ax);
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        bias = topLeft ? 0 : 1;
        at -= bias;
    }
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One edge's limit on the pixels of a row, followed from row to row without a division: the
// edge's value at pixel 0 of the row, as q * |stepX| + r with 0 <= r < |stepX|. An edge that
// rises to the right holds the row's pixels from -q on, one that falls holds them up to q; a
// level edge (stepX 0) holds all of the row or none of it.
class RowBound {
  public:
    RowBound(const Edge& e, std::int64_t row)
        : kind_(e.stepX > 0   ? 1
                : e.stepX < 0 ? -1
                              : 0),
          d_(e.stepX > 0 ? e.stepX : -e.stepX),
          value_(e.at + e.stepY * row),
          stepY_(e.stepY) {
        if (kind_ != 0) {
            q_ = FloorDiv(value_, d_);
            r_ = value_ - q_ * d_;
            qStep_ = FloorDiv(stepY_, d_);
            rStep_ = stepY_ - qStep_ * d_;
        }
    }

    // Narrows [lo, hi] to this edge's pixels of the current row.
    void Limit(std::int64_t& lo, std::int64_t& hi) const {
        if (kind_ > 0) {
            lo = std::max(lo, -q_);
        } else if (kind_ < 0) {
            hi = std::min(hi, q_);
        } else if (value_ < 0) {
            hi = lo - 1;
        }
    }

    void NextRow() {
        if (kind_ == 0) {
            value_ += stepY_;
            return;
        }
        q_ += qStep_;
        r_ += rStep_;
        const bool carry = r_ >= d_;  // without a branch: it goes either way from row to row
        q_ += carry ? 1 : 0;
        r_ -= carry ? d_ : 0;
    }

  private:
    int kind_;
    std::int64_t d_, value_, stepY_;
    std::int64_t q_ = 0, r_ = 0, qStep_ = 0, rStep_ = 0;
};

// A colour as four channels from 0 to 255 (or how much they change from one pixel to the next).
struct Channels {
    float r = 0, g = 0, b = 0, a = 0;
};

// Where the channels sit in a pixel, read once per triangle: the pixel stores below may alias
// the surface's format (it is made of bytes), so the compiler would otherwise read it anew for
// every pixel.
struct Layout {
    int r, g, b, a;
    bool hasAlpha;

    explicit Layout(const SDL_PixelFormat& f)
        : r(f.Rshift), g(f.Gshift), b(f.Bshift), a(f.Ashift), hasAlpha(f.Amask != 0) {}
};

// One channel of four pixels side by side, and the pixels themselves.
using Four = float __attribute__((vector_size(16)));
using FourPixels = std::uint32_t __attribute__((vector_size(16)));
using FourInts = std::int32_t __attribute__((vector_size(16)));

template <class V>
V Clamp(V v, float lowest, float highest) {
    const V low = V{} + lowest, high = V{} + highest;
    v = v < low ? low : v;
    return v > high ? high : v;
}

// Blends a colour that runs by `step` from pixel to pixel, starting at `c`, over `count` pixels,
// as SDL_BLENDMODE_BLEND does: each channel moves toward the colour by its alpha, and the
// pixel's alpha toward opaque. Four pixels at a time; a pixel where the alpha is 0 or less keeps
// its value (the blend adds nothing to the channel before it is rounded down).
void BlendRow(std::uint32_t* pixels, std::int64_t count, const Channels& c, const Channels& step,
              const Layout& f) {
    const Four ramp = {0, 1, 2, 3};
    Four r = c.r + ramp * step.r, g = c.g + ramp * step.g, b = c.b + ramp * step.b,
         a = c.a + ramp * step.a;
    auto blend = [&](FourPixels under) {
        const Four weight = Clamp(a, 0.0f, 255.0f) * (1.0f / 255.0f);
        auto mix = [&](int shift, Four over) {
            // As signed numbers, which the processor turns into floats in one step.
            const Four u = __builtin_convertvector((FourInts)((under >> shift) & 255), Four);
            // Never below zero (a weight of 0 to 1 between two values of 0 to 255), and cut
            // toward zero below: only the top needs holding.
            Four v = u + (over - u) * weight + 0.5f;
            v = v > 255.0f ? Four{} + 255.0f : v;
            return (FourPixels) __builtin_convertvector(v, FourInts) << shift;
        };
        FourPixels out = mix(f.r, r) | mix(f.g, g) | mix(f.b, b);
        if (f.hasAlpha) {
            out |= mix(f.a, Four{} + 255.0f);
        }
        r += 4 * step.r;
        g += 4 * step.g;
        b += 4 * step.b;
        a += 4 * step.a;
        return out;
    };
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        FourPixels four;
        std::memcpy(&four, pixels + i, sizeof four);
        four = blend(four);
        std::memcpy(pixels + i, &four, sizeof four);
    }
    // The last few one by one, by the same sums.
    for (int k = 0; i < count; ++i, ++k) {
        const float weight = std::clamp(a[k], 0.0f, 255.0f) * (1.0f / 255.0f);
        auto mix = [&](int shift, float over) {
            const auto u = static_cast<float>((pixels[i] >> shift) & 255);
            const float v = std::min(u + (over - u) * weight + 0.5f, 255.0f);
            return static_cast<std::uint32_t>(v) << shift;
        };
        std::uint32_t out = mix(f.r, r[k]) | mix(f.g, g[k]) | mix(f.b, b[k]);
        if (f.hasAlpha) {
            out |= mix(f.a, 255.0f);
        }
        pixels[i] = out;
    }
}

void BlendTriangle(SDL_Surface* surface, const SDL_Vertex& v0, const SDL_Vertex& v1,
                   const SDL_Vertex& v2) {
    // Corners cut to whole pixels, as SDL's rasteriser and the renderer's rectangles place
    // them, so that these triangles meet the shapes drawn beside them without a seam.
    std::int64_t x[3], y[3];
    const SDL_Vertex* v[3] = {&v0, &v1, &v2};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i]->position.x) || !std::isfinite(v[i]->position.y)) {
            return;
        }
        auto whole = [](float p) {
            return static_cast<std::int64_t>(std::clamp(std::trunc(static_cast<double>(p)),
                                                        -static_cast<double>(kFarthest),
                                                        static_cast<double>(kFarthest)));
        };
        x[i] = whole(v[i]->position.x);
        y[i] = whole(v[i]->position.y);
    }
    std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) {
        return;
    }
    if (area < 0) {  // the other winding: the same triangle with two corners swapped
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Each corner's weight is the edge opposite it (twice the area it spans with the pixel).
    const Edge edges[3] = {Edge(x[1], y[1], x[2], y[2]), Edge(x[2], y[2], x[0], y[0]),
                           Edge(x[0], y[0], x[1], y[1])};
    const SDL_Color& first = v[0]->color;
    const bool flat = std::memcmp(&first, &v[1]->color, sizeof(SDL_Color)) == 0 &&
                      std::memcmp(&first, &v[2]->color, sizeof(SDL_Color)) == 0;
    if (flat && first.a == 0) {
        return;
    }
    // The colour is linear over the triangle: its value at pixel (0, 0) and its steps.
    Channels at, stepX, stepY;
    if (flat) {
        at = {static_cast<float>(first.r), static_cast<float>(first.g), static_cast<float>(first.b),
              static_cast<float>(first.a)};
    } else {
        const double twice = 2.0 * static_cast<double>(area);
        for (int i = 0; i < 3; ++i) {
            // The weight without the fill rule's bias.
            const double k[3] = {static_cast<double>(edges[i].at + edges[i].bias) / twice,
                                 static_cast<double>(edges[i].stepX) / twice,
                                 static_cast<double>(edges[i].stepY) / twice};
            Channels* out[3] = {&at, &stepX, &stepY};
            const SDL_Color& c = v[i]->color;
            for (int j = 0; j < 3; ++j) {
                out[j]->r += static_cast<float>(k[j] * c.r);
                out[j]->g += static_cast<float>(k[j] * c.g);
                out[j]->b += static_cast<float>(k[j] * c.b);
                out[j]->a += static_cast<float>(k[j] * c.a);
            }
        }
    }

    const std::int64_t top = std::max<std::int64_t>(0, std::min({y[0], y[1], y[2]}));
    const std::int64_t bottom =
        std::min<std::int64_t>(surface->h - 1, std::max({y[0], y[1], y[2]}));
    const std::int64_t left = std::max<std::int64_t>(0, std::min({x[0], x[1], x[2]}));
    const std::int64_t right = std::min<std::int64_t>(surface->w - 1, std::max({x[0], x[1], x[2]}));
    const Layout format(*surface->format);
    const std::ptrdiff_t pitch = surface->pitch;
    auto* const base = static_cast<std::uint8_t*>(surface->pixels);
    RowBound bounds[3] = {RowBound(edges[0], top), RowBound(edges[1], top),
                          RowBound(edges[2], top)};
    for (std::int64_t row = top; row <= bottom; ++row) {
        // The pixels of this row inside all three edges, exactly.
        std::int64_t lo = left, hi = right;
        for (RowBound& bound : bounds) {
            bound.Limit(lo, hi);
            bound.NextRow();
        }
        if (lo > hi) {
            continue;
        }
        auto* pixels =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(row) * pitch);
        const auto fy = static_cast<float>(row), fx = static_cast<float>(lo);
        const Channels c{at.r + stepY.r * fy + stepX.r * fx, at.g + stepY.g * fy + stepX.g * fx,
                         at.b + stepY.b * fy + stepX.b * fx, at.a + stepY.a * fy + stepX.a * fx};
        BlendRow(pixels + lo, hi - lo + 1, c, stepX, format);
    }
}

}  // namespace

bool CanBlendTrianglesInto(const SDL_Surface* surface) {
    if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 4) {
        return false;
    }
    const SDL_PixelFormat& f = *surface->format;
    const bool eightBits =
        f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0 && (f.Amask == 0 || f.Aloss == 0);
    return eightBits && f.Rmask != 0 && f.Gmask != 0 && f.Bmask != 0;
}

void BlendTriangles(SDL_Surface* surface, const SDL_Vertex* vertices, std::size_t count) {
    if (!CanBlendTrianglesInto(surface)) {
        return;
    }
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    if ((SDL_MUSTLOCK(surface) && !locked) || surface->pixels == nullptr) {
        return;
    }
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        BlendTriangle(surface, vertices[i], vertices[i + 1], vertices[i + 2]);
    }
    if (locked) {
        SDL_UnlockSurface(surface);
    }
}

}  // namespace engine
