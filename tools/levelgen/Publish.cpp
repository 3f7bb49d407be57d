/*
 * Turns a map and its stages into storage objects under a folder named after the stamp. The
 * addresses form a chain, descriptor to map to stages, and an address exists only once its object
 * has a token, so the stages are written first, then the map, then the descriptor. The plain token
 * goes into the address, while the tokens file receives its digest.
 */
#include "levelgen/Publish.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "devserver/LevelFolder.h"
#include "levelgen/LevelSet.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {

// Written to a temporary file and renamed over the old one.
void WriteObject(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary file sits in the same folder because a rename cannot move a file across file
    // systems.
    const fs::path temporary = file.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, file);
}

std::string DownloadUrl(const std::string& prefix, const std::string& name,
                        const std::string& token) {
    // Only the slash needs escaping, because the names passed in are otherwise built from digits,
    // plain stage ids and fixed text: "levels/5/a.json" becomes "levels%2F5%2Fa.json".
    std::string encoded;
    for (const char c : name) {
        encoded += c == '/' ? std::string("%2F") : std::string(1, c);
    }
    return prefix + encoded + "?alt=media&token=" + token;
}

}  // namespace

bool IsStamp(const std::string& stamp) {
    return !stamp.empty() && stamp.size() <= 19 &&
           stamp.find_first_not_of("0123456789") == std::string::npos;
}

std::string NewDownloadToken() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    // The 30 x's become random hex digits. The dashes and the fixed 4 and 8 stay, marking a
    // version 4 UUID. No digit drawn can itself be an 'x'.
    std::string token = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
    for (char& c : token) {
        if (c == 'x') {
            c = "0123456789abcdef"[nibble(device)];
        }
    }
    return token;
}

PublishResult PublishLevelSet(const fs::path& out, const MapData& map,
                              const std::vector<StageData>& stages, const PublishOptions& options) {
    // The stamp, prefix and stage count are checked before the first write. The stamp becomes a
    // folder name, the prefix has object names appended directly, and the loop below uses one
    // index for both lists.
    if (!IsStamp(options.stamp)) {
        throw std::runtime_error("the stamp must be 1 to 19 decimal digits, not \"" +
                                 options.stamp + "\"");
    }
    if (options.storagePrefix.find("://") == std::string::npos ||
        !options.storagePrefix.ends_with("/o/")) {
        throw std::runtime_error(
            "the storage prefix must be an address ending with \"/o/\", not \"" +
            options.storagePrefix + "\"");
    }
    if (map.stages.size() != stages.size()) {
        throw std::runtime_error("the map lists " + std::to_string(map.stages.size()) +
                                 " stages but " + std::to_string(stages.size()) + " were read");
    }

    // Starts from the entries already on disk so that sets under other stamps keep theirs; with no
    // file it starts empty.
    nlohmann::json tokens = nlohmann::json::object();
    if (std::ifstream in(out / devserver::kTokensFile); in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object
        // either, so one test covers both cases.
        tokens = nlohmann::json::parse(text.str(), nullptr, false);
        if (!tokens.is_object()) {
            throw std::runtime_error((out / devserver::kTokensFile).string() +
                                     " is not a JSON object");
        }
    }
    const std::string folder = "levels/" + options.stamp + "/";
    const auto publish = [&](const std::string& name, const std::string& text) {
        const std::string token = NewDownloadToken();
        WriteObject(out / name, text);
        // Publishing a name again replaces its digest, so the entry matches the newest address.
        tokens[name] = devserver::LevelFolder::TokenDigest(token);
        return DownloadUrl(options.storagePrefix, name, token);
    };

    PublishResult result;
    MapData published;
    published.update_at = options.stamp;
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string& id = map.stages[i].stage_id;
        if (!IsPlainStageId(id) || stages[i].stage_id != id) {
            throw std::runtime_error("stage " + std::to_string(i + 1) + " has the id \"" + id +
                                     "\", which is no plain file name or not its file's");
        }
        // The new url goes into a copy, leaving the caller's map as it was.
        StageDesc desc = map.stages[i];
        desc.url = publish(folder + id + ".json", WriteStage(stages[i]));
        published.stages.push_back(desc);
        result.levels += static_cast<int>(stages[i].levels.size());
    }
    result.mapName = folder + "mapdata.json";
    const std::string mapUrl = publish(result.mapName, WriteMap(published));
    result.descriptor =
        nlohmann::ordered_json{{"update_at", options.stamp}, {"url", mapUrl}}.dump();
    WriteObject(out / "descriptor.json", result.descriptor);
    WriteObject(out / devserver::kTokensFile, tokens.dump(2));
    return result;
}

}  // namespace levelgen
