#pragma once
// Signs in with a Facebook access token; the answer's account goes into the store.

#include <string>

#include "services/backend/SignInRequest.h"

namespace ZorviFramework::Ovra {

class FBAuthUserRequest : public SignInRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/tokens/provider/facebook";

    explicit FBAuthUserRequest(std::string accessToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string accessToken_;
};

}  // namespace ZorviFramework::Ovra
