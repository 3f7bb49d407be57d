#pragma once
// Removes a provider's binding from the backend account; nothing is stored.

#include <string>
#include "services/backend/ProviderType.h"

#include "services/backend/BindRequest.h"

namespace ZorviFramework::Ovra {

class UnbindRequest : public BindRequest {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/unbind";

    explicit UnbindRequest(ProviderType providerType);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;

  private:
    ProviderType providerType_;
};

}  // namespace ZorviFramework::Ovra
