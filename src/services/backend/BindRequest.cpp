/*
 * Accepts an answer once it parses as a JSON object and drops the parsed value, since no member is
 * needed.
 */
#include "services/backend/BindRequest.h"

#include "services/backend/BackendJson.h"

namespace ZorviFramework::Ovra {

bool BindRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        (void)backend_json::ParseObject(response);
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
