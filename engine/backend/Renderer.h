#pragma once
// Draws a DrawList on an SDL_Renderer (a window's or a software renderer on a surface).
// Keeps one device texture per Texture2D and re-uploads it when the picture was changed.
//
// SDL's software rasteriser (screenshots, windows without a graphics driver) works out texel
// positions in 32-bit integers: a large textured triangle overflows them and samples memory
// outside the picture, and each triangle rounds its own texel span, so the two halves of a
// quad disagree along their diagonal. On a software renderer, axis-aligned one-colour quads
// are therefore drawn as rectangles (SDL_RenderCopy / SDL_RenderFillRect) and every other
// triangle is cut into pieces small enough for those integers.
#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/resources/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);  // does not take ownership
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    int OutputWidth() const;
    int OutputHeight() const;

    void Clear(Rgba color);
    void Draw(const DrawList& list);
    // The device copy of a texture (uploaded on first use and after Apply()).
    SDL_Texture* DeviceTexture(Texture2D& texture);
    std::size_t deviceTextureCount() const { return cache_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture2D> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
    };
    void ForgetDeadTextures();
    void DrawSoftware(SDL_Texture* device, const Texture2D* texture, const DrawList& list,
                      const DrawList::Batch& batch);
    // Draws triangles i and i + 1 of the batch as one rectangle when they form one.
    bool DrawAsRectangle(SDL_Texture* device, const Texture2D* texture, const SDL_Vertex* v[6]);
    void AddSplit(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, double limit,
                  int depth);
    void FlushTriangles(SDL_Texture* device);
    SDL_Renderer* renderer_;
    bool software_ = false;
    std::vector<SDL_Vertex> pending_;  // software path: triangles waiting for one geometry call
    std::unordered_map<std::uint64_t, Entry> cache_;
};

}  // namespace engine
