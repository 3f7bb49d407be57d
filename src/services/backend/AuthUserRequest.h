#pragma once
// Registers the device with the backend (or finds its account again): the device id is the
// registration's only secret. The answer's account goes into the store, with the mirror keys
// the native push code reads.

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class AuthUserRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/tokens/provider/secret";

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

  private:
};

}  // namespace ZorviFramework::Ovra
