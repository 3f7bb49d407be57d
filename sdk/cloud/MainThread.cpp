/*
 * Passes work from other threads to the main thread through one mutex-guarded list, which a frame
 * system added by Bind empties in its input step.
 */
#include "sdk/cloud/MainThread.h"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"

namespace cloud::main_thread {

namespace {

struct Inbox {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Inbox& Shared() {
    static Inbox inbox;
    return inbox;
}

class Drain : public engine::FrameSystem {
  public:
    void OnInput(const std::vector<engine::PlatformEvent>&) override {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(Shared().mutex);
            // Taking the whole list under the lock and running it outside lets the work call Post
            // without deadlock. Anything posted meanwhile waits for the next drain.
            batch.swap(Shared().work);
        }
        for (auto& w : batch)
            w();
    }
};

}  // namespace

void Bind() {
    engine::Engine* e = engine::Engine::Current();
    if (e != nullptr && e->GetSystem<Drain>() == nullptr)
        e->AddSystem(std::make_unique<Drain>());
}

void Post(std::function<void()> work) {
    if (!work)
        return;
    std::lock_guard lock(Shared().mutex);
    Shared().work.push_back(std::move(work));
}

}  // namespace cloud::main_thread
