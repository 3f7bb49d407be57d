/*
 * Combines the settings of nested groups by walking from an object up through its ancestors. Alpha
 * multiplies along the way, so 0.5 inside 0.5 gives 0.25, while the two yes/no queries stop at the
 * first group that says no. With no enabled group the answers are 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
template <class F>
void ForEachGroup(const Transform* t, F&& visit) {
    for (; t != nullptr; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (group == nullptr || !group->enabled()) {
                continue;
            }
            if (!visit(*group)) {
                return;
            }
            // The walk ends only after this object's other groups are visited, so their order does
            // not matter.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const Transform* t) {
    float alpha = 1.0f;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const Transform* t) {
    bool allowed = true;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        allowed = g.interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::GroupsBlockRaycasts(const Transform* t) {
    bool blocks = true;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        blocks = g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

}  // namespace engine
