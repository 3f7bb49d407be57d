#pragma once
// Signs in with a Twitter token and secret; the answer's account goes into the store.

#include <string>

#include "services/backend/SignInRequest.h"

namespace ZorviFramework::Ovra {

class TwitterAuthUserRequest : public SignInRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/tokens/provider/twitter";

    TwitterAuthUserRequest(std::string token, std::string tokenSecret);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string token_;
    std::string tokenSecret_;
};

}  // namespace ZorviFramework::Ovra
