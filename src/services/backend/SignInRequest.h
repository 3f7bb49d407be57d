#pragma once
// A request whose answer is a signed-in account (a provider's sign-in): the account goes into
// the store, or the answer is refused whole with a log line and nothing is stored.

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class SignInRequest : public RequestBase {
  public:
    bool RequestSuccessCallBack(const std::string& response) override;
};

}  // namespace ZorviFramework::Ovra
