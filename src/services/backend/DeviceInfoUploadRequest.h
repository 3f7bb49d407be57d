#pragma once
// Uploads this device's record (push token, country, language, model, ...).

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class DeviceInfoUploadRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "device/api/v1/devices";

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

  private:
};

}  // namespace ZorviFramework::Ovra
