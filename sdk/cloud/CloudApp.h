#pragma once
// The cloud SDK's start: the check (and fix) of its native dependencies. The answer is the
// settings file's "cloud.dependency_status" (0, available, by default) and comes on the main
// thread on the next frame.

#include <functional>

#include "sdk/cloud/DependencyStatus.h"

namespace cloud {

class CloudApp {
  public:
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
};

}  // namespace cloud
