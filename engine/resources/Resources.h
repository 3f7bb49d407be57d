// Packaged resources by path without extension, from the resource root (assets/Resources,
// set with SetRoot). A missing resource gives null / nullopt and one log line.
//
//   LoadText("Config/ColorData")     .json, .txt, .tsv, .bytes, .csv (first that exists)
//   LoadJson("Levels/Map")           .json, parsed
//   LoadSettingsJson / LoadSettings<T>("ZorviSettings")     ".asset.json"
//   LoadTemplate("Prefabs/TubeItem")                         ".prefab.json" (kept)
//   LoadSprite("Sprites/Tube")       .png, .svg (kept; decoded by the sprite loader)
//   LoadAudioClip("Sounds/Pour")     .wav, .ogg (kept; decoded by the audio loader)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/resources/Assets.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Template.h"

namespace engine {

class Resources {
  public:
    // Changing the root forgets every kept asset.
    static void SetRoot(std::string root);
    static const std::string& root();

    static std::optional<std::string> LoadText(std::string_view path);
    static TextAssetPtr LoadTextAsset(std::string_view path);
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    static std::optional<nlohmann::json> LoadSettingsJson(std::string_view path);
    // T needs `void Deserialize(FieldReader&)`; missing or wrongly typed fields are logged
    // (naming the file and the field) and keep T's defaults.
    template <class T>
    static std::optional<T> LoadSettings(std::string_view path) {
        auto j = LoadSettingsJson(path);
        if (!j)
            return std::nullopt;
        T value{};
        FieldReader reader(*j, "Settings \"" + std::string(path) + "\"");
        if (!j->is_object())
            reader.Error("(root)", "is not a JSON object; using the defaults");
        value.Deserialize(reader);
        return value;
    }
    static TemplatePtr LoadTemplate(std::string_view path);
    static SpritePtr LoadSprite(std::string_view path);
    static AudioClipPtr LoadAudioClip(std::string_view path);

    // Called once per asset when it is first loaded; return false if decoding failed (the asset
    // is still returned, with what the loader filled in, and the failure is logged).
    static void SetSpriteLoader(std::function<bool(Sprite&)> loader);
    static void SetAudioLoader(std::function<bool(AudioClip&)> loader);

    // Whether a resource path names something inside the root: relative, and no ".." part
    // that climbs above it once the path is normalised ("a/../b" is "b").
    static bool InsideRoot(std::string_view path);
    // The existing file for a resource path and one of the extensions; empty if none, and
    // empty with a log line when the path would leave the root.
    static std::string ResolveFile(std::string_view path,
                                   std::initializer_list<std::string_view> extensions);
    // Forgets kept templates, sprites and clips.
    static void UnloadUnusedAssets();
};

}  // namespace engine
