// Component type names for templates: name -> factory (adds the component to an object) and
// field reader. Engine components register under their class names ("Image", "Text" ...);
// the game registers its own at start-up through an explicit call (no static registration).
//
//   ComponentRegistry::Register<TubeController>("TubeController");   // uses T::Deserialize
//   ComponentRegistry::Register("Custom", factory, reader);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/FieldReader.h"

namespace engine {

template <class T>
concept Deserializable = requires(T& t, FieldReader& r) {
    t.Deserialize(r);
};

class ComponentRegistry {
  public:
    using Factory = std::function<Component*(GameObject&)>;
    using Reader = std::function<void(Component&, FieldReader&)>;
    struct Entry {
        std::string name;
        Factory factory;
        Reader reader;  // may be empty: the component has no fields
    };

    // Registering a name again replaces the entry.
    static void Register(std::string name, Factory factory, Reader reader);
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        Reader reader;
        if constexpr (Deserializable<T>) {
            reader = [](Component& c, FieldReader& r) { static_cast<T&>(c).Deserialize(r); };
        }
        Register(
            std::move(name), [](GameObject& go) -> Component* { return go.AddComponent<T>(); },
            std::move(reader));
    }
    static const Entry* Find(std::string_view name);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();
    static void Unregister(std::string_view name);
};

}  // namespace engine
