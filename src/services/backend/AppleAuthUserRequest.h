#pragma once
// Signs in with an Apple token; the answer's account goes into the store.

#include <string>

#include "services/backend/SignInRequest.h"

namespace ZorviFramework::Ovra {

class AppleAuthUserRequest : public SignInRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/tokens/provider/apple";

    explicit AppleAuthUserRequest(std::string appleToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string appleToken_;
};

}  // namespace ZorviFramework::Ovra
