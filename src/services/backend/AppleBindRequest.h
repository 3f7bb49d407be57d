#pragma once
// Binds an Apple account to the backend account; nothing is stored.

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class AppleBindRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/provider/apple";

    explicit AppleBindRequest(std::string appleToken);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

  private:
    std::string appleToken_;
};

}  // namespace ZorviFramework::Ovra
