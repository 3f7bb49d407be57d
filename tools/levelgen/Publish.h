#pragma once
// A level set made ready for the development server's file storage: the map and every stage
// as objects named "levels/<stamp>/mapdata.json" and "levels/<stamp>/<stage_id>.json", each
// with a download token; the map's and stages' "url" members are file-storage download
// addresses (prefix + the name with "/" as "%2F" + "?alt=media&token=" + token). Beside
// them: ".tokens.json" (each object's token as a SHA-256 digest, never the token itself) and
// "descriptor.json", the remote descriptor that announces the set ({"update_at", "url"}).

#include <filesystem>
#include <string>
#include <vector>

#include "levelgen/LevelFiles.h"

namespace levelgen {

struct PublishOptions {
    std::string stamp;          // the set's "update_at": decimal digits
    std::string storagePrefix;  // scheme, host, "/v0/b/", bucket, "/o/" (may carry a path first)
};

struct PublishResult {
    std::string mapName;     // object name of the map
    std::string descriptor;  // the text of descriptor.json
    int levels = 0;
};

// A stamp is 1 to 19 decimal digits.
bool IsStamp(const std::string& stamp);
// A fresh random download token (UUID form).
std::string NewDownloadToken();

// Writes the set below `out` (folders made as needed; an earlier set of another stamp stays,
// the tokens file keeps its entries). Throws std::runtime_error naming what failed.
PublishResult PublishLevelSet(const std::filesystem::path& out, const MapData& map,
                              const std::vector<StageData>& stages, const PublishOptions& options);

}  // namespace levelgen
