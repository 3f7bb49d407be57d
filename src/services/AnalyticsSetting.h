#pragma once
// The analytics part of the settings asset: which services receive events, up to which level
// "level_end_success" events are sent, and the attribution token of each event name.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/FieldReader.h"

namespace ZorviFramework {

class AnalyticsSetting {
  public:
    class AdjustEvent {
      public:
        std::string EventName;
        std::string AndroidToken;
        std::string IOSToken;

        void Deserialize(engine::FieldReader& reader) {
            reader.Read("EventName", EventName);
            reader.Read("AndroidToken", AndroidToken);
            reader.Read("IOSToken", IOSToken);
        }
    };

    std::int32_t levelEndSuccessNum = 50;
    // The field names are spelled "enalbe" in the asset.
    bool enalbeFirebaseAnalytics = false;
    bool enalbeFacebookAnalytics = false;
    bool enalbeAdjustAnalytics = false;
    std::vector<AdjustEvent> adjustEventList;

    std::int32_t LevelEndSuccessNum() const { return levelEndSuccessNum; }
    bool EnalbeFirebaseAnalytics() const { return enalbeFirebaseAnalytics; }
    bool EnalbeFacebookAnalytics() const { return enalbeFacebookAnalytics; }
    bool EnalbeAdjustAnalytics() const { return enalbeAdjustAnalytics; }
    const std::vector<AdjustEvent>& AdjustEventList() const { return adjustEventList; }

    void Deserialize(engine::FieldReader& reader);
};

}  // namespace ZorviFramework
