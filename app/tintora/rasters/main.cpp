// tintora_rasters RESOURCE_ROOT OUT_FOLDER: rasterises every SVG drawing under the resource root
// into OUT_FOLDER, one raster file per drawing named after its bytes, exactly as the game would
// at its first start (engine::ImageLoader), so that the game finds them ready. Exits 1 when a
// drawing cannot be rasterised or a raster cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/backend/ImageLoader.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::fprintf(stderr, "usage: tintora_rasters RESOURCE_ROOT OUT_FOLDER\n");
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
