#pragma once
// An off-screen picture that the interface can be drawn into without any window: SDL's
// software renderer on an SDL_Surface. Headless screenshots are drawn here and saved as PNG.
#include <memory>
#include <string>

#include "engine/backend/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool valid() const { return renderer_ != nullptr; }
    int width() const;
    int height() const;
    Renderer& renderer() { return *renderer_; }
    // Makes the surface match a new screen size (drops device textures).
    void Resize(int width, int height);
    // Writes the surface as a PNG file; false with a log line on failure.
    bool SavePng(const std::string& path) const;
    Rgba PixelAt(int x, int y) const;

  private:
    void Create(int width, int height);
    void Destroy();
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
