/*
 * Builds a scene object from a resource template, telling a template that was not found from one
 * that could not be built.
 */
#include "core/MonoSingleton.h"

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace ZorviFramework::singleton_detail {

engine::GameObject* InstantiateResource(const std::string& path, std::string& error,
                                        bool& missing) {
    missing = false;
    const engine::TemplatePtr tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) {
        missing = true;
        error = "no template at this path";
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(tpl);
    if (copy == nullptr) {
        // `missing` stays false here, so LoadFromResources reports a failed build.
        error = "the template could not be built";
    }
    return copy;
}

}  // namespace ZorviFramework::singleton_detail
