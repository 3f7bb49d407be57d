#pragma once
// The hit tester of every layer canvas: for a pointer it reports at most one graphic per
// canvas, the top-most one that accepts hits. It keeps a running maximum of depth instead of
// collecting and sorting every hit, and reuses one scratch list.

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Camera.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {
class Canvas;
class Graphic;
}  // namespace engine

class VekGraphicRaycaster : public engine::GraphicRaycaster {
  public:
    void Raycast(engine::PointerEventData& eventData,
                 std::vector<engine::RaycastResult>& resultAppendList) override;
    // The event camera, fixed at the first query that finds one.
    engine::Camera* eventCamera() const override;
    engine::Canvas* Canvas() const { return m_canvas; }

    mutable engine::Handle<engine::Camera> TargetCamera;

  protected:
    void Awake() override;

  private:
    // The top-most graphic of the canvas under the position, or null.
    engine::Graphic* TopMost(engine::Vector2 position, engine::Camera* camera);

    engine::Canvas* m_canvas = nullptr;
    std::vector<engine::Graphic*> m_RaycastResults;
};
