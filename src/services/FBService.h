#pragma once
// The social-network service: starts the social SDK at launch so that app launches and app
// events reach the social network's measurement. The SDK stand-in is not in the build yet
// (see the definition).

namespace ZorviFramework {

class FBService {
  public:
    FBService() = delete;

    // Called by the launch early, before the cloud start-up.
    static void StartService();
};

}  // namespace ZorviFramework
