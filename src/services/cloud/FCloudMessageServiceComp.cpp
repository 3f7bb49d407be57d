/*
 * Receives push events from the cloud messaging SDK and turns them into backend requests. A new
 * push token is saved and the device record uploaded; an opened notification is reported with the
 * last "serverParams" seen, while one that was not opened is just logged. Initialize has to run
 * before the SDK delivers events to either handler.
 */
#include "services/cloud/FCloudMessageServiceComp.h"

#include <memory>

#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/backend/DeviceInfoUploadRequest.h"
#include "services/backend/DeviceReceiveOpenRequest.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework {

void FCloudMessageServiceComp::Initialize() {
    if (_initialized) {
        return;
    }
    // The lambdas hold a plain this pointer, so the component must outlive the subscriptions.
    cloud::CloudMessaging::AddTokenReceived(
        [this](const cloud::TokenReceivedEventArgs& token) { OnTokenReceived(token); });
    cloud::CloudMessaging::AddMessageReceived(
        [this](const cloud::MessageReceivedEventArgs& message) { OnMessageReceived(message); });
    _initialized = true;
}

void FCloudMessageServiceComp::OnTokenReceived(const cloud::TokenReceivedEventArgs& token) {
    Ovra::OvraConfig::OVRA_PUSH_TOKEN(token.Token);
    engine::PlayerPrefs::SetString("deviceToken", token.Token);
    std::make_shared<Ovra::DeviceInfoUploadRequest>()->Send();
}

void FCloudMessageServiceComp::OnMessageReceived(const cloud::MessageReceivedEventArgs& message) {
    const auto& data = message.Message.Data;
    // A message without the key keeps the earlier value: after one with "a=1", opening a message
    // that has no "serverParams" still reports "a=1".
    if (auto it = data.find("serverParams"); it != data.end()) {
        _serverParams = it->second;
    }
    try {
        if (message.Message.NotificationOpened) {
            engine::Debug::Log("U OPEN THE PUSH!!!");
            std::make_shared<Ovra::DeviceReceiveOpenRequest>(_serverParams,
                                                             Ovra::EventType::DeviceOpen)
                ->Send();
        } else {
            engine::Debug::Log("U RECEVIED THE PUSH!!!");
        }
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("EXCEPTION - Firebase Message Notification: ") + e.what());
    }
}

}  // namespace ZorviFramework
