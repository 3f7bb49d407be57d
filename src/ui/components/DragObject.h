#pragma once
// Moves a target object with the pointer while the pointer is dragged over this component's
// object. A press that lands on the component starts the drag; while dragging, a button on the
// same object is disabled so that the drag does not count as a click, and it is enabled again
// 0.1 s (game time) after the release. Only the pointer that started a drag moves the target:
// another finger pressing, dragging or lifting meanwhile is ignored.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventInterfaces.h"

namespace ZorviFramework {

class DragObject : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler,
                   public engine::IEndDragHandler {
  public:
    static constexpr float cfg_ButtonWaitSeconds = 0.1f;

    engine::Handle<engine::RectTransform> DragTarget;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    bool isDraging() const { return _isDraging; }
    const engine::Vector3& dragOffset() const { return _dragOffset; }

  protected:
    void Start() override;

  private:
    engine::Routine EnableButtonLater();
    static engine::Vector3 ToWorld(const engine::Camera* camera, engine::Vector2 screen);

    engine::Handle<engine::RectTransform> _rectTransSelf;
    engine::Vector3 _dragOffset;
    bool _isDraging = false;
    int _dragPointer = 0;
    engine::Handle<engine::Camera> _dragCamera;
    engine::Handle<engine::Button> _button;
    const engine::Seconds _wait{cfg_ButtonWaitSeconds};
};

}  // namespace ZorviFramework
