#pragma once
// Removes a provider's binding from the backend account; nothing is stored.

#include <string>
#include "services/backend/ProviderType.h"

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class UnbindRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/unbind";

    explicit UnbindRequest(ProviderType providerType);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

  private:
    ProviderType providerType_;
};

}  // namespace ZorviFramework::Ovra
