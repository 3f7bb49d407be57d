// libFuzzer target for templates: any text is read the way a ".prefab.json" file is read and,
// when it reads, built into the scene of a running engine and destroyed again. Building logs
// what it cannot use and goes on; anything else (a crash, an exception, deep recursion, a
// hang, a large allocation) is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/NullPlatform.h"
#include "engine/core/Object.h"
#include "engine/platform/Debug.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Template.h"

namespace {

// A component with fields of the kinds templates give: numbers, text, colours, references.
struct Probe : engine::Behaviour {
    float height = 0;
    std::string label;
    engine::Color tint = engine::Color::white();
    engine::RectTransform* target = nullptr;
    std::vector<engine::GameObject*> others;
    void Deserialize(engine::FieldReader& r) {
        r.ReadOptional("height", height);
        r.ReadOptional("label", label);
        r.ReadOptional("tint", tint);
        r.ReadRef("target", target, true);
        r.ReadRefs("others", others, true);
    }
};

engine::Engine& TheEngine() {
    static const std::unique_ptr<engine::Engine> engine = [] {
        engine::Debug::SetConsoleOutput(false);
        auto e = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        e->SetFixedDeltaTime(1.0 / 60.0);
        engine::ComponentRegistry::Register<Probe>("Probe");
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = TheEngine();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json tree = engine::ParseJson(text);
    if (tree.is_discarded()) {
        return 0;
    }
    if (engine::GameObject* go = engine::InstantiateJson(tree, "Template \"fuzz\"")) {
        engine::Object::Destroy(go);
    }
    eng.Tick();
    return 0;
}
