// A template: a tree of objects stored as JSON in "<path>.prefab.json", instantiated into the
// scene. Each object:
//   {"name": "Tube", "active": true, "layer": 5,
//    "transform": {"localPosition": [0, 0, 0], "localEulerAngles": [0, 0, 0], "localScale": [1, 1,
//    1]}, "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//             "anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
//    "components": [{"type": "Image", "fields": {"color": "#FFFFFF", "sprite": {"asset":
//    "Sprites/Tube"}}},
//                   {"type": "TubeController", "fields": {"ContentRect": {"ref": "Content"}}}],
//    "children": [ ... ]}
// Every key is optional except "name". An object with "rect" gets a RectTransform (its position
// is the anchored position; "transform" then gives rotation, scale and the z of the position).
// References ({"ref": "A/B"}) are paths from the template's root object ("" is the root).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class Template {
  public:
    Template(std::string resourcePath, nlohmann::json root)
        : path_(std::move(resourcePath)), root_(std::move(root)) {}
    const std::string& path() const { return path_; }
    const nlohmann::json& json() const { return root_; }
    std::string name() const;

  private:
    std::string path_;
    nlohmann::json root_;
};

using TemplatePtr = std::shared_ptr<const Template>;

// Builds the template's objects under `parent` (local values as stored), resolves references,
// then runs Awake/OnEnable. Problems are logged with the template path, the object and the
// field; the object is still built, with defaults. Null when the template is null or no engine
// runs.
GameObject* Instantiate(const TemplatePtr& tpl, Transform* parent = nullptr);
// The same, then placed at a world position and rotation (before Awake).
GameObject* Instantiate(const TemplatePtr& tpl, Transform* parent, const Vector3& position,
                        const Quaternion& rotation);
// Builds from a JSON tree directly; `source` names it in log lines.
GameObject* InstantiateJson(const nlohmann::json& root, const std::string& source,
                            Transform* parent = nullptr);

}  // namespace engine
