// tintora_rasters RESOURCE_ROOT OUT_FOLDER: rasterises every SVG drawing under the resource root
// into OUT_FOLDER, one raster file per drawing named after its bytes, exactly as the game would
// at its first start (engine::ImageLoader), so that the game finds them ready. Exits 1 when a
// drawing cannot be rasterised or a raster cannot be written.
//
// tintora_rasters --icons SVG OUT_FOLDER NAME: the application icon drawing as PNG files at the
// desktop's usual sizes, OUT_FOLDER/<N>x<N>/apps/NAME.png (the hicolor theme's layout).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <SDL_image.h>
#include "engine/backend/ImageLoader.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The drawing at `size` x `size` pixels: its outer width and height replaced (the view box
// scales the drawing to them).
std::string Sized(const std::string& svg, int size) {
    static const std::regex width(R"re(^(<svg[^>]*?)\swidth="[^"]*")re");
    static const std::regex height(R"re(^(<svg[^>]*?)\sheight="[^"]*")re");
    const std::string n = std::to_string(size);
    std::string out = std::regex_replace(svg, width, "$1 width=\"" + n + "\"",
                                         std::regex_constants::format_first_only);
    return std::regex_replace(out, height, "$1 height=\"" + n + "\"",
                              std::regex_constants::format_first_only);
}

int Icons(const fs::path& svgFile, const fs::path& out, const std::string& name) {
    const std::string svg = ReadFile(svgFile);
    if (svg.empty()) {
        std::fprintf(stderr, "tintora_rasters: cannot read %s\n", svgFile.c_str());
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string error;
        const auto texture = engine::ImageLoader::Decode(Sized(svg, size), &error);
        if (!texture || texture->width() != size || texture->height() != size) {
            std::fprintf(stderr, "tintora_rasters: %s at %d pixels: %s\n", svgFile.c_str(), size,
                         texture ? "drawn at another size" : error.c_str());
            return 1;
        }
        const fs::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture->data()), size,
                                               size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
        const std::string file = (folder / (name + ".png")).string();
        const bool saved = surface != nullptr && IMG_SavePNG(surface, file.c_str()) == 0;
        SDL_FreeSurface(surface);
        if (!saved) {
            std::fprintf(stderr, "tintora_rasters: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    std::printf("tintora_rasters: icons of %s written below %s\n", svgFile.c_str(), out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--icons") {
        return Icons(argv[2], argv[3], argv[4]);
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: tintora_rasters RESOURCE_ROOT OUT_FOLDER\n"
                     "       tintora_rasters --icons SVG OUT_FOLDER NAME\n");
        return 2;
    }
    const fs::path root = argv[1], out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    int failures = 0, written = 0;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".svg") {
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        const std::string svg((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        std::string error;
        const auto texture = engine::ImageLoader::Decode(svg, &error);
        if (!texture) {
            std::fprintf(stderr, "tintora_rasters: %s: %s\n", it->path().c_str(), error.c_str());
            ++failures;
            continue;
        }
        if (!engine::ImageLoader::WriteRaster((out / engine::ImageLoader::RasterName(svg)).string(),
                                              *texture)) {
            std::fprintf(stderr, "tintora_rasters: cannot write the raster of %s\n",
                         it->path().c_str());
            ++failures;
            continue;
        }
        ++written;
    }
    if (ec) {
        std::fprintf(stderr, "tintora_rasters: cannot read %s: %s\n", root.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("tintora_rasters: %d drawings rasterised into %s\n", written, out.c_str());
    return failures == 0 ? 0 : 1;
}
