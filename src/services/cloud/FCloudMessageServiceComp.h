#pragma once
// Push messages of the instance-form start-up: the same handling as FirebaseUtil's
// (its own push token value, the device upload, the opened-push report with the last
// "serverParams"), on its own fields.

#include <optional>
#include <string>

#include "sdk/cloud/CloudMessaging.h"

namespace ZorviFramework {

class FCloudMessageServiceComp {
  public:
    // Subscribes to the SDK's push events once.
    void Initialize();
    void OnTokenReceived(const cloud::TokenReceivedEventArgs& token);
    void OnMessageReceived(const cloud::MessageReceivedEventArgs& message);

    bool initialized() const { return _initialized; }
    const std::optional<std::string>& serverParams() const { return _serverParams; }

  private:
    bool _initialized = false;
    std::optional<std::string> _serverParams;
};

}  // namespace ZorviFramework
