#pragma once
// Turns the frame's pointer events into interface events: it raycasts each pointer through
// every enabled raycaster of the scene and sends enter/exit, down, up, click and the drag
// events (initialise, begin after the drag threshold, drag, end, drop) to the handlers.
// A click needs the press and the release on the same handler, without a drag in between.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Platform.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class BaseRaycaster;

class EventSystem : public Behaviour {
  public:
    // The first enabled event system (null when there is none).
    static EventSystem* current();

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    // Every hit under the pointer, best first: higher raycaster priority, then sorting layer and
    // order, then greater depth, then nearer, then earlier record.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
    // Handles one frame's platform events.
    void Process(const std::vector<PlatformEvent>& events);

    // True when the pointer (-1: the mouse, or any pointer when none is the mouse) is over an
    // interface object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    const PointerEventData* GetPointerData(int pointerId) const;
    // Pointers that are pressed right now (fingers on the screen, or the held mouse button).
    int pressedPointerCount() const;
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }
    // Text typed and keys pressed in the current frame (for input fields).
    const std::string& typedText() const { return typedText_; }
    const std::vector<int>& pressedKeys() const { return pressedKeys_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ProcessEvents(const std::vector<PlatformEvent>& events);
    PointerEventData& Pointer(int id, Vector2 position, bool& isNew);
    void UpdateRaycast(PointerEventData& data);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, bool touch);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    const std::vector<BaseRaycaster*>& Raycasters();

    std::map<int, PointerEventData> pointers_;
    std::map<int, bool> pressed_;
    std::vector<RaycastResult> scratch_;
    std::vector<BaseRaycaster*> raycasters_;
    std::uint64_t raycasterVersion_ = 0;
    Handle<GameObject> selected_;
    std::string typedText_;
    std::vector<int> pressedKeys_;
    bool processing_ = false;
    bool clearPending_ = false;
};

// Marks an event system as reading the standard pointer input (mouse and touch). The event
// system itself does the work; the component is here for templates that name it.
class StandaloneInputModule : public Behaviour {};

}  // namespace engine
