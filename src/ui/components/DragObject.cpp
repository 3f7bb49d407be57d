/*
 * Moves DragTarget along with the pointer that pressed this object. OnPointerDown starts the drag
 * and stores its camera, offset and pointer id, OnDrag uses them to place the target, and
 * OnPointerUp ends it. The button is switched off during movement and comes back through a
 * coroutine after the release.
 */
#include "ui/components/DragObject.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"

namespace ZorviFramework {

void DragObject::Start() {
    _rectTransSelf = gameObject()->rectTransform();
    _button = GetComponent<engine::Button>();
}

// Without a camera, screen coordinates serve as world coordinates unchanged.
engine::Vector3 DragObject::ToWorld(const engine::Camera* camera, engine::Vector2 screen) {
    if (camera == nullptr) {
        return {screen.x, screen.y, 0};
    }
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

void DragObject::OnPointerDown(engine::PointerEventData& eventData) {
    if (_isDraging) {
        return;
    }
    engine::Camera* camera = eventData.pressEventCamera();
    _dragCamera = camera;
    const engine::Vector3 p = ToWorld(camera, eventData.position);
    engine::RectTransform* self = _rectTransSelf.get();
    engine::RectTransform* target = DragTarget.get();
    if (self == nullptr || target == nullptr) {
        return;
    }
    engine::Vector2 local;
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            self, eventData.position, eventData.enterEventCamera(), local)) {
        const engine::Vector3 at = target->position();
        // Keeps the grip point: a target at (100, 50) pressed at (90, 45) stores (10, 5), so a
        // pointer at (200, 100) puts it at (210, 105). The zero z leaves the target's depth alone.
        _dragOffset = {at.x - p.x, at.y - p.y, 0};
        _isDraging = true;
        _dragPointer = eventData.pointerId;
    }
}

void DragObject::OnDrag(engine::PointerEventData& eventData) {
    if (!_isDraging || eventData.pointerId != _dragPointer) {
        return;
    }
    const engine::Vector3 p = ToWorld(_dragCamera.get(), eventData.position);
    if (engine::RectTransform* target = DragTarget.get()) {
        const engine::Vector3 at = target->position();
        target->SetPosition({p.x + _dragOffset.x, p.y + _dragOffset.y, at.z + _dragOffset.z});
    }
    if (engine::Button* button = _button.get(); button != nullptr && button->enabled()) {
        button->SetEnabled(false);
    }
}

void DragObject::OnPointerUp(engine::PointerEventData& eventData) {
    if (_isDraging && eventData.pointerId != _dragPointer) {
        return;  // another finger lifted during the drag
    }
    _dragOffset = {0, 0, 0};
    if (_isDraging) {
        // Has to come before _isDraging is cleared below.
        eventData.Use();
    }
    _isDraging = false;
    StartCoroutine(EnableButtonLater());
}

void DragObject::OnEndDrag(engine::PointerEventData& /*eventData*/) {}

engine::Routine DragObject::EnableButtonLater() {
    co_await _wait;
    // Looked up after the wait, since the button may be gone by then.
    if (engine::Button* button = _button.get()) {
        button->SetEnabled(true);
    }
}

}  // namespace ZorviFramework
