#pragma once
// The standard raycaster of a canvas: every graphic under the pointer that accepts hits
// (a raycast target, drawn, active, not below a canvas group that lets pointers through),
// top-most first. Subclasses may replace Raycast and reuse GraphicAcceptsHit.
#include <vector>

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
  public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    bool ignoreReversedGraphics = true;
    BlockingObjects blockingObjects = BlockingObjects::None;

    void Raycast(PointerEventData& eventData,
                 std::vector<RaycastResult>& resultAppendList) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    Canvas* canvas() const;

    // The tests of the standard search for one graphic: raycast target, drawn, active and
    // enabled, its rectangle contains the position, within the camera's far plane, and its
    // own Raycast accepts the position.
    static bool GraphicAcceptsHit(Graphic* graphic, Vector2 screenPosition, Camera* camera);
    // False for a graphic turned away from the camera (when ignoreReversedGraphics is on).
    bool FacesCamera(const Graphic* graphic, const Camera* camera) const;
    // Fills a record for a hit graphic.
    RaycastResult MakeResult(Graphic* graphic, Vector2 screenPosition, float distance,
                             int index) const;
    // Whether a screen position lies on the screen at all.
    static bool OnScreen(Vector2 screenPosition);

  private:
    std::vector<Graphic*> hits_;
};

}  // namespace engine
