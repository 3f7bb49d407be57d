#pragma once
// Decodes picture files (PNG, SVG and whatever else SDL_image reads) into textures. Each file
// is decoded once and kept for the process; a missing or broken file logs one line and gives
// null (its graphics then draw blank). SVG drawings are rasterised once: the raster is kept in
// the data folder ("cache/sprites/", named after the drawing's bytes) for later runs.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/resources/Texture2D.h"

namespace engine {

class ImageLoader {
  public:
    static ImageLoader& Instance();
    std::shared_ptr<Texture2D> Load(const std::string& path);
    void Forget(const std::string& path) { cache_.erase(path); }
    // Decodes a picture held in memory (not cached); null, with the decoder's reason in
    // `error` when given, when the bytes are not a picture.
    static std::shared_ptr<Texture2D> Decode(const std::string& bytes,
                                             std::string* error = nullptr);

  private:
    ImageLoader() = default;
    // An SVG drawing: its raster from the data folder's cache when one was kept for exactly
    // these bytes, else rasterised now and kept there.
    std::shared_ptr<Texture2D> LoadSvg(const std::string& path);
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> cache_;
};

}  // namespace engine
