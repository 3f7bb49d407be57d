#pragma once
// The framework's settings asset (resource "ZorviSettings"): what the online services take
// their SDK keys, ad-unit ids, tokens and switches from. Loaded on first use and kept for the
// process. When the asset is missing, Instance() is null (and says so in the log each time it
// is asked), so services must check before they start.

#include <memory>

#include "engine/resources/FieldReader.h"
#include "services/ADSetting.h"
#include "services/AdjustSetting.h"
#include "services/AnalyticsSetting.h"
#include "services/OvraSetting.h"

namespace ZorviFramework {

class ZorviSettings {
  public:
    static constexpr const char* ResourceName = "ZorviSettings";

    class OvraSetting OvraSetting;
    class AnalyticsSetting AnalyticsSetting;
    class ADSetting ADSetting;
    class AdjustSetting AdjustSetting;

    // The asset, loaded on first use; null when it cannot be loaded.
    static const ZorviSettings* Instance();
    // Loads the asset from the resources (null when it is missing).
    static std::unique_ptr<ZorviSettings> LoadSettingsAsset();

    void Deserialize(engine::FieldReader& reader);

  private:
    static inline std::unique_ptr<ZorviSettings> _instance;
};

}  // namespace ZorviFramework
