#include "engine/backend/Renderer.h"

#include <SDL.h>

#include "engine/backend/BackendLog.h"

namespace engine {

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (renderer_ != nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

Renderer::~Renderer() {
    for (auto& [id, entry] : cache_) {
        SDL_DestroyTexture(entry.texture);
    }
}

int Renderer::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::Clear(Rgba color) {
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

void Renderer::ForgetDeadTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* Renderer::DeviceTexture(Texture2D& texture) {
    auto it = cache_.find(texture.id());
    if (it == cache_.end()) {
        std::weak_ptr<Texture2D> owner = texture.weak_from_this();
        if (owner.expired()) {
            backend_log::Error("a texture that no shared pointer owns cannot be drawn");
            return nullptr;
        }
        SDL_Texture* device =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              texture.width(), texture.height());
        if (device == nullptr) {
            backend_log::Error(std::string("cannot create a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
        it = cache_.emplace(texture.id(), Entry{owner, device, 0}).first;
    }
    Entry& entry = it->second;
    if (entry.version != texture.version()) {
        SDL_SetTextureScaleMode(entry.texture, texture.filter == Texture2D::Filter::Point
                                                   ? SDL_ScaleModeNearest
                                                   : SDL_ScaleModeLinear);
        SDL_UpdateTexture(entry.texture, nullptr, texture.data(), texture.pitch());
        entry.version = texture.version();
    }
    return entry.texture;
}

void Renderer::Draw(const DrawList& list) {
    ForgetDeadTextures();
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    for (const DrawList::Batch& batch : list.batches()) {
        SDL_Texture* device = batch.texture != nullptr ? DeviceTexture(*batch.texture) : nullptr;
        if (batch.texture != nullptr && device == nullptr) {
            continue;
        }
        SDL_RenderGeometry(renderer_, device, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data() + batch.firstIndex, batch.indexCount);
    }
}

}  // namespace engine
