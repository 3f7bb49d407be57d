/*
 * Loads a level map and the stage files it names into memory, checks the loaded set, and writes a
 * set back to disk. Loading and checking append to a shared problem list and carry on, so one run
 * can report many faults; writing throws at the first one. Loading keeps the stages, file names
 * and malformed flags in step with the map's entries, and the check depends on that because it
 * indexes them together. Level numbers run on from stage to stage and are worked out the same way
 * in both passes.
 */
#include "levelgen/LevelSet.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace levelgen {

namespace {

// An empty result means the file could not be opened. A file that opens but holds nothing gives an
// empty string, which is left to the parser to judge.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the missing folders first, then replaces the file. The single test after the insertion
// covers a failed open as well, since a stream that did not open stays in its failed state.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// A resource path that stays below the resource root.
bool IsSafeResourcePath(const std::string& path) {
    // Joining an absolute path with operator/ would discard the root, so a leading slash has to be
    // refused here.
    if (path.empty() || path.front() == '/') {
        return false;
    }
    for (char c : path) {
        // The cast matters because isalnum is undefined for negative char values. Backslashes,
        // colons and spaces are refused by being absent from this list.
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                        c == '.' || c == '/';
        if (!ok) {
            return false;
        }
    }
    std::istringstream parts(path);
    // The characters alone would still let "data/../../x" through, so the parts between slashes
    // are checked too: ".." and "." are refused, and so is the empty part in "data//x".
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path TextResourceFile(const std::filesystem::path& root, const std::string& path) {
    // The suffix is appended to the string rather than set as an extension, so a dot in the name
    // survives: "data/a.1" becomes "data/a.1.json".
    return root / (path + ".json");
}

std::filesystem::path PaletteFile(const std::filesystem::path& root) {
    return root / (std::string(kPaletteResource) + ".asset.json");
}

// With '/' not allowed, an id stays a single path component. PublishLevelSet relies on this when
// it builds an object name from the id.
bool IsPlainStageId(const std::string& id) {
    if (id.empty() || id.size() > 64 || id == "." || id == "..") {
        return false;
    }
    for (char c : id) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) {
            return false;
        }
    }
    return true;
}

LevelSet LoadLevelSet(const std::filesystem::path& root, std::vector<Problem>& problems) {
    LevelSet set;
    const std::filesystem::path mapFile = TextResourceFile(root, kMapResource);
    const auto mapText = ReadFile(mapFile);
    if (!mapText) {
        problems.push_back(Problem{mapFile.string(), 0, {}, "cannot read the level map"});
        return set;
    }
    if (auto map = ParseMap(*mapText, mapFile.string(), problems)) {
        set.map = std::move(*map);
    }
    // Advances by the map's level_count, not by the levels actually read, so a missing file does
    // not shift the numbers after it. With counts 100 and 100 the third stage starts at 201 even
    // if the second could not be read.
    int firstLevel = 1;
    for (const StageDesc& desc : set.map.stages) {
        StageData stage;
        std::vector<bool> malformed;
        // Starts as the bare url so that a refused stage still has a label for later reports; it
        // becomes the real file name once the url is accepted.
        std::string fileName = desc.url;
        if (!IsSafeResourcePath(desc.url)) {
            problems.push_back(Problem{mapFile.string(),
                                       0,
                                       {},
                                       "stage \"" + desc.stage_id + "\": url \"" + desc.url +
                                           "\" is not a resource path below the resource root"});
        } else {
            const std::filesystem::path file = TextResourceFile(root, desc.url);
            fileName = file.string();
            if (const auto text = ReadFile(file)) {
                if (auto parsed = ParseStage(*text, fileName, firstLevel, problems, &malformed)) {
                    stage = std::move(*parsed);
                }
            } else {
                problems.push_back(Problem{
                    fileName, 0, {}, "cannot read the file of stage \"" + desc.stage_id + "\""});
            }
        }
        // These three are pushed even when the stage could not be read, which keeps index i the
        // same stage in the map and in each list.
        set.stages.push_back(std::move(stage));
        set.stageFiles.push_back(fileName);
        set.malformed.push_back(std::move(malformed));
        firstLevel += std::max(desc.level_count, 0);
    }
    return set;
}

