#pragma once
// A request that links or unlinks a provider account: any JSON object answers it; an answer
// that is not one is refused with a log line.

#include <string>

#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class BindRequest : public RequestBase {
  public:
    bool RequestSuccessCallBack(const std::string& response) override;
};

}  // namespace ZorviFramework::Ovra
