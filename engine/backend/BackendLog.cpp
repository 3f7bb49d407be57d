/*
 * Hands each message unchanged to the Debug call of the same severity, with no buffering or state
 * here.
 */
#include "engine/backend/BackendLog.h"

#include "engine/platform/Debug.h"

namespace engine::backend_log {

void Info(std::string_view message) {
    Debug::Log(message);
}

void Warning(std::string_view message) {
    Debug::LogWarning(message);
}

void Error(std::string_view message) {
    Debug::LogError(message);
}

}  // namespace engine::backend_log
