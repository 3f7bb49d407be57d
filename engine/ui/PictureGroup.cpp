/*
 * Looks for a transform's group by walking from the transform itself up to the root; disabled
 * groups are passed over, so one further up can still match.
 */
#include "engine/ui/PictureGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

const PictureGroup* PictureGroup::Of(const Transform* t) {
    for (; t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            const auto* group = dynamic_cast<const PictureGroup*>(c.get());
            if (group != nullptr && group->enabled()) {
                return group;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
