// Messages from native code to a named scene object: Send("NativeBridge", "FromAndroid", text)
// may be called from any thread; the message is delivered at the start of the next frame by
// GameObject::Find(objectName)->SendMessage(method, argument). Messages for an object that does
// not exist, or that no component answers, are logged and dropped.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

class MessageBridge {
  public:
    struct Message {
        std::string objectName;
        std::string method;
        std::string argument;
    };

    // Queues a message for the running engine; false when no engine runs.
    static bool Send(std::string objectName, std::string method, std::string argument);

    void Queue(Message message);
    // Delivers every queued message (frame step 1); returns how many reached a receiver.
    int Deliver();
    std::size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Message> queue_;
    std::vector<Message> batch_;
};

}  // namespace engine
