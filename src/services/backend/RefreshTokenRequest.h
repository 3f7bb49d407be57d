#pragma once
// Renews the backend access token: the new token and the time of renewal are stored.

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class RefreshTokenRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/renewals/token";

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

  private:
};

}  // namespace ZorviFramework::Ovra