// A file that cannot be opened is reported here; one that opens but does not parse is left to
// ParsePalette, which gets the same problem list.
std::optional<std::vector<Rgba>> LoadPalette(const std::filesystem::path& root,
                                             std::vector<Problem>& problems) {
    const std::filesystem::path file = PaletteFile(root);
    const auto text = ReadFile(file);
    if (!text) {
        problems.push_back(Problem{file.string(), 0, {}, "cannot read the palette"});
        return std::nullopt;
    }
    return ParsePalette(*text, file.string(), problems);
}

// Works on the loaded set alone and reads no files. The stages and stageFiles lists must be at
// least as long as the map's stage list, as LoadLevelSet leaves them.
CheckSummary CheckLevelSet(const LevelSet& set, const ColourClasses& colours,
                           std::vector<Problem>& problems) {
    CheckSummary summary;
    const std::string mapName = kMapResource;
    if (set.map.stages.empty()) {
        problems.push_back(Problem{mapName, 0, {}, "the level map lists no stages"});
    }
    // The empty case needs its own test, since find_first_not_of finds nothing in an empty string
    // and would let it pass.
    if (set.map.update_at.empty() ||
        set.map.update_at.find_first_not_of("0123456789") != std::string::npos) {
        problems.push_back(Problem{
            mapName,
            0,
            {},
            "\"update_at\" \"" + set.map.update_at + "\" is not a decimal millisecond timestamp"});
    }
    std::set<std::string> stageIds;
    std::set<std::string> puzzleIds;
    int number = 1;
    for (size_t i = 0; i < set.map.stages.size(); ++i) {
        const StageDesc& desc = set.map.stages[i];
        const StageData& stage = set.stages[i];
        const std::string& file = set.stageFiles[i];
        ++summary.stages;
        if (!IsPlainStageId(desc.stage_id)) {
            problems.push_back(Problem{
                mapName, 0, {}, "stage id \"" + desc.stage_id + "\" is not a plain file name"});
        }
        if (!stageIds.insert(desc.stage_id).second) {
            problems.push_back(
                Problem{mapName, 0, {}, "stage id \"" + desc.stage_id + "\" repeats"});
        }
        // A stage that could not be read is an empty StageData, so besides its read error it can
        // also be reported here and in the level count below.
        if (stage.stage_id != desc.stage_id) {
            problems.push_back(Problem{file,
                                       0,
                                       {},
                                       "the stage file names itself \"" + stage.stage_id +
                                           "\", the map \"" + desc.stage_id + "\""});
        }
        if (desc.level_count != static_cast<int>(stage.levels.size())) {
            problems.push_back(Problem{file,
                                       0,
                                       {},
                                       "the map counts " + std::to_string(desc.level_count) +
                                           " levels, the file holds " +
                                           std::to_string(stage.levels.size())});
        }
        for (size_t k = 0; k < stage.levels.size(); ++k) {
            const LevelData& level = stage.levels[k];
            const int levelNumber = number + static_cast<int>(k);
            ++summary.levels;
            // The skip comes before the id is recorded, so a malformed level counts as read but
            // cannot make a later level's puzzle_id look repeated.
            if (set.Malformed(i, k)) {
                continue;  // already reported while reading
            }
            if (level.puzzle_id.empty()) {
                problems.push_back(Problem{file, levelNumber, {}, "the level has no puzzle_id"});
            } else if (!puzzleIds.insert(level.puzzle_id).second) {
                problems.push_back(
                    Problem{file, levelNumber, level.puzzle_id, "the puzzle_id repeats"});
            }
            // Runs even when the puzzle_id is missing or repeated, so one level can yield both an
            // id problem and a replay problem.
            if (const auto problem = ReplayProblem(level, colours)) {
                problems.push_back(Problem{file, levelNumber, level.puzzle_id, *problem});
            } else {
                ++summary.replayed;
            }
        }
        // Must advance exactly as firstLevel does in LoadLevelSet, or the two passes would give
        // the same level different numbers. A negative count moves neither.
        number += std::max(desc.level_count, 0);
    }
    return summary;
}

void WriteLevelSet(const std::filesystem::path& root, const MapData& map,
                   const std::vector<StageData>& stages) {
    WriteFile(TextResourceFile(root, kMapResource), WriteMap(map));
    // Ends at the shorter of the two lists, so neither index runs past its end.
    for (size_t i = 0; i < map.stages.size() && i < stages.size(); ++i) {
        if (!IsSafeResourcePath(map.stages[i].url)) {
            throw std::runtime_error("stage url " + map.stages[i].url + " leaves the resources");
        }
        WriteFile(TextResourceFile(root, map.stages[i].url), WriteStage(stages[i]));
    }
}

}  // namespace levelgen
