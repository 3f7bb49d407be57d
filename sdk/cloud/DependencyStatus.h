#pragma once

#include <string>

namespace cloud {

// The dependency check's answer.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavilableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

// The member name ("UnavailableOther" for a number outside the list).
std::string DependencyStatusName(DependencyStatus status);
DependencyStatus DependencyStatusFromInt(int value);

}  // namespace cloud
