/*
 * Carries messages from other threads to scene objects. Send finds the running engine and appends
 * to its queue under mutex_; Deliver swaps the queue into batch_ and resolves each target by name,
 * so an object is looked up at delivery, not when sent.
 */
#include "engine/platform/MessageBridge.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"

namespace engine {

bool MessageBridge::Send(std::string objectName, std::string method, std::string argument) {
    Engine* e = Engine::Current();
    if (!e)
        return false;
    e->messageBridge().Queue({std::move(objectName), std::move(method), std::move(argument)});
    return true;
}

void MessageBridge::Queue(Message message) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
}

std::size_t MessageBridge::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

int MessageBridge::Deliver() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return 0;
        // The lock ends with this block, so a receiver may call Send without deadlock; its message
        // lands in queue_ and waits for the next Deliver.
        batch_.swap(queue_);
    }
    int delivered = 0;
    for (Message& m : batch_) {
        GameObject* go = GameObject::Find(m.objectName);
        if (!go) {
            Debug::LogWarning("MessageBridge: no object named \"" + m.objectName + "\" for " +
                              m.method);
            continue;
        }
        if (go->SendMessage(m.method, m.argument)) {
            ++delivered;
        } else {
            Debug::LogWarning("MessageBridge: \"" + m.objectName + "\" has no receiver for " +
                              m.method);
        }
    }
    batch_.clear();
    return delivered;
}

}  // namespace engine
