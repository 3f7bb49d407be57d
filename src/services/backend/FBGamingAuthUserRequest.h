#pragma once
// Signs in with a Facebook Gaming access token; the answer's account goes into the store.

#include <string>

#include "services/backend/SignInRequest.h"

namespace ZorviFramework::Ovra {

class FBGamingAuthUserRequest : public SignInRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/tokens/provider/facebook-gaming";

    explicit FBGamingAuthUserRequest(std::string accessToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string accessToken_;
};

}  // namespace ZorviFramework::Ovra
