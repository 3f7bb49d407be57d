#include "services/backend/RequestBase.h"

#include "core/RoutineRunner.h"
#include "diagnostics/GameLog.h"
#include "services/backend/BackendJson.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

std::string ResultName(engine::WebRequest::Result result) {
    using R = engine::WebRequest::Result;
    switch (result) {
        case R::InProgress:
            return "InProgress";
        case R::Success:
            return "Success";
        case R::ConnectionError:
            return "ConnectionError";
        case R::ProtocolError:
            return "ProtocolError";
        case R::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

// Counts attempts in total, not extra tries: 1 means a single attempt with no retry.
RequestBase& RequestBase::SetRetryTimes(int times) {
    _retryTimes = times;
    return *this;
}

RequestBase& RequestBase::SetTimeOut(int seconds) {
    _timeOut = seconds;
    return *this;
}

RequestBase& RequestBase::SetSuccessCallBack(CallBack callBack) {
    _onSuccessCallBack = std::move(callBack);
    return *this;
}

RequestBase& RequestBase::SetFailCallBack(CallBack callBack) {
    _onFailCallBack = std::move(callBack);
    return *this;
}

// Values are read from the store when the request is built, so a token renewed later is not in a
// request already made.
void RequestBase::AddHeaders(engine::WebRequest& request, Headers headers) const {
    request.SetRequestHeader(OvraConfig::Header_Param_ContentType,
                             OvraConfig::Header_Value_ContentType);
    request.SetRequestHeader(OvraConfig::Header_Param_APPID, OvraConfig::OVRA_X_APP_ID());
    if (headers == Headers::Account) {
        request.SetRequestHeader(OvraConfig::Header_Param_UID, OvraConfig::OVRA_UID());
    }
    if (headers == Headers::Account || headers == Headers::Token) {
        request.SetRequestHeader(OvraConfig::Header_Param_ACCESS_TOKEN, OvraConfig::OVRA_TOKEN());
    }
}

// A null `body` gives an empty text, not "null" or "{}". The text is made before this returns, so
// the caller's JSON may be a local.
std::unique_ptr<engine::WebRequest> RequestBase::PostJson(const nlohmann::ordered_json* body,
                                                          Headers headers) const {
    // Texts from the device may hold broken UTF-8: replaced, never a throw.
    std::string text = body != nullptr
                           ? body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                           : std::string();
    auto request = engine::WebRequest::Post(RequestURL(), std::move(text),
                                            OvraConfig::Header_Value_ContentType);
    AddHeaders(*request, headers);
    return request;
}

// Uses the given address instead of RequestURL().
std::unique_ptr<engine::WebRequest> RequestBase::GetJson(const std::string& url,
                                                         Headers headers) const {
    auto request = engine::WebRequest::Get(url);
    AddHeaders(*request, headers);
    return request;
}

// `reason` is logged as it is, so callers must keep tokens and answer text out of it.
void RequestBase::LogBadAnswer(const std::string& reason) const {
    GameLog::LogError("【Ovra】", RequestURL() + " answer refused, nothing stored: " + reason);
}

void RequestBase::Send() {
    if (OvraConfig::OVRA_URL().empty()) {
        GameLog::LogWarning("【Ovra】", RequestURL() + ": no backend address is set, not sent");
        return;
    }
    std::unique_ptr<engine::WebRequest> request = CreateRequest();
    if (!request) {
        return;
    }
    request->SetTimeout(_timeOut);
    // Answers are cut off while they arrive once past the cap, not read whole first.
    request->SetMaxBodyBytes(cfg_MaxAnswerBytes);
    RoutineRunner::Instance()->Begin(SendRequest(shared_from_this(), std::move(request)));
}

// Static, with `self` taken by value: the coroutine frame owns that copy, so the object outlives
// the suspensions below.
engine::Routine RequestBase::SendRequest(std::shared_ptr<RequestBase> self,
                                         std::unique_ptr<engine::WebRequest> request) {
    co_await request->SendWebRequest();
    // The status is tested as well as the result, so an answer of 400 or above goes to the retry
    // path.
    if (request->result() == engine::WebRequest::Result::Success && request->responseCode() < 400) {
        if (!self->RequestSuccessCallBack(request->text())) {
            self->ClearRetry();
            co_return;
        }
        // Runs before the count is cleared, so the callback can still read how many attempts
        // failed.
        if (self->_onSuccessCallBack) {
            self->_onSuccessCallBack();
        }
        self->ClearRetry();
        co_return;
    }
    ++self->_currentRetryTimes;
    GameLog::LogError(request->url() +
                      " reqeust fail. /n [responseCode:" + std::to_string(request->responseCode()) +
                      ", result:" + ResultName(request->result()) + ", error:" + request->error() +
                      "]");
    // With the default of 3, the first two failures give counts 1 and 2 and lead to a retry; the
    // third gives 3 < 3, false, and falls through to the failure callback. With 0 or less that
    // callback is never reached.
    if (self->_retryTimes <= 0 || self->_currentRetryTimes < self->_retryTimes) {
        // Frees the finished request before the pause; the retry builds its own.
        request.reset();
        co_await engine::Seconds{self->_waitTime};
        self->Send();
        co_return;
    }
    GameLog::LogError(request->url() + " 请求超出重试次数限制，请求失败");
    if (self->_onFailCallBack) {
        self->_onFailCallBack();
    }
    self->ClearRetry();
}

}  // namespace ZorviFramework::Ovra
