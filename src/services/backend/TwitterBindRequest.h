#pragma once
// Binds a Twitter account to the backend account; nothing is stored.

#include <string>

#include "services/backend/BindRequest.h"

namespace ZorviFramework::Ovra {

class TwitterBindRequest : public BindRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/twitter";

    TwitterBindRequest(std::string token, std::string tokenSecret);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string token_;
    std::string tokenSecret_;
};

}  // namespace ZorviFramework::Ovra
