/*
 * Hands out a registration token and plays messages to subscribed handlers, both through the
 * main-thread queue. Adding a token handler fetches or creates the token at once and posts a call
 * to that handler alone. Messages are posted too, and the list of message handlers is looked up
 * when the posted work runs, so a handler added in between still gets the message.
 */
#include "sdk/cloud/CloudMessaging.h"

#include "engine/core/JsonText.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/platform/Debug.h"
#include "engine/platform/WriteQueue.h"
#include "sdk/cloud/CloudOptions.h"
#include "sdk/cloud/MainThread.h"

namespace cloud {

namespace {

struct Handlers {
    std::vector<CloudMessaging::TokenHandler> token;
    std::vector<CloudMessaging::MessageHandler> message;
};

Handlers& State() {
    static Handlers handlers;
    return handlers;
}

std::string NewToken() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    // The low four bits of a random number pick one of 16 digits, so 64 rounds give 64 hex
    // characters, the length RegistrationToken requires of a stored token.
    for (int i = 0; i < 64; ++i)
        token.push_back(kHex[device() & 15]);
    return token;
}

// The device's registration token, issued on first use and kept: read from its file once per
// data folder, remembered here, and written on the write queue when new.
std::string RegistrationToken() {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::string> known;
    const std::filesystem::path file = DataFolder() / "messaging.json";
    std::lock_guard lock(mutex);
    if (auto it = known.find(file); it != known.end())
        return it->second;
    // A token write still queued must reach the file before it is read, or a second token could be
    // issued.
    engine::WriteQueue::Flush();
    {
        std::ifstream in(file);
        const nlohmann::json j = engine::ParseJson(in);
        if (j.is_object() && j.contains("token") && j["token"].is_string() &&
            j["token"].get<std::string>().size() == 64)
            return known[file] = j["token"].get<std::string>();
    }
    const std::string token = NewToken();
    // Remembered before the write is queued, so later calls return this token even if the file
    // cannot be written.
    known[file] = token;
    engine::WriteQueue::Post([file, token] {
        std::ofstream out(file, std::ios::trunc);
        out << nlohmann::json{{"token", token}}.dump() << '\n';
        if (!out)
            engine::Debug::LogError("[CloudMessaging] cannot keep the registration token in " +
                                    file.string());
    });
    return token;
}

}  // namespace

void CloudMessaging::AddTokenReceived(TokenHandler handler) {
    if (!handler)
        return;
    main_thread::Bind();
    State().token.push_back(handler);
    main_thread::Post([handler, token = RegistrationToken()] { handler({token}); });
}

void CloudMessaging::AddMessageReceived(MessageHandler handler) {
    if (handler)
        State().message.push_back(std::move(handler));
}

void CloudMessaging::DeliverMessage(FirebaseMessage message) {
    main_thread::Bind();
    main_thread::Post([message = std::move(message)] {
        // A copy: a handler may subscribe another one while it runs.
        const auto handlers = State().message;
        // The message is copied into the event arguments for each handler, in the order they
        // subscribed.
        for (const auto& handler : handlers)
            handler({message});
    });
}

bool CloudMessaging::HasMessageHandlers() {
    return !State().message.empty();
}

void CloudMessaging::ResetForTests() {
    State() = Handlers{};
}

}  // namespace cloud
