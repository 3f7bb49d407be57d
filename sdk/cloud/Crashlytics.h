#pragma once
// Crash reporting: while collection is on, every key, user id, breadcrumb and non-fatal
// exception is recorded as the SDK would send it, one line each in <data>/outbox/crash.jsonl
// ({"service":"crash","kind":"custom_key"|"user_id"|"log"|"exception",...}).

#include <string>

namespace cloud {

class Crashlytics {
  public:
    static void SetCrashlyticsCollectionEnabled(bool enabled);
    static bool IsCrashlyticsCollectionEnabled();
    static void SetUserId(const std::string& userId);
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void Log(const std::string& message);
    static void LogException(const std::string& exception);
};

}  // namespace cloud
