/*
 * Posts without a JSON body under Account headers and parses the answer's data into a list of
 * provider names.
 */
#include "services/backend/BindingInfoRequest.h"

#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"

namespace ZorviFramework::Ovra {

std::string BindingInfoRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> BindingInfoRequest::CreateRequest() {
    return PostJson(nullptr, Headers::Account);
}

bool BindingInfoRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        // Assigned only once Parse has returned, so a refused answer leaves the previous list in
        // place.
        bindings_ = ResponseData<std::vector<std::string>>::Parse(response).data;
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
