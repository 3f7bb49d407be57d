#pragma once
// Binds a Facebook Gaming account to the backend account; nothing is stored.

#include <string>

#include "services/backend/BindRequest.h"

namespace ZorviFramework::Ovra {

class FBGamingBindRequest : public BindRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/facebook-gaming";

    explicit FBGamingBindRequest(std::string accessToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string accessToken_;
};

}  // namespace ZorviFramework::Ovra
