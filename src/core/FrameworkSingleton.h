#pragma once
// ZorviFramework::Singleton<T>: the one plain (non-scene) instance of T, created on first
// access, safely from any thread; concurrent first readers get the same object and T's
// constructor runs once.
//
//   class CheatController : public ZorviFramework::Singleton<CheatController> {
//       friend class ZorviFramework::Singleton<CheatController>;
//       CheatController() = default;
//       void Init() override { ... }
//   };
//   CheatController::Instance().Touch();
//
// Init() runs once, right after T is fully constructed (so the override of T is the one
// that runs), before any reader sees the instance. The instance lives for the process.

namespace ZorviFramework {

template <class T>
class Singleton {
  public:
    static T& Instance() {
        static T& instance = Create();
        return instance;
    }

    // Does nothing; `Instance().Touch()` forces creation.
    void Touch() {}

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  protected:
    Singleton() = default;
    virtual ~Singleton() = default;

    // Called once after construction; empty unless T overrides it.
    virtual void Init() {}

  private:
    static T& Create() {
        static T value;
        static_cast<Singleton&>(value).Init();
        return value;
    }
};

}  // namespace ZorviFramework
