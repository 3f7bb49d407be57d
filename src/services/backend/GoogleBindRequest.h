#pragma once
// Binds a Google account to the backend account; nothing is stored.

#include <string>

#include "services/backend/BindRequest.h"

namespace ZorviFramework::Ovra {

class GoogleBindRequest : public BindRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/google";

    explicit GoogleBindRequest(std::string idToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string idToken_;
};

}  // namespace ZorviFramework::Ovra
