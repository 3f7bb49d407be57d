// Which graphics a PictureGroup gathers: every graphic on its object and below it, the nearest
// enabled group counting, and none of its neighbours, even where they would otherwise share a
// batch with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "UITestSupport.h"
#include "engine/ui/PictureGroup.h"

namespace {

class PictureGroupDrawList : public uitest::UIWorld {};

TEST_F(PictureGroupDrawList, GraphicsBelowTheNearestEnabledGroupShareItsBatches) {
    MakeImage("Before", 100, 100, 50, 50);
    engine::GameObject* card = engine::GameObject::CreateUI("Card", canvas->gameObject());
    auto* cardGroup = card->AddComponent<engine::PictureGroup>();
    MakeImage("Back", card, 200, 200, 80, 120);
    engine::GameObject* inner = engine::GameObject::CreateUI("Inner", card);
    MakeImage("Face", inner, 200, 200, 60, 100);
    MakeImage("After", 400, 100, 50, 50);
    engine::GameObject* off = engine::GameObject::CreateUI("Off", canvas->gameObject());
    off->AddComponent<engine::PictureGroup>()->SetEnabled(false);
    MakeImage("UnderADisabledGroup", off, 500, 100, 50, 50);
    engine::GameObject* outer = engine::GameObject::CreateUI("Outer", canvas->gameObject());
    outer->AddComponent<engine::PictureGroup>();
    engine::GameObject* nested = engine::GameObject::CreateUI("Nested", outer);
    auto* nestedGroup = nested->AddComponent<engine::PictureGroup>();
    MakeImage("InNested", nested, 600, 600, 50, 50);
    eng->Tick();

    // All images are plain colour: without groups they would be one batch.
    std::vector<std::uint64_t> groups;
    std::vector<int> indices;
    for (const engine::DrawList::Batch& b : render->BuildDrawList().batches()) {
        groups.push_back(b.group);
        indices.push_back(b.indexCount);
    }
    EXPECT_EQ(groups, (std::vector<std::uint64_t>{0, cardGroup->GetInstanceID(), 0,
                                                  nestedGroup->GetInstanceID()}));
    EXPECT_EQ(indices, (std::vector<int>{6, 12, 12, 6}));
}

}  // namespace
