#pragma once
// Binds a Twitter account to the backend account; nothing is stored.

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class TwitterBindRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/twitter";

    TwitterBindRequest(std::string token, std::string tokenSecret);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

  private:
    std::string token_;
    std::string tokenSecret_;
};

}  // namespace ZorviFramework::Ovra
