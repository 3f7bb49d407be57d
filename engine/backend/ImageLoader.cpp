#include "engine/backend/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "engine/backend/BackendLog.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Rasterised SVG pictures are kept in the cache folder (Application::temporaryCachePath(), by
// default $XDG_CACHE_HOME/<product>) under "sprites/", named after the
// FNV-1a hash and the length of the SVG's bytes: a changed drawing gets a file of its own. A
// cache file is 'T' 'R' 'G' '1', width and height (32-bit, this machine's order), then the
// RGBA rows; one of any other length is not used (and written anew).
constexpr char kMagic[4] = {'T', 'R', 'G', '1'};

// The comparison is case-sensitive, so "a.SVG" is loaded as an ordinary picture and gets no raster
// file.
bool IsSvg(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

// The whole file in one read.
std::optional<std::string> ReadAll(const std::string& path) {
    // Opening at the end lets tellg report the size, so the buffer is allocated once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    // If the file turns out shorter than its reported size, the unread tail is cut off.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::string ImageLoader::RasterName(const std::string& svg) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Reading as unsigned char keeps bytes above 0x7F from being sign-extended, which would change
    // the hash where char is signed.
    for (unsigned char c : svg) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    char name[64];
    // At most 16 hex digits, a dash, 20 decimal digits and ".rgba", 42 characters, so the buffer
    // is large enough.
    std::snprintf(name, sizeof name, "%016llx-%zu.rgba", static_cast<unsigned long long>(hash),
                  svg.size());
    return name;
}

namespace {

constexpr const char* kRasterFolder = "sprites";

// The pixels are read straight into the texture's own storage: a raster is hundreds of
// kilobytes, read at every start.
std::shared_ptr<Texture2D> ReadRaster(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    char header[12];
    in.seekg(0);
    if (size < 12 || !in.read(header, sizeof header) || std::memcmp(header, kMagic, 4) != 0) {
        return nullptr;
    }
    std::int32_t w = 0, h = 0;
    std::memcpy(&w, header + 4, 4);
    std::memcpy(&h, header + 8, 4);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 ||
        static_cast<std::uint64_t>(size) !=
            12 + static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4) {
        return nullptr;
    }
    Texture2D::Pixels pixels(static_cast<std::size_t>(size) - 12);
    if (!in.read(reinterpret_cast<char*>(pixels.data()),
                 static_cast<std::streamsize>(pixels.size()))) {
        return nullptr;
    }
    return Texture2D::FromPixels(w, h, std::move(pixels));
}

}  // namespace

// Best effort: a picture that cannot be kept is rasterised again next time.
bool ImageLoader::WriteRaster(const std::string& path, const Texture2D& texture) {
    const fs::path file(path);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        return false;
    }
    // Written under a temporary name and renamed when done, so an interrupted write does not leave
    // a partial file under the final name.
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::int32_t w = texture.width(), h = texture.height();
        out.write(kMagic, 4);
        out.write(reinterpret_cast<const char*>(&w), 4);
        out.write(reinterpret_cast<const char*>(&h), 4);
        // ReadRaster expects rows of exactly width * 4 bytes, so the file is accepted later only
        // if the texture's pitch has no padding.
        out.write(reinterpret_cast<const char*>(texture.data()),
                  static_cast<std::streamsize>(texture.pitch()) * h);
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    return !ec;
}

ImageLoader& ImageLoader::Instance() {
    static ImageLoader loader;
    return loader;
}

std::shared_ptr<Texture2D> ImageLoader::Decode(const std::string& bytes, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw over to IMG_Load_RW, which closes it on failure too.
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
    if (IsSvg(path)) {
        texture = LoadSvg(path);
        // Null is cached as well, so a broken SVG is read and reported once.
        cache_[path] = texture;
        return texture;
    }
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

std::shared_ptr<Texture2D> ImageLoader::LoadSvg(const std::string& path) {
    const std::optional<std::string> svg = ReadAll(path);
    if (!svg) {
        backend_log::Warning("cannot load picture " + path + ": cannot read the file");
        return nullptr;
    }
    const std::string name = RasterName(*svg);
    std::shared_ptr<Texture2D> texture;
    if (!shippedRasters_.empty()) {
        texture = ReadRaster(fs::path(shippedRasters_) / name);
    }
    if (!texture) {
        texture = ReadRaster(fs::path(Application::temporaryCachePath()) / kRasterFolder / name);
    }
    if (!texture) {
        std::string error;
        texture = Decode(*svg, &error);
        if (!texture) {
            backend_log::Warning("cannot load picture " + path + ": " + error);
            return nullptr;
        }
        WriteRaster((fs::path(Application::temporaryCachePath()) / kRasterFolder / name).string(),
                    *texture);
    }
    texture->name = path;
    return texture;
}

}  // namespace engine
