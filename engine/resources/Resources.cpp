/*
 * Turns resource names without extensions into files under one root folder and loads them as text,
 * JSON, templates, sprites or audio clips. The loaders find their file through ResolveFile, which
 * refuses names that leave the root and tries the given extensions in order. Templates, sprites
 * and clips are then kept in one process-wide store, so a repeated request returns the same shared
 * object, while text and plain JSON are read from disk on each call. The store has no lock, so
 * callers must not use it from several threads at once.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/core/JsonText.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The maps are keyed by the path exactly as the caller wrote it, so "a/../b" and "b" make two
// entries for one file. A name with no file is not recorded: each new request searches and logs
// again.
struct Store {
    std::string root = "assets/Resources";
    std::unordered_map<std::string, TemplatePtr> templates;
    std::unordered_map<std::string, SpritePtr> sprites;
    std::unordered_map<std::string, AudioClipPtr> clips;
    std::function<bool(Sprite&)> spriteLoader;
    std::function<bool(AudioClip&)> audioLoader;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
Store& S() {
    static Store s;
    return s;
}

// The file's bytes in one read into a string of its size (a resource is read at every start).
std::optional<std::string> ReadWholeFile(const std::string& file) {
    // Opening at the end lets tellg give the size, and binary mode keeps that size equal to the
    // bytes read, with no newline translation.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which would become a huge length once cast to size_t.
    if (size < 0)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    // A file that shrank while it was read keeps what was there.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A short read sets only the eof and fail bits, so a shrunken file still passes here; bad
    // means a real I/O error.
    if (in.bad())
        return std::nullopt;
    return text;
}

void Missing(std::string_view kind, std::string_view path) {
    Debug::LogError("Resources: no " + std::string(kind) + " \"" + std::string(path) + "\" under " +
                    S().root);
}

std::string BaseName(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<nlohmann::json> ParseJsonFile(const std::string& file, std::string_view what) {
    auto text = ReadWholeFile(file);
    if (!text) {
        Debug::LogError("Resources: cannot read " + file);
        return std::nullopt;
    }
    nlohmann::json j = ParseJson(*text);
    // A discarded value marks text that did not parse; it must not reach callers as if it were a
    // document.
    if (j.is_discarded()) {
        Debug::LogError("Resources: " + std::string(what) + " " + file + " is not valid JSON");
        return std::nullopt;
    }
    return j;
}

}  // namespace

void Resources::SetRoot(std::string root) {
    S().root = std::move(root);
    // The keys do not contain the root, so entries kept from the old root would otherwise answer
    // for files of the new one.
    UnloadUnusedAssets();
}

const std::string& Resources::root() {
    return S().root;
}

bool Resources::InsideRoot(std::string_view path) {
    // The system takes file names as C strings, which end at the first NUL, so the name checked
    // and the name opened could differ.
    if (path.find('\0') != std::string_view::npos)
        return false;
    const fs::path name = fs::path(std::string(path)).lexically_normal();
    // The empty test must come first, because begin() of an empty path cannot be dereferenced.
    // "a/../../b" normalises to "../b" and is refused by its first part; "a/.." becomes ".", the
    // root itself, and is refused too. The root name test catches "C:x", which Windows counts as
    // relative.
    return !name.empty() && name.is_relative() && !name.has_root_name() && *name.begin() != ".." &&
           name != ".";
}

std::string Resources::ResolveFile(std::string_view path,
                                   std::initializer_list<std::string_view> extensions) {
    if (path.empty())
        return {};
    // Names come from data (a stage's "url", a sound table's asset path ...): each must stay
    // inside the resource root.
    if (!InsideRoot(path)) {
        Debug::LogError("Resources: the name \"" + std::string(path) +
                        "\" leaves the resource root; refused");
        return {};
    }
    for (std::string_view ext : extensions) {
        // The extension is joined on as text, so "Config/A" with ".json" gives
        // "assets/Resources/Config/A.json" under the default root, and dots already in the name
        // stay.
        std::string file = S().root + "/" + std::string(path) + std::string(ext);
        // With an error code, a lookup that fails counts as no file instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(file, ec))
            return file;
    }
    return {};
}

TextAssetPtr Resources::LoadTextAsset(std::string_view path) {
    std::string file = ResolveFile(path, {".json", ".txt", ".tsv", ".bytes", ".csv"});
    if (file.empty()) {
        Missing("text resource", path);
        return nullptr;
    }
    auto text = ReadWholeFile(file);
    if (!text) {
        Debug::LogError("Resources: cannot read " + file);
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>();
    asset->name = BaseName(path);
    asset->path = file;
    asset->text = std::move(*text);
    return asset;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    TextAssetPtr a = LoadTextAsset(path);
    if (!a)
        return std::nullopt;
    return a->text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    std::string file = ResolveFile(path, {".json"});
    if (file.empty()) {
        Missing("JSON resource", path);
        return std::nullopt;
    }
    return ParseJsonFile(file, "JSON resource");
}

std::optional<nlohmann::json> Resources::LoadSettingsJson(std::string_view path) {
    std::string file = ResolveFile(path, {".asset.json"});
    if (file.empty()) {
        Missing("settings asset", path);
        return std::nullopt;
    }
    return ParseJsonFile(file, "settings asset");
}

TemplatePtr Resources::LoadTemplate(std::string_view path) {
    std::string key(path);
    if (auto it = S().templates.find(key); it != S().templates.end())
        return it->second;
    std::string file = ResolveFile(path, {".prefab.json"});
    if (file.empty()) {
        Missing("template", path);
        return nullptr;
    }
    auto j = ParseJsonFile(file, "template");
    if (!j)
        return nullptr;
    // Checked before the template is kept, so the store holds only templates whose root is an
    // object.
    if (!j->is_object()) {
        Debug::LogError("Resources: template " + file + " is not a JSON object");
        return nullptr;
    }
    auto tpl = std::make_shared<const Template>(key, std::move(*j));
    S().templates.emplace(key, tpl);
    return tpl;
}

SpritePtr Resources::LoadSprite(std::string_view path) {
    std::string key(path);
    if (auto it = S().sprites.find(key); it != S().sprites.end())
        return it->second;
    std::string file = ResolveFile(path, {".png", ".svg"});
    if (file.empty()) {
        Missing("sprite", path);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = BaseName(path);
    sprite->resourcePath = key;
    sprite->path = file;
    // Optional slicing data beside the picture.
    std::string meta = ResolveFile(path, {".sprite.json"});
    // Having no such file is normal and is not logged. If its JSON is broken, that is logged and
    // the sprite keeps its default slicing.
    if (!meta.empty()) {
        if (auto j = ParseJsonFile(meta, "sprite data")) {
            FieldReader r(*j, "Sprite data \"" + key + "\"");
            std::vector<float> border;
            // Read into a vector first so the length can be checked: three numbers are reported
            // and leave the sprite's border as it was.
            if (r.ReadOptional("border", border)) {
                if (border.size() == 4) {
                    sprite->border = {border[0], border[1], border[2], border[3]};
                } else {
                    r.WrongType("border", "[left, bottom, right, top]");
                }
            }
            r.ReadOptional("pivot", sprite->pivot);
            r.ReadOptional("pixelsPerUnit", sprite->pixelsPerUnit);
        }
    }
    // Without a loader the sprite is kept with just its names and slicing data. One that fails to
    // decode is kept as well, so decoding is not tried again until the store is cleared.
    if (S().spriteLoader && !S().spriteLoader(*sprite)) {
        Debug::LogError("Resources: cannot decode sprite " + file);
    }
    S().sprites.emplace(key, sprite);
    return sprite;
}

AudioClipPtr Resources::LoadAudioClip(std::string_view path) {
    std::string key(path);
    if (auto it = S().clips.find(key); it != S().clips.end())
        return it->second;
    std::string file = ResolveFile(path, {".wav", ".ogg"});
    if (file.empty()) {
        Missing("audio clip", path);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = BaseName(path);
    clip->resourcePath = key;
    clip->path = file;
    if (S().audioLoader && !S().audioLoader(*clip)) {
        Debug::LogError("Resources: cannot decode audio clip " + file);
    }
    S().clips.emplace(key, clip);
    return clip;
}

// Affects only sprites loaded from now on; those already kept do not pass through the new loader.
void Resources::SetSpriteLoader(std::function<bool(Sprite&)> loader) {
    S().spriteLoader = std::move(loader);
}

void Resources::SetAudioLoader(std::function<bool(AudioClip&)> loader) {
    S().audioLoader = std::move(loader);
}

// Drops all entries, including assets still in use. Holders of a shared pointer keep their object,
// but the next load of that path makes a second, separate one. The root and the loaders stay set.
void Resources::UnloadUnusedAssets() {
    S().templates.clear();
    S().sprites.clear();
    S().clips.clear();
}

}  // namespace engine
