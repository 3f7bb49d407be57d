#pragma once
// The instance twin of the analytics facade: routes exactly as Analytics does, with all three
// services on by default, and its only gate is its own initialisation (no cloud or debug
// check). Only the instance bootstrap of the cloud start-up would initialise it; nothing in
// the game sends through it.

#include <optional>
#include <string>

#include "core/FrameworkSingleton.h"
#include "services/analytics/Analytics.h"

namespace ZorviFramework {

class EventLogger : public Singleton<EventLogger> {
  public:
    // Turns the analytics service's collection on, as InitAnalytics does, with this default.
    void InitEventLogger();
    bool IsInited() const { return _isInited; }
    const Analytics::EventSetting& DefaultEventSetting() const { return _defaultEventSetting; }

    void LogEvent(const std::string& eventName,
                  const std::optional<Analytics::EventSetting>& eventSetting = std::nullopt);
    void LogEvent(const std::string& eventName, const Analytics::Extras& extras,
                  const std::optional<Analytics::EventSetting>& eventSetting = std::nullopt);

  private:
    friend class Singleton<EventLogger>;
    EventLogger() = default;
    Analytics::EventSetting _defaultEventSetting{true, true, true};
    bool _isInited = false;
};

}  // namespace ZorviFramework
