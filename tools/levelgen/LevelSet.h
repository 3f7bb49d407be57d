#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "levelgen/LevelFiles.h"

namespace levelgen {

// Where the shipped files live below the resource root.
inline constexpr const char* kMapResource = "data/mapdata";
inline constexpr const char* kPaletteResource = "Config/ColorData";
// Resource path → file below the resource root (".json" or ".asset.json" appended).
std::filesystem::path TextResourceFile(const std::filesystem::path& root, const std::string& path);
std::filesystem::path PaletteFile(const std::filesystem::path& root);

// A stage id is a plain file name: letters, digits, '_', '-', '.', at most 64 characters, and
// neither "." nor "..".
bool IsPlainStageId(const std::string& id);

// The shipped level set: the map and every stage it lists, in order.
struct LevelSet {
    MapData map;
    std::vector<StageData> stages;        // one per map entry; empty when unreadable
    std::vector<std::string> stageFiles;  // file of each stage, as reported
    // Per stage, per level: a problem with it was reported while reading.
    std::vector<std::vector<bool>> malformed;
    bool Malformed(size_t stage, size_t level) const {
        return stage < malformed.size() && level < malformed[stage].size() &&
               malformed[stage][level];
    }
};

// Reads the map and its stage files below `root`; everything unreadable is reported.
LevelSet LoadLevelSet(const std::filesystem::path& root, std::vector<Problem>& problems);

// Reads the palette asset below `root`.
std::optional<std::vector<Rgba>> LoadPalette(const std::filesystem::path& root,
                                             std::vector<Problem>& problems);

struct CheckSummary {
    int stages = 0;
    int levels = 0;    // levels read
    int replayed = 0;  // levels whose stored solution replayed to a win
};

// Checks the whole set: stage ids and urls, level counts against the stage files, unique
// puzzle ids, each level's shape, and a replay of every stored solution.
CheckSummary CheckLevelSet(const LevelSet& set, const ColourClasses& colours,
                           std::vector<Problem>& problems);

// Writes the map to "data/mapdata.json" and each stage to the file its url names.
void WriteLevelSet(const std::filesystem::path& root, const MapData& map,
                   const std::vector<StageData>& stages);

}  // namespace levelgen
