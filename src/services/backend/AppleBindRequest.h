#pragma once
// Binds an Apple account to the backend account; nothing is stored.

#include <string>

#include "services/backend/BindRequest.h"

namespace ZorviFramework::Ovra {

class AppleBindRequest : public BindRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/apple";

    explicit AppleBindRequest(std::string appleToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    std::string appleToken_;
};

}  // namespace ZorviFramework::Ovra
