#pragma once
// Push messaging. Subscribing to TokenReceived registers the device: the stand-in issues a
// registration token (kept in <data>/cloud/messaging.json, so it stays the same across
// launches) and hands it to the handlers on the next frame. Messages reach the handlers of
// MessageReceived; the runner's "push" commands play them (DeliverMessage).

#include <functional>
#include <map>
#include <string>

namespace cloud {

struct TokenReceivedEventArgs {
    std::string Token;
};

struct FirebaseMessage {
    std::map<std::string, std::string> Data;
    // The user opened the message's notification (rather than it arriving in the game).
    bool NotificationOpened = false;
};

struct MessageReceivedEventArgs {
    FirebaseMessage Message;
};

class CloudMessaging {
  public:
    using TokenHandler = std::function<void(const TokenReceivedEventArgs&)>;
    using MessageHandler = std::function<void(const MessageReceivedEventArgs&)>;

    static void AddTokenReceived(TokenHandler handler);
    static void AddMessageReceived(MessageHandler handler);
    // Hands a message to every message handler on the next frame (main thread).
    static void DeliverMessage(FirebaseMessage message);
    static bool HasMessageHandlers();
    // Forgets every handler (tests).
    static void ResetForTests();
};

}  // namespace cloud
