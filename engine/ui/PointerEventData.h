#pragma once
// What the event system knows about one pointer (the mouse is pointer -1, fingers count from
// 0) and the raycast records it works with. Positions are screen pixels, origin bottom-left.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class BaseRaycaster;
class Camera;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<BaseRaycaster> module;
    float distance = 0;
    float index = 0;  // position among all records of one query
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool isValid() const { return module && gameObject; }
    void Clear() { *this = RaycastResult{}; }
};

class PointerEventData {
  public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;     // the object that received the press
    Handle<GameObject> rawPointerPress;  // the object under the pointer at the press
    Handle<GameObject> lastPress;
    Handle<GameObject> pointerDrag;
    std::vector<Handle<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    InputButton button = InputButton::Left;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

  private:
    bool used_ = false;
};

}  // namespace engine
