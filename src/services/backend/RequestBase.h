#pragma once
// One backend request: built, sent as a resumable routine on the shared routine runner, and
// retried after a pause when it fails (a network error, a time-out or a status of 400 and
// above). Every retry is built afresh, so it carries the tokens stored by then.
//
//   std::make_shared<RefreshTokenRequest>()->SetRetryTimes(-1).SetSuccessCallBack(f).Send();
//
// A request lives (through the routine holding it) until its last attempt ends. The default
// allows three attempts 5 seconds apart; a retry count of 0 or less retries without limit.
// An answer that does not read as the expected record changes nothing and ends the request:
// no callback, no retry. Log lines name the address, never a token or an answer body.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/WebRequest.h"
#include "engine/routine/Routine.h"

namespace ZorviFramework::Ovra {

class RequestBase : public std::enable_shared_from_this<RequestBase> {
  public:
    using CallBack = std::function<void()>;

    virtual ~RequestBase() = default;

    // The full address.
    virtual std::string RequestURL() const = 0;
    // The request to send; null to send nothing (and run no callback).
    virtual std::unique_ptr<engine::WebRequest> CreateRequest() = 0;
    // Handles the body of a successful answer; false (stores unchanged) when the body is not
    // the expected record.
    virtual bool RequestSuccessCallBack(const std::string& response) = 0;
    // Builds and starts the request. The object must be owned by a std::shared_ptr. Without a
    // backend address nothing is sent (one warning) and no callback runs.
    virtual void Send();

    RequestBase& SetRetryTimes(int times);
    RequestBase& SetTimeOut(int seconds);
    RequestBase& SetSuccessCallBack(CallBack callBack);
    RequestBase& SetFailCallBack(CallBack callBack);
    void ClearRetry() { _currentRetryTimes = 0; }

    int currentRetryTimes() const { return _currentRetryTimes; }
    int retryTimes() const { return _retryTimes; }

  protected:
    enum class Headers {
        Basic,    // Content-Type and X-APP-ID
        Account,  // also X-UID and X-ACCESS-TOKEN
        Token,    // also X-ACCESS-TOKEN
    };
    // A POST to RequestURL() with `body` (none: an empty body) and the headers.
    std::unique_ptr<engine::WebRequest> PostJson(const nlohmann::ordered_json* body,
                                                 Headers headers) const;
    std::unique_ptr<engine::WebRequest> GetJson(const std::string& url, Headers headers) const;
    // Logs why an answer was refused (never its text).
    void LogBadAnswer(const std::string& reason) const;

    float _waitTime = 5.0f;
    int _retryTimes = 3;
    int _timeOut = 10;
    int _currentRetryTimes = 0;
    CallBack _onSuccessCallBack;
    CallBack _onFailCallBack;

  private:
    static engine::Routine SendRequest(std::shared_ptr<RequestBase> self,
                                       std::unique_ptr<engine::WebRequest> request);
    void AddHeaders(engine::WebRequest& request, Headers headers) const;
};

// "Success", "ConnectionError", "ProtocolError", "DataProcessingError", "InProgress".
std::string ResultName(engine::WebRequest::Result result);

}  // namespace ZorviFramework::Ovra
