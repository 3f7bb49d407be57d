/*
 * Passes links to one handler, or queues them until there is one. With an engine running, the call
 * is put off until after the frame; without one it happens at once.
 */
#include "sdk/cloud/DynamicLinks.h"

#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"

namespace cloud {

DynamicLinks& DynamicLinks::Instance() {
    static DynamicLinks links;
    return links;
}

void DynamicLinks::Subscribe(Handler handler) {
    handler_ = std::move(handler);
    // An empty handler leaves the queue waiting. Otherwise the links are handed over oldest first.
    while (handler_ && !pending_.empty()) {
        std::string url = std::move(pending_.front());
        pending_.pop_front();
        Deliver(std::move(url));
    }
}

void DynamicLinks::Receive(std::string url) {
    if (!handler_) {
        if (pending_.size() >= cfg_MaxPending) {
            engine::Debug::LogWarning(
                "[DynamicLinks] too many links before a listener; the "
                "oldest is dropped");
            pending_.pop_front();
        }
        pending_.push_back(std::move(url));
        return;
    }
    Deliver(std::move(url));
}

void DynamicLinks::Deliver(std::string url) {
    auto call = [this, url = std::move(url)] {
        // The handler is looked up when the call runs, so one subscribed meanwhile gets the link.
        if (handler_)
            handler_(url);
    };
    if (engine::Engine* eng = engine::Engine::Current())
        eng->AddAfterFrameCallback(std::move(call));
    else
        call();
}

}  // namespace cloud
