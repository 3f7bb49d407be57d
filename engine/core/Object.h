// Base of every scene object (GameObject, components). Objects are owned by the scene; code
// that keeps a reference across frames keeps a Handle, which reads as null once the object
// has been destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between an object and its handles; outlives the object.
struct ObjectSlot {
    bool alive = true;
};
}  // namespace detail

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Destroys a game object (with its children and components) or a component at the end of
    // the current frame. Null, already destroyed or already requested objects are ignored.
    static void Destroy(Object* obj);
    // The same after `delay` seconds of game time (counted from now; 0 or less: this frame).
    static void Destroy(Object* obj, float delay);
    // Destroys at once, with OnDisable/OnDestroy. Never for the object whose callback is running
    // (its `this` would go); meant for pools and tools that must see the object gone now.
    static void DestroyImmediate(Object* obj);
    // Marks a root game object (or the object of a component) to survive
    // Scene::UnloadAll(keepPersistent = true).
    static void DontDestroyOnLoad(Object* obj);

    std::uint64_t GetInstanceID() const { return id_; }
    // True from the Destroy call on (the object still exists until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<detail::ObjectSlot>& slot() const { return slot_; }

  protected:
    virtual void RequestDestroy();  // queues the object with the running engine
    friend class Scene;
    bool destroyRequested_ = false;

  private:
    std::shared_ptr<detail::ObjectSlot> slot_;
    std::uint64_t id_;
};

// Weak reference to an Object (or a class derived from it). Reads as null (operator bool false,
// get() nullptr) once the object has been destroyed.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT
    Handle(T* p) : ptr_(p) {   // NOLINT
        if (p)
            slot_ = static_cast<const Object*>(p)->slot();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : slot_(other.slot_), ptr_(other.ptr_) {}  // NOLINT

    T* get() const { return slot_ && slot_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        slot_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    template <class U>
    friend class Handle;
    std::shared_ptr<detail::ObjectSlot> slot_;
    T* ptr_ = nullptr;
};

template <class T>
Handle<T> MakeHandle(T* p) {
    return Handle<T>(p);
}

}  // namespace engine
