#pragma once
// The one warning a service entry point logs while its service is not in the build yet:
// "【Pending】 <entry>: not available", once per entry point and run. The entry points that use
// it are marked where they are defined.

#include <string>

class StandInLog {
  public:
    static constexpr const char* cfg_LogTag = "【Pending】";
    static constexpr const char* cfg_NotAvailable = "not available";

    StandInLog() = delete;

    // Logs "<entry>: not available" the first time `entry` asks in this run.
    static void NotAvailable(const std::string& entry);
};
