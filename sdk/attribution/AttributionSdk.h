#pragma once
// The attribution SDK as this machine plays it: configured with an app token, an environment
// and a log level, started once, then tracking events by event token (with callback and
// partner parameters) and ad-revenue records. Everything it would send is written to
// <data>/outbox/attribution.jsonl (an event's token as its "event" member); what is handed to it
// before its start is written too, marked "started": false (the real SDK keeps it until the start).

#include <string>
#include <utility>
#include <vector>

namespace attribution {

enum class Environment { Sandbox = 0, Production = 1 };
enum class LogLevel {
    Verbose = 0,
    Debug = 1,
    Info = 2,
    Warn = 3,
    Error = 4,
    Assert = 5,
    Suppress = 6
};

struct Config {
    std::string appToken;
    Environment environment = Environment::Sandbox;
    LogLevel logLevel = LogLevel::Info;
};

struct Event {
    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParameters;
    std::vector<std::pair<std::string, std::string>> partnerParameters;
    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
    void AddPartnerParameter(std::string key, std::string value) {
        partnerParameters.emplace_back(std::move(key), std::move(value));
    }
};

struct AdRevenue {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
    std::string payload;  // an impression's own JSON text, when it comes with one
};

class AttributionSdk {
  public:
    static AttributionSdk& Instance();

    // Starts once; a second start is ignored (logged). An empty app token is refused.
    bool Start(const Config& config);
    bool IsStarted() const { return started_; }
    const Config& config() const { return config_; }

    void TrackEvent(const Event& event);
    void TrackAdRevenue(const AdRevenue& revenue);

    // Back to unstarted (tests).
    void Reset() { *this = AttributionSdk(); }

  private:
    AttributionSdk() = default;
    Config config_;
    bool started_ = false;
};

const char* ToString(Environment environment);

}  // namespace attribution
