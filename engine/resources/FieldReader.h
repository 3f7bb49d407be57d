// Reads the serialised fields of a component (in a template) or of a settings asset, and logs
// an error naming the file, the object and the field for every field that is missing or has
// the wrong type; the member then keeps its default.
//
//   void MyComponent::Deserialize(FieldReader& r) {
//       r.Read("speed", speed);                 // required: missing -> error, default kept
//       r.ReadOptional("label", label);         // missing is fine
//       r.ReadRef("content", content);          // RectTransform* / Handle<Image> ... by path
//       r.ReadRefs("points", points);           // std::vector<Transform*> ...
//       r.ReadSprite("icon", icon);             // {"asset": "Sprites/Icon"} or "Sprites/Icon"
//   }
//
// Value forms: bool; integers (also enums, by number); float/double; string; Vector2 [x, y] or
// {"x","y"}; Vector3 [x, y, z] (z optional) or {"x","y","z"}; Color [r, g, b(, a)] in 0..1, or
// "#RRGGBB" / "#RRGGBBAA", or {"r","g","b","a"}; Rect [x, y, w, h]; Ease by name or number;
// std::vector of any of these; nlohmann::json as is.
// Object references: {"ref": "Path/From/Template/Root"} ("" is the root); resolved after the
// whole template is built, before any Awake.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/resources/Assets.h"
#include "engine/tween/Ease.h"

namespace engine {

class Template;

namespace fields {
// Each returns false when the JSON value does not have the form.
bool Convert(const nlohmann::json& j, bool& out);
bool Convert(const nlohmann::json& j, int& out);
bool Convert(const nlohmann::json& j, long& out);
bool Convert(const nlohmann::json& j, long long& out);
bool Convert(const nlohmann::json& j, unsigned& out);
bool Convert(const nlohmann::json& j, float& out);
bool Convert(const nlohmann::json& j, double& out);
bool Convert(const nlohmann::json& j, std::string& out);
bool Convert(const nlohmann::json& j, Vector2& out);
bool Convert(const nlohmann::json& j, Vector3& out);
bool Convert(const nlohmann::json& j, Color& out);
bool Convert(const nlohmann::json& j, Rect& out);
bool Convert(const nlohmann::json& j, Ease& out);
bool Convert(const nlohmann::json& j, nlohmann::json& out);
template <class E>
requires std::is_enum_v<E>
bool Convert(const nlohmann::json& j, E& out) {
    long long v = 0;
    if (!Convert(j, v))
        return false;
    out = static_cast<E>(v);
    return true;
}
template <class T>
bool Convert(const nlohmann::json& j, std::vector<T>& out) {
    if (!j.is_array())
        return false;
    std::vector<T> tmp(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!Convert(j[i], tmp[i]))
            return false;
    }
    out = std::move(tmp);
    return true;
}
const char* KindName(const bool*);
const char* KindName(const int*);
const char* KindName(const long*);
const char* KindName(const long long*);
const char* KindName(const unsigned*);
const char* KindName(const float*);
const char* KindName(const double*);
const char* KindName(const std::string*);
const char* KindName(const Vector2*);
const char* KindName(const Vector3*);
const char* KindName(const Color*);
const char* KindName(const Rect*);
const char* KindName(const Ease*);
const char* KindName(const nlohmann::json*);
template <class E>
requires std::is_enum_v<E>
const char* KindName(const E*) {
    return "enumeration number";
}
template <class T>
const char* KindName(const std::vector<T>*) {
    return "array";
}

// Resolves "the component of type T on this object" for a reference field.
template <class T>
T* ComponentOn(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_base_of_v<Transform, T>) {
        return dynamic_cast<T*>(go->transform());
    } else {
        return go->GetComponent<T>();
    }
}
}  // namespace fields

class FieldReader {
  public:
    // A reference waiting for the template's tree; called with the object at `path`.
    struct PendingRef {
        std::string field;
        std::string path;
        std::function<bool(GameObject*)> resolve;  // false: the object lacks the component
    };

