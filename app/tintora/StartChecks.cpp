/*
 * Checks the folders the game is about to run from. The two problem functions return a finished
 * message for the first check that fails, so the caller only has to print it. The level check
 * works down from the map's text to its rules and then to the stage files it names, reading under
 * the resource root, which must be set first.
 */
#include "StartChecks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/resources/Resources.h"
#include "launch/GameStartup.h"
#include "launch/SceneLoader.h"
#include "levels/MapData.h"
#include "levelstore/LocalConfigMgr.h"

std::optional<std::string> DataDirProblem(const std::string& dir) {
    namespace fs = std::filesystem;
    // The error_code overloads report failures without throwing. A lookup that itself fails counts
    // as missing here and leads to the attempt to create the folder.
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            return "the data folder " + dir + " cannot be made: " + ec.message();
        }
    }
    if (!fs::is_directory(dir, ec)) {
        return "the data folder " + dir + " is not a folder";
    }
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        return "the data folder " + dir + " cannot be written: " + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<std::string> ShippedLevelsProblem() {
    const std::string root = engine::Resources::root();
    const std::optional<std::string> text =
        engine::Resources::LoadText(LocalConfigMgr::ShippedMapResource);
    if (!text) {
        return std::string("the shipped level map \"") + LocalConfigMgr::ShippedMapResource +
               "\" cannot be read under " + root;
    }
    std::string error;
    const std::optional<MapData> map = MapData::Parse(*text, &error);
    if (!map) {
        return std::string("the shipped level map is not a level map: ") + error;
    }
    if (const std::optional<std::string> invalid = map->Validate()) {
        return "the shipped level map is not valid: " + *invalid;
    }
    if (map->stages.empty()) {
        return "the shipped level map names no stages";
    }
    for (const StageDesc& stage : map->stages) {
        // The stage's text is loaded only to prove it readable; its content is not parsed here.
        if (!engine::Resources::LoadText(stage.url)) {
            return "the shipped stage \"" + stage.stage_id + "\" (\"" + stage.url +
                   "\") cannot be read under " + root;
        }
    }
    return std::nullopt;
}

bool FirstSceneShipped() {
    // Only looks the file up: a scene that is found may still fail to load.
    return !engine::Resources::ResolveFile(
                std::string(SceneLoader::cfg_SceneFolder) + GameStartup::cfg_FirstScene, {".json"})
                .empty();
}
