#pragma once
// Asks the backend for the social network's interstitial and rewarded CPM in the device's
// country. The figures are kept for the process once an answer had exactly the two of them;
// until then each call asks again. No part of the game sends it.

#include <optional>
#include <string>

#include "services/backend/FBCPM.h"
#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class FBCPMRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "third-party-data/api/v1/facebook/query/cpm";

    static inline std::optional<FBCPM> FBInterCPM;
    static inline std::optional<FBCPM> FBRewardCPM;

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;
};

}  // namespace ZorviFramework::Ovra
