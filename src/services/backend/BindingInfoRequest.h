#pragma once
// Asks which providers are bound to the backend account; the answer is kept in the
// request (bindings()), nothing is stored.

#include <string>
#include <vector>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class BindingInfoRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "auth/api/v1/bindings/info";

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;
    // The bound providers of the last answer.
    const std::vector<std::string>& bindings() const { return bindings_; }

  private:
    std::vector<std::string> bindings_;
};

}  // namespace ZorviFramework::Ovra