    // `fields` must be an object (anything else counts as empty). `source` names the file
    // ("Template \"Prefabs/Tube\"", "Settings \"ZorviSettings\""), `where` the object and
    // component ("object \"Content\" component \"Image\"", may be empty).
    FieldReader(const nlohmann::json& fields, std::string source, std::string where = {});

    bool Has(std::string_view field) const;
    const nlohmann::json* Get(std::string_view field) const;

    template <class T>
    bool Read(std::string_view field, T& out) {
        const nlohmann::json* j = Get(field);
        if (!j) {
            Missing(field);
            return false;
        }
        return ReadValue(field, *j, out);
    }
    template <class T>
    bool ReadOptional(std::string_view field, T& out) {
        const nlohmann::json* j = Get(field);
        return j ? ReadValue(field, *j, out) : false;
    }

    // Object references (T is GameObject, Transform/RectTransform or a component type; out is a
    // T* or a Handle<T>). Required unless `optional`; a null JSON value means no reference.
    template <class P>
    bool ReadRef(std::string_view field, P& out, bool optional = false) {
        const nlohmann::json* j = Get(field);
        if (!j) {
            if (!optional)
                Missing(field);
            return false;
        }
        if (j->is_null())
            return true;
        std::string path;
        if (!RefPath(field, *j, path))
            return false;
        using T = std::remove_pointer_t<decltype(RefTarget(out))>;
        pending_.push_back({std::string(field), path, [&out](GameObject* go) {
                                T* c = fields::ComponentOn<T>(go);
                                out = c;
                                return c != nullptr;
                            }});
        return true;
    }
    template <class P>
    bool ReadRefs(std::string_view field, std::vector<P>& out, bool optional = false) {
        const nlohmann::json* j = Get(field);
        if (!j) {
            if (!optional)
                Missing(field);
            return false;
        }
        if (!j->is_array()) {
            WrongType(field, "array of references");
            return false;
        }
        out.assign(j->size(), P{});
        using T = std::remove_pointer_t<decltype(RefTarget(out[0]))>;
        bool ok = true;
        for (std::size_t i = 0; i < j->size(); ++i) {
            if ((*j)[i].is_null())
                continue;
            std::string path;
            if (!RefPath(field, (*j)[i], path)) {
                ok = false;
                continue;
            }
            pending_.push_back({std::string(field) + "[" + std::to_string(i) + "]", path,
                                [&out, i](GameObject* go) {
                                    T* c = fields::ComponentOn<T>(go);
                                    out[i] = c;
                                    return c != nullptr;
                                }});
        }
        return ok;
    }

    // Assets by resource path; a missing asset gives null and a log line from Resources.
    bool ReadSprite(std::string_view field, SpritePtr& out, bool optional = false);
    bool ReadAudioClip(std::string_view field, AudioClipPtr& out, bool optional = false);
    bool ReadTemplate(std::string_view field, std::shared_ptr<const Template>& out,
                      bool optional = false);
    bool ReadTextAsset(std::string_view field, TextAssetPtr& out, bool optional = false);
    // The resource path of an asset field, without loading.
    bool ReadAssetPath(std::string_view field, std::string& out, bool optional = false);

    int errors() const { return errors_; }
    std::vector<PendingRef>& pendingRefs() { return pending_; }
    const std::string& source() const { return source_; }
    const std::string& where() const { return where_; }

    void Missing(std::string_view field);
    void WrongType(std::string_view field, std::string_view expected);
    void Error(std::string_view field, std::string_view message);

  private:
    template <class T>
    bool ReadValue(std::string_view field, const nlohmann::json& j, T& out) {
        if (fields::Convert(j, out))
            return true;
        WrongType(field, fields::KindName(static_cast<const T*>(nullptr)));
        return false;
    }
    template <class T>
    static T* RefTarget(T*&);
    template <class T>
    static T* RefTarget(Handle<T>&);
    bool RefPath(std::string_view field, const nlohmann::json& j, std::string& path);

    const nlohmann::json* fields_;
    std::string source_;
    std::string where_;
    int errors_ = 0;
    std::vector<PendingRef> pending_;
};

}  // namespace engine
