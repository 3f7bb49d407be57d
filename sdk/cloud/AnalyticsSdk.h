#pragma once
// The cloud service's analytics as this machine plays it: events with typed parameters, user
// id and properties, the collection switch and the session timeout. What the analytics
// service would send is written to <data>/outbox/analytics.jsonl (nothing while collection is
// off). Crash reports are Crashlytics'.

#include <cstdint>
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

    // Back to a fresh SDK (tests).
    void Reset() { *this = AnalyticsSdk(); }

  private:
    AnalyticsSdk() = default;
    bool collection_ = true;
};

}  // namespace cloud
