#pragma once
// Draws a DrawList on an SDL_Renderer (a window's or a software renderer on a surface).
// Keeps one device texture per Texture2D and re-uploads it when the picture was changed.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/backend/DrawList.h"
#include "engine/backend/Texture2D.h"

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
    SDL_Renderer* renderer_;
    std::unordered_map<std::uint64_t, Entry> cache_;
};

}  // namespace engine
