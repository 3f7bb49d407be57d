/*
 * Process takes a frame's events in order and keeps one record per pointer id in pointers_, with
 * its held state in pressed_. Each pointer event updates the record's position, raycasts to find
 * the object under it, and then runs the press, drag or release step, which calls handlers through
 * ExecuteEvents. The steps hand state on through the record: the press stores the press and drag
 * targets, the drag may cancel the press, and the release clears both. Handlers may switch the
 * system off midway, so clearing the records waits until Process has finished.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

namespace {
// Enabled event systems, oldest first (Unity-like "current" semantics).
std::vector<EventSystem*>& Systems() {
    // Created on first use, so it exists whenever the first event system enables itself.
    static std::vector<EventSystem*> systems;
    return systems;
}

void CollectRaycasters(Transform* t, std::vector<BaseRaycaster*>& out) {
    GameObject* go = t->gameObject();
    // An inactive object ends the descent, since nothing below it can be active in the hierarchy.
    if (!go->activeInHierarchy()) {
        return;
    }
    for (const auto& c : go->components()) {
        if (auto* r = dynamic_cast<BaseRaycaster*>(c.get()); r != nullptr && r->enabled()) {
            out.push_back(r);
        }
    }
    for (Transform* child : t->children()) {
        CollectRaycasters(child, out);
    }
}

constexpr float kDoubleClickTime = 0.3f;
}  // namespace

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m != nullptr ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    // Uses the hit saved at the press, so the camera stays the same while the pointer moves over
    // other canvases.
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m != nullptr ? m->eventCamera() : nullptr;
}

EventSystem* EventSystem::current() {
    auto& systems = Systems();
    return systems.empty() ? nullptr : systems.front();
}

void EventSystem::OnEnable() {
    auto& systems = Systems();
    // A system is listed once and joins at the back. One that is switched off and on again
    // therefore queues behind the others, and current() moves on to the next oldest.
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) {
        systems.push_back(this);
    }
}

void EventSystem::OnDisable() {
    auto& systems = Systems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    if (processing_) {
        // ProcessEvents and the handlers hold references into pointers_, which clearing here would
        // leave dangling. Process does the clearing once they have returned.
        clearPending_ = true;  // a handler switched us off; the pointer records are in use
    } else {
        pointers_.clear();
        pressed_.clear();
    }
}

const std::vector<BaseRaycaster*>& EventSystem::Raycasters() {
    Engine* engine = Engine::Current();
    const std::uint64_t version = engine != nullptr ? engine->scene().hierarchyVersion() : 0;
    // The list is gathered again only when the scene's hierarchy version has changed. Version 0 is
    // never treated as cached, which covers both the initial state and running without an engine.
    if (version != raycasterVersion_ || version == 0) {
        raycasters_.clear();
        if (engine != nullptr) {
            for (Transform* root : engine->scene().roots()) {
                CollectRaycasters(root, raycasters_);
            }
        }
        raycasterVersion_ = version;
    }
    return raycasters_;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    const std::vector<BaseRaycaster*> raycasters = Raycasters();  // a raycast may change the scene
    for (BaseRaycaster* r : raycasters) {
        // Checked again because an earlier raycaster in this loop, or a change since the list was
        // cached, may have switched this one off.
        if (r->isActiveAndEnabled()) {
            r->Raycast(eventData, results);
        }
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         BaseRaycaster* ma = a.module.get();
                         BaseRaycaster* mb = b.module.get();
                         // The raycasters' own priorities decide first, but only between hits from
                         // two different raycasters that both still exist.
                         if (ma != mb && ma != nullptr && mb != nullptr) {
                             if (ma->sortOrderPriority() != mb->sortOrderPriority()) {
                                 return ma->sortOrderPriority() > mb->sortOrderPriority();
                             }
                             if (ma->renderOrderPriority() != mb->renderOrderPriority()) {
                                 return ma->renderOrderPriority() > mb->renderOrderPriority();
                             }
                         }
                         if (a.sortingLayer != b.sortingLayer) {
                             return a.sortingLayer > b.sortingLayer;
                         }
                         if (a.sortingOrder != b.sortingOrder) {
                             return a.sortingOrder > b.sortingOrder;
                         }
                         // Depth is compared only within one raycaster. Hits from different ones
                         // go on to distance.
                         if (a.depth != b.depth && ma == mb) {
                             return a.depth > b.depth;
                         }
                         if (a.distance != b.distance) {
                             return a.distance < b.distance;
                         }
                         return a.index < b.index;
                     });
}

// Finds or creates the record for a pointer and moves it to the new position. The delta runs from
// the previous event of the same pointer: going from (100, 200) to (104, 197) gives (4, -3), and a
// new pointer starts with zero. Map references survive the insertion of other ids, so the caller
// may keep the result until this id is erased.
PointerEventData& EventSystem::Pointer(int id, Vector2 position, bool& isNew) {
    auto it = pointers_.find(id);
    isNew = it == pointers_.end();
    PointerEventData& data = pointers_[id];
    if (isNew) {
        data.pointerId = id;
        data.position = position;
        data.delta = {};
    } else {
        data.delta = position - data.position;
        data.position = position;
    }
    data.Reset();
    return data;
}

// Stores the best hit, or an empty result when nothing was hit so that the last target does not
// linger. The scratch list is a member to reuse its storage between events.
void EventSystem::UpdateRaycast(PointerEventData& data) {
    RaycastAll(data, scratch_);
    data.pointerCurrentRaycast = scratch_.empty() ? RaycastResult{} : scratch_.front();
    scratch_.clear();
}

void EventSystem::Process(const std::vector<PlatformEvent>& events) {
    processing_ = true;
    ProcessEvents(events);
    processing_ = false;
    if (clearPending_) {
        clearPending_ = false;
        pointers_.clear();
        pressed_.clear();
    }
}

void EventSystem::ProcessEvents(const std::vector<PlatformEvent>& events) {
    // Text and keys last until the next call, so readers see those of the latest processed frame.
    typedText_.clear();
    pressedKeys_.clear();
    Engine* engine = Engine::Current();
    const float screenH =
        engine != nullptr ? static_cast<float>(engine->platform().ScreenHeight()) : 0;
    for (const PlatformEvent& e : events) {
        // A handler disabled this system during an earlier event. The remaining events of the
        // frame are dropped, text and keys included.
        if (clearPending_) {
            return;
        }
        if (e.type == PlatformEvent::Type::Text) {
            typedText_ += e.text;
            continue;
        }
        if (e.type == PlatformEvent::Type::Key) {
            pressedKeys_.push_back(e.key);
            continue;
        }
        if (e.type != PlatformEvent::Type::PointerDown &&
            e.type != PlatformEvent::Type::PointerUp &&
            e.type != PlatformEvent::Type::PointerMove) {
            continue;
        }
        // Ids from 0 up are fingers; negative ids are treated as a mouse, which can hover without
        // being pressed.
        const bool touch = e.pointerId >= 0;
        // Platform positions have their origin top-left; the interface's bottom-left.
        const Vector2 position{e.x, screenH - e.y};
        if (e.type == PlatformEvent::Type::PointerMove && touch && !pressed_[e.pointerId]) {
            continue;  // a finger that is not on the screen cannot move
        }
        bool isNew = false;
        PointerEventData& data = Pointer(e.pointerId, position, isNew);
        UpdateRaycast(data);
        GameObject* over = data.pointerCurrentRaycast.gameObject.get();
        switch (e.type) {
            case PlatformEvent::Type::PointerDown:
                if (pressed_[e.pointerId]) {
                    // Passing false keeps the record alive and does not force the hover to end,
                    // because the same pointer is pressed again straight away. The raycast has
                    // already run, so the old press ends at the new position.
                    ProcessRelease(data, false);  // a lost release: end the old press first
                }
                pressed_[e.pointerId] = true;
                ProcessPress(data);
                break;
            case PlatformEvent::Type::PointerMove:
                // Only the mouse changes its hover while moving. A finger enters objects at the
                // press and keeps them until it lifts.
                if (!touch) {
                    HandlePointerExitAndEnter(data, over);
                }
                if (pressed_[e.pointerId]) {
                    ProcessDrag(data);
                }
                break;
            case PlatformEvent::Type::PointerUp:
                if (!pressed_[e.pointerId]) {
                    break;  // a release without a press
                }
                // The last movement is delivered before the release. It can still start a drag,
                // and so cancel a click, when the finger jumped past the threshold between two
                // events.
                ProcessDrag(data);
                // Cleared before the handlers run, so pressedPointerCount() no longer includes
                // this pointer when they ask.
                pressed_[e.pointerId] = false;
                ProcessRelease(data, touch);
                if (touch) {
                    // Erased only after ProcessRelease, which works on this record by reference.
                    // The mouse record stays, keeping its hover and click count.
                    pointers_.erase(e.pointerId);
                    pressed_.erase(e.pointerId);
                }
                break;
            default:
                break;
        }
    }
}

// Starts a press: resets the click and drag state, updates selection and hover, calls the down
// handler and remembers which objects will receive the later up, click and drag events.
void EventSystem::ProcessPress(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Pressing anything but the selected object itself, even one of its children, clears the
    // selection. This comes before the down handlers so that one of them can select a new object.
    if (selected_ && selected_.get() != over) {
        selected_ = nullptr;
    }
    // For a finger this is where the enter events are sent, as its moves do not update the hover.
    if (data.pointerEnter.get() != over) {
        HandlePointerExitAndEnter(data, over);
    }
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not presses still becomes the pressed object, otherwise it
    // could never match at the release.
    if (pressed == nullptr) {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    }
    const float now = Time::unscaledTime();
    if (pressed != nullptr && pressed == data.lastPress.get()) {
        // Measured from press to press on the same object. Presses at 5.0 s and 5.2 s count 1 and
        // 2; another at 5.6 s is 0.4 s later and counts 1 again. A press cancelled by a drag
        // leaves lastPress empty, which also restarts the count.
        data.clickCount = now - data.clickTime < kDoubleClickTime ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    // The drag target learns of the press before any movement. Since useDragThreshold was set
    // above, the handler can turn it off here and the drag then starts with the first movement.
    if (GameObject* drag = data.pointerDrag.get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

// Does nothing without a drag target or movement. Otherwise it begins the drag once the threshold
// is passed and sends a drag event, the first one in the same call as the begin event.
void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (drag == nullptr || !data.IsPointerMoving()) {
        return;
    }
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        const bool beyond =
            (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
        // Squared lengths avoid a square root. With a threshold of 10, an offset of (6, 8) gives
        // 100 and starts the drag, while (7, 7) gives 98 and does not.
        if (!data.useDragThreshold || beyond) {
            ExecuteEvents::Execute<IBeginDragHandler>(
                drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (data.dragging) {
        // A drag is not a click: release the pressed object first.
        if (data.pointerPress.get() != drag) {
            if (GameObject* press = data.pointerPress.get()) {
                ExecuteEvents::Execute<IPointerUpHandler>(
                    press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            }
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // Read again because the begin and up handlers just called may have changed the target.
        if (GameObject* d = data.pointerDrag.get()) {
            ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
        }
    }
}

// Ends a press in a fixed order: up, then click or drop, then end of drag, then hover. The
// dragging flag and the drag target stay set until the end handler has run, so drop and end
// handlers can still read them.
void EventSystem::ProcessRelease(PointerEventData& data, bool touch) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    if (GameObject* press = data.pointerPress.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(
            press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    // Looked up from the object under the pointer now, so pressing a button's label and releasing
    // on its icon still clicks the button.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Read again because the up handler may have changed it.
    GameObject* press = data.pointerPress.get();
    if (press != nullptr && press == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over,
                                                      [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    // Kept for the click count of the next press. It must be copied before pointerPress is
    // cleared.
    data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (GameObject* drag = data.pointerDrag.get(); drag != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag,
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerDrag = nullptr;
    if (touch) {
        // A lifted finger hovers over nothing, so everything it had entered gets an exit.
        HandlePointerExitAndEnter(data, nullptr);
    } else if (over != data.pointerEnter.get()) {
        // Going through null exits the whole old chain and then enters the whole new one, so
        // shared ancestors get both events, unlike in a direct change.
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, over);
    }
}

// Moves the hover from one object to another and notifies only the part of the hierarchy that
// differs. Moving from A to its sibling B under a panel exits A, then enters B and stops before
// the panel.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.get();
    // When both are null but hovered still has entries, the entered object is gone while its
    // ancestors may remain. The function carries on so that they get their exit.
    if (oldEnter == newEnter && (newEnter != nullptr || data.hovered.empty())) {
        return;
    }
    // The deepest object that both the old and the new one are inside keeps the pointer.
    GameObject* common = nullptr;
    if (oldEnter != nullptr && newEnter != nullptr) {
        for (Transform* t = oldEnter->transform(); t != nullptr && common == nullptr;
             t = t->parent()) {
            if (newEnter->transform()->IsChildOf(t)) {
                common = t->gameObject();
            }
        }
    }
    // Exit every hovered object that is not an ancestor of the common one (or all of them).
    std::vector<Handle<GameObject>> keep;
    for (const Handle<GameObject>& h : data.hovered) {
        GameObject* go = h.get();
        if (go == nullptr) {
            continue;
        }
        if (common != nullptr && common->transform()->IsChildOf(go->transform())) {
            keep.push_back(h);
            continue;
        }
        ExecuteEvents::Execute<IPointerExitHandler>(
            go, [&](IPointerExitHandler& e) { e.OnPointerExit(data); });
    }
    // Replaced only after the exit handlers have run, so during an exit the record still shows the
    // old hover state.
    data.hovered = keep;
    data.pointerEnter = newEnter;
    // Enter the new object and its ancestors below the common one.
    std::vector<GameObject*> entered;
    // The chain is gathered before any handler runs, so a handler that reparents objects does not
    // change who is entered. The order is deepest first.
    for (Transform* t = newEnter != nullptr ? newEnter->transform() : nullptr;
         t != nullptr && t->gameObject() != common; t = t->parent()) {
        entered.push_back(t->gameObject());
    }
    for (GameObject* go : entered) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, [&](IPointerEnterHandler& e) { e.OnPointerEnter(data); });
        // Objects without an enter handler are recorded too, because they may still handle the
        // exit.
        data.hovered.push_back(go);
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto check = [](const PointerEventData& d) { return d.pointerEnter.get() != nullptr; };
    // An existing record decides alone, even when its answer is false. The other pointers are
    // consulted only if -1 has no record.
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
        return check(it->second);
    }
    if (pointerId == -1) {
        for (const auto& [id, d] : pointers_) {
            if (check(d)) {
                return true;
            }
        }
    }
    return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // The pointer is valid only while the record exists: a finger's is erased after its release,
    // and disabling the system clears them all.
    return it != pointers_.end() ? &it->second : nullptr;
}

int EventSystem::pressedPointerCount() const {
    // Entries may be false, for a released mouse or an id that was merely looked up, so the map's
    // size would count too many.
    return static_cast<int>(
        std::count_if(pressed_.begin(), pressed_.end(), [](const auto& p) { return p.second; }));
}

}  // namespace engine
