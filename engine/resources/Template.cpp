/*
 * Builds live game objects in the running engine's scene from a JSON object tree. Both Instantiate
 * overloads lead to InstantiateJson, which suspends the scene's lifecycle and has a Builder create
 * each object with its components before its children. References between objects are only
 * collected during that pass and are resolved in a second one, once the whole tree exists. The
 * lifecycle resumes last, so components wake up in a finished tree.
 */
#include "engine/resources/Template.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"

namespace engine {
namespace {

using nlohmann::json;

// A reference field met while reading a component, kept with the names of its source and place so
// that a failure in the later pass can still be logged precisely.
struct Ref {
    FieldReader::PendingRef ref;
    std::string source;
    std::string where;
};

// Objects nest at most this deep in a template; deeper children are skipped with a log line, so
// building never recurses without bound whatever tree it is handed.
constexpr std::size_t kMaxObjectDepth = 48;

// Serves one tree: Build fills root_ and refs_, and ResolveRefs must be called after the outermost
// Build has returned.
class Builder {
  public:
    explicit Builder(std::string source) : source_(std::move(source)) {}

    GameObject* Build(const json& j, Transform* parent, const std::string& path, bool isRoot,
                      std::size_t depth = 1) {
        std::string label = isRoot ? "root object" : "object \"" + path + "\"";
        if (!j.is_object()) {
            Debug::LogError(source_ + " " + label + " is not a JSON object; skipped");
            return nullptr;
        }
        FieldReader r(j, source_, label);
        // For a child the fallback is the last part of its path, so "A/B" gives "B"; the path was
        // made from the same name by the parent's loop.
        std::string name = isRoot || path.empty() ? "GameObject" : LastPart(path);
        r.Read("name", name);
        const json* rect = r.Get("rect");
        // Decided before creation, because the choice of factory function fixes which kind of
        // transform the object gets. A "rect" that is not an object is logged and a plain object
        // is made.
        bool isRect = rect && rect->is_object();
        if (rect && !isRect)
            r.WrongType("rect", "object");
        GameObject* go =
            isRect ? GameObject::CreateUI(name, parent) : GameObject::Create(name, parent);
        if (!go)
            return nullptr;
        // Set before anything is added below it, since ResolveRefs starts its searches here.
        if (isRoot)
            root_ = go;

        int layer = 0;
        if (r.ReadOptional("layer", layer))
            go->SetLayer(layer);

        Vector3 localPosition;
        // The position is held back until the rect is handled, because the two kinds of object use
        // it differently.
        bool hasPosition = false;
        if (const json* t = r.Get("transform")) {
            if (!t->is_object()) {
                r.WrongType("transform", "object");
            } else {
                FieldReader tr(*t, source_, label + " transform");
                hasPosition = tr.ReadOptional("localPosition", localPosition);
                Vector3 euler;
                if (tr.ReadOptional("localEulerAngles", euler))
                    go->transform()->SetLocalEulerAngles(euler);
                Vector3 scale = Vector3::one();
                if (tr.ReadOptional("localScale", scale))
                    go->transform()->SetLocalScale(scale);
            }
        }
        if (isRect) {
            RectTransform* rt = go->rectTransform();
            FieldReader rr(*rect, source_, label + " rect");
            // Shared by the five reads below; each setter runs only if its own read succeeded, so
            // a value left from an earlier key is not applied.
            Vector2 v;
            if (rr.ReadOptional("anchorMin", v))
                rt->SetAnchorMin(v);
            if (rr.ReadOptional("anchorMax", v))
                rt->SetAnchorMax(v);
            if (rr.ReadOptional("pivot", v))
                rt->SetPivot(v);
            if (rr.ReadOptional("sizeDelta", v))
                rt->SetSizeDelta(v);
            if (rr.ReadOptional("anchoredPosition", v))
                rt->SetAnchoredPosition(v);
            // x and y already follow from the rect's anchors and anchored position, so only the
            // depth is taken: a localPosition of [10, 20, 3] changes z to 3 and nothing else.
            if (hasPosition) {
                Vector3 lp = rt->localPosition();
                lp.z = localPosition.z;
                rt->SetLocalPosition(lp);
            }
        } else if (hasPosition) {
            go->transform()->SetLocalPosition(localPosition);
        }

        // Components are read before this object's children are built, so a field that points at a
        // child cannot be filled in yet and has to wait for ResolveRefs.
        if (const json* comps = r.Get("components")) {
            if (!comps->is_array()) {
                r.WrongType("components", "array");
            } else {
                for (std::size_t i = 0; i < comps->size(); ++i)
                    AddComponent(*go, (*comps)[i], label, i);
            }
        }
        if (const json* kids = r.Get("children")) {
            if (!kids->is_array()) {
                r.WrongType("children", "array");
            } else if (depth >= kMaxObjectDepth) {
                // The root has depth 1, so an object at depth 48 is still built and its children
                // are not. An empty list loses nothing and is not logged.
                if (!kids->empty())
                    Debug::LogError(source_ + " " + label + ": children nest deeper than " +
                                    std::to_string(kMaxObjectDepth) + " objects; skipped");
            } else {
                for (const json& kid : *kids) {
                    // The name is looked up here because the child's path, used in its log lines,
                    // is needed before Build reads the child. A missing or non-string name counts
                    // as "GameObject".
                    std::string kidName = "GameObject";
                    if (kid.is_object()) {
                        auto it = kid.find("name");
                        if (it != kid.end() && it->is_string())
                            kidName = it->get<std::string>();
                    }
                    // The root's own name is left out of paths: its child "A" has the path "A",
                    // and a child "B" of that has "A/B", the same form that references use.
                    Build(kid, go->transform(), path.empty() ? kidName : path + "/" + kidName,
                          false, depth + 1);
                }
            }
        }
        // Applied after the components and children, so the whole branch exists before the object
        // is switched off.
        bool active = true;
        if (r.ReadOptional("active", active))
            go->SetActive(active);
        return go;
    }

