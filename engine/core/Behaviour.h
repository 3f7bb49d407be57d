// A component with a lifecycle. The engine calls, in this order:
//   Awake      once, when the object is first active in the hierarchy (even if disabled);
//   OnEnable   each time it becomes enabled on an active object;
//   Start      once, before its first Update (in the frame's update step);
//   Update     every frame while enabled on an active object;
//   LateUpdate every frame after routines and tweens;
//   OnDisable  when disabled, deactivated or destroyed (if it was enabled);
//   OnDestroy  when destroyed (if Awake ran).
#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it stops when this behaviour is destroyed
    // or its object is deactivated (not when the behaviour is merely disabled). Starting on an
    // inactive object logs an error and returns an empty handle.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class Scene;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyedCalled_ = false;
    std::size_t sceneIndex_ = 0;  // place in the scene's behaviour list
};

}  // namespace engine
