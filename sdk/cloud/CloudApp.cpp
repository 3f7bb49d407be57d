/*
 * Answers the dependency check from a configured number instead of probing anything. The number
 * becomes a status, and the caller's continuation receives it through the main-thread queue, not
 * inside the call.
 */
#include "sdk/cloud/CloudApp.h"

#include "sdk/cloud/CloudOptions.h"
#include "sdk/cloud/MainThread.h"

namespace cloud {

std::string DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavilableMissing:
            return "UnavilableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value that matches no enumerator, since every case above returns.
    return "UnavailableOther";
}

// Numbers 0 to 7 are cast directly; others, such as -1 or 8, become UnavailableOther.
DependencyStatus DependencyStatusFromInt(int value) {
    return value >= 0 && value <= 7 ? static_cast<DependencyStatus>(value)
                                    : DependencyStatus::UnavailableOther;
}

void CloudApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    main_thread::Bind();
    // Read now and captured by value, so a later change to the options does not alter an answer
    // already queued.
    const DependencyStatus status = DependencyStatusFromInt(Options().dependencyStatus);
    main_thread::Post([continuation = std::move(continuation), status] {
        if (continuation)
            continuation(status);
    });
}

}  // namespace cloud