    // Searches from the template's root, so a reference may point at an object built later than
    // the one holding it. A reference that fails is logged and skipped, and the rest are still
    // resolved.
    void ResolveRefs() {
        for (Ref& r : refs_) {
            Transform* t = root_ ? root_->transform()->Find(r.ref.path) : nullptr;
            std::string prefix = r.source + " " + r.where + ": field \"" + r.ref.field + "\" ";
            if (!t) {
                Debug::LogError(prefix + "refers to \"" + r.ref.path +
                                "\", which is not in the template; left empty");
                continue;
            }
            if (!r.ref.resolve(t->gameObject())) {
                Debug::LogError(prefix + "refers to \"" + r.ref.path +
                                "\", which lacks the component the field needs; left empty");
            }
        }
        refs_.clear();
    }

  private:
    static std::string LastPart(const std::string& path) {
        std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // A problem here costs only this component; the object and its other components are still
    // built.
    void AddComponent(GameObject& go, const json& c, const std::string& label, std::size_t index) {
        std::string at = label + " component #" + std::to_string(index);
        if (!c.is_object()) {
            Debug::LogError(source_ + " " + at + " is not a JSON object; skipped");
            return;
        }
        FieldReader cr(c, source_, at);
        std::string type;
        if (!cr.Read("type", type))
            return;
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
        if (!entry) {
            Debug::LogError(source_ + " " + label + ": component type \"" + type +
                            "\" is not registered; skipped");
            return;
        }
        // An entry with no factory, or a factory that returns null, ends the work on this
        // component without a log line here.
        Component* comp = entry->factory ? entry->factory(go) : nullptr;
        if (!comp)
            return;
        // With no reader the component stays as the factory made it, and "fields" is not looked
        // at.
        if (!entry->reader)
            return;
        // The reader runs even when "fields" is absent or of the wrong type, and then sees an
        // empty object. Being static, it is a lasting object that can be passed without a copy,
        // like *f.
        static const json kEmpty = json::object();
        const json* f = cr.Get("fields");
        if (f && !f->is_object()) {
            cr.WrongType("fields", "object");
            f = nullptr;
        }
        std::string where = label + " component \"" + type + "\"";
        FieldReader fr(f ? *f : kEmpty, source_, where);
        entry->reader(*comp, fr);
        // Moved out because fr ends with this call, while the references are resolved only after
        // the whole tree is built.
        for (auto& p : fr.pendingRefs())
            refs_.push_back({std::move(p), source_, where});
    }

    std::string source_;
    GameObject* root_ = nullptr;
    std::vector<Ref> refs_;
};

// Keeps Awake/OnEnable back until the whole tree is built and wired.
struct LifecycleHold {
    // Resuming in the destructor covers each way out of the scope, early returns and exceptions
    // included. The scene must outlive the hold.
    explicit LifecycleHold(Scene& s) : scene(s) { scene.SuspendLifecycle(); }
    ~LifecycleHold() { scene.ResumeLifecycle(); }
    Scene& scene;
};

}  // namespace

std::string Template::name() const {
    // On JSON that is not an object, find gives end(), so the name is then empty.
    auto it = root_.find("name");
    return it != root_.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

GameObject* InstantiateJson(const json& root, const std::string& source, Transform* parent) {
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError("Instantiate: no engine is running");
        return nullptr;
    }
    // Declared before the builder so that it is destroyed last: references are resolved and the
    // builder is gone when the lifecycle resumes, yet this still happens before the caller
    // receives the pointer.
    LifecycleHold hold(e->scene());
    Builder b(source);
    GameObject* go = b.Build(root, parent, "", true);
    b.ResolveRefs();
    return go;
}

GameObject* Instantiate(const TemplatePtr& tpl, Transform* parent) {
    if (!tpl) {
        Debug::LogError("Instantiate: the template is null");
        return nullptr;
    }
    return InstantiateJson(tpl->json(), "Template \"" + tpl->path() + "\"", parent);
}

GameObject* Instantiate(const TemplatePtr& tpl, Transform* parent, const Vector3& position,
                        const Quaternion& rotation) {
    if (!tpl) {
        Debug::LogError("Instantiate: the template is null");
        return nullptr;
    }
    Engine* e = Engine::Current();
    // InstantiateJson makes the same check, but the hold below needs the engine's scene before
    // that call.
    if (!e) {
        Debug::LogError("Instantiate: no engine is running");
        return nullptr;
    }
    LifecycleHold hold(e->scene());  // place it before Awake runs
    // The hold inside this call ends before the placing below, so the scene must stay suspended
    // until the outer hold ends too.
    GameObject* go = InstantiateJson(tpl->json(), "Template \"" + tpl->path() + "\"", parent);
    if (go) {
        // Replaces the position and rotation stored for the root object; its scale stays as the
        // template gave it.
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(rotation);
    }
    return go;
}

}  // namespace engine
