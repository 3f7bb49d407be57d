#pragma once
// The cloud service's analytics and crash reports as this machine plays them: events with
// typed parameters, user id and properties, the collection switch and the session timeout;
// crash-report custom keys and user id. What the analytics service would send is written to
// <data>/outbox/analytics.jsonl (nothing while collection is off); crash-report keys to
// <data>/outbox/crashlytics.jsonl, and kept for the next report.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cloud {

class AnalyticsSdk {
  public:
    using Value = std::variant<std::string, std::int64_t, double>;
    struct Parameter {
        std::string name;
        Value value;
    };

    static AnalyticsSdk& Instance();

    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsCollectionEnabled() const { return collection_; }
    void SetSessionTimeoutDuration(std::int64_t seconds);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& userId);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});

    // Crash reports.
    bool IsCrashlyticsCollectionEnabled() const { return crashCollection_; }
    void SetCrashlyticsCollectionEnabled(bool enabled) { crashCollection_ = enabled; }
    void SetCustomKey(const std::string& key, const std::string& value);
    void SetCrashlyticsUserId(const std::string& userId);
    std::optional<std::string> CustomKey(const std::string& key) const;

    // Back to a fresh SDK (tests).
    void Reset() { *this = AnalyticsSdk(); }

  private:
    AnalyticsSdk() = default;
    bool collection_ = true;
    bool crashCollection_ = true;
    std::map<std::string, std::string> customKeys_;
};

}  // namespace cloud
