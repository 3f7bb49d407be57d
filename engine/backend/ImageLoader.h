#pragma once
// Decodes picture files (PNG, SVG and whatever else SDL_image reads) into textures. Each file
// is decoded once and kept for the process; a missing or broken file logs one line and gives
// null (its graphics then draw blank). SVG drawings are rasterised once: the raster is kept in
// the cache folder ("sprites/" in Application::temporaryCachePath(), named after the drawing's
// bytes) for later runs. The shipped drawings are rasterised when the game is built
// (tintora_rasters, into "SpriteRasters" beside the executable, or installed): a raster found
// there is used before the cache folder's, so even a first start rasterises nothing shipped.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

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

    // A folder of rasters made ahead of time (empty: none), looked up before the cache folder.
    void SetShippedRasterFolder(std::string folder) { shippedRasters_ = std::move(folder); }
    // The file name of the raster of an SVG drawing with these bytes.
    static std::string RasterName(const std::string& svg);
    // Writes `texture` as a raster file (through a temporary file renamed over it); false when
    // it cannot be written.
    static bool WriteRaster(const std::string& file, const Texture2D& texture);

  private:
    ImageLoader() = default;
    // An SVG drawing: its raster from the cache folder when one was kept for exactly
    // these bytes, else rasterised now and kept there.
    std::shared_ptr<Texture2D> LoadSvg(const std::string& path);
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> cache_;
    std::string shippedRasters_;
};

}  // namespace engine
