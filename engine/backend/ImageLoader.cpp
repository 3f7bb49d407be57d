#include "engine/backend/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/BackendLog.h"

namespace engine {

ImageLoader& ImageLoader::Instance() {
    static ImageLoader loader;
    return loader;
}

std::shared_ptr<Texture2D> ImageLoader::Decode(const std::string& bytes, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (surface == nullptr) {
        if (error != nullptr) {
            *error = IMG_GetError();
        }
        return nullptr;
    }
    std::shared_ptr<Texture2D> texture = Texture2D::FromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

std::shared_ptr<Texture2D> ImageLoader::Load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) {
        return it->second;
    }
    std::shared_ptr<Texture2D> texture;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        backend_log::Warning("cannot load picture " + path + ": " + IMG_GetError());
    } else {
        texture = Texture2D::FromSurface(surface);
        SDL_FreeSurface(surface);
        if (texture) {
            texture->name = path;
        }
    }
    cache_[path] = texture;  // failures too: one log line per file
    return texture;
}

}  // namespace engine
