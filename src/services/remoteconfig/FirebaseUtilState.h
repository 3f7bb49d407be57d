#pragma once
// The process-wide state of FirebaseUtil (one set for the process), shared by its source
// files.

#include <functional>
#include <optional>
#include <string>

#include "sdk/cloud/DependencyStatus.h"

namespace ZorviFramework::firebase_detail {

struct FirebaseState {
    cloud::DependencyStatus dependencyStatus = cloud::DependencyStatus::UnavailableOther;
    bool dependencyChecked = false;
    bool initialized = false;  // push handlers registered
    std::optional<std::string> serverParams;
    bool isAuthUserDelayed = false;
    float waitSeconds = 10.0f;
    std::function<void()> onSuccessFunc;
    bool isFetchRemoteConfigSuccess = false;
};

FirebaseState& State();

}  // namespace ZorviFramework::firebase_detail
