#pragma once
// Signs in with a Google id token; the answer's account goes into the store.

#include <string>

#include "services/backend/SignInRequest.h"

namespace ZorviFramework::Ovra {

class GoogleAuthUserRequest : public SignInRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/tokens/provider/google";

    explicit GoogleAuthUserRequest(std::string idToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string idToken_;
};

}  // namespace ZorviFramework::Ovra
