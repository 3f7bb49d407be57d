/*
 * Keeps a process-wide, mutex-guarded set of entry names so that each is warned about once,
 * logging after the lock is released.
 */
#include "diagnostics/StandInLog.h"

#include <mutex>
#include <set>

#include "diagnostics/Debuger.h"

void StandInLog::NotAvailable(const std::string& entry) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    {
        std::lock_guard lock(mutex);
        if (!logged.insert(entry).second) {
            return;
        }
    }
    Debuger::LogWarning(cfg_LogTag, entry + ": " + cfg_NotAvailable);
}
