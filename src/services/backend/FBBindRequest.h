#pragma once
// Binds a Facebook account to the backend account; nothing is stored.

#include <string>

#include "services/backend/BindRequest.h"

namespace ZorviFramework::Ovra {

class FBBindRequest : public BindRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/facebook";

    explicit FBBindRequest(std::string accessToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string accessToken_;
};

}  // namespace ZorviFramework::Ovra
