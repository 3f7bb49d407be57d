#pragma once
// Scene-object and text conveniences used across the game.

#include <string>
#include <string_view>

#include "core/StringFormat.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ExtendTool {
  public:
    ExtendTool() = delete;

    // Changes the object's active state only when its activity in the hierarchy differs from
    // `isActive` (an object under an inactive parent is left alone by a `false`).
    static void UpdateActive(engine::GameObject* obj, bool isActive);

    // The object's component of type T, added first when it has none.
    template <class T>
    static T* AddMissingComponent(engine::GameObject* obj) {
        if (obj == nullptr) {
            return nullptr;
        }
        if (T* existing = obj->GetComponent<T>()) {
            return existing;
        }
        return obj->AddComponent<T>();
    }

    // Sets the label to the translation of text id `key` with every backslash-n made a line
    // break; with format arguments the translation is trimmed and then formatted with them.
    template <class... A>
    static void SetTextWithID(engine::Text* text, std::string_view key, const A&... formatStr) {
        ApplyText(text, TextWithID(Translate(key), formatStr...));
    }

    // SetTextWithID with the label's own scene-object name as the text id when `key` is empty.
    template <class... A>
    static void SetText(engine::Text* text, std::string_view key, const A&... formatStr) {
        if (text == nullptr) {
            return;
        }
        const std::string id = key.empty() ? LabelName(text) : std::string(key);
        SetTextWithID(text, id, formatStr...);
    }

    // The text SetTextWithID shows for a given translation.
    template <class... A>
    static std::string TextWithID(std::string_view translation, const A&... formatStr) {
        std::string text = LineBreaks(translation);
        if constexpr (sizeof...(A) > 0) {
            text = ZorviFramework::StringFormat::Format(Trim(text), formatStr...);
        }
        return text;
    }

    // The translation of a text id in the current language.
    static std::string Translate(std::string_view key);

    // Shows the sprite "Sprites/" + `path` on the image, over its own sprite (its override
    // sprite); a missing sprite logs its path and takes the override away. The resource
    // manager, which loads the sprite, defines it (app/resources/ResourceMgr.cpp).
    static void ChangeSprite(engine::Image* image, std::string_view path);

    // Escapes the text for a URL (the web-request escaping; a space becomes "%20", never "+").
    static std::string EscapeURL(std::string_view url);

    // Every two-character sequence backslash-n replaced by a line break.
    static std::string LineBreaks(std::string_view text);
    // Without leading and trailing white space (ASCII and the Unicode spaces).
    static std::string Trim(std::string_view text);

  private:
    static void ApplyText(engine::Text* text, std::string value);
    static std::string LabelName(engine::Text* text);
};
