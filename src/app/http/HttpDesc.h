#pragma once
// One finished worker request of the HTTP tool, waiting for its callback on the main thread.
// Descriptions are pooled and reused.

#include <functional>
#include <mutex>
#include <string>

namespace Tools {

class HttpDesc {
  public:
    using Callback = std::function<void(const std::string&)>;

    // Guards the tool's pool and result queue.
    static inline std::mutex cfg_LockObj;
    // Descriptions made when the tool is created.
    static constexpr int cfg_CacheCount = 5;

    // The response body on success, the error message on failure.
    std::string Param;
    bool bSuccess = true;
    Callback SuccessFunc;
    Callback FailFunc;
    // Filled and not yet delivered.
    bool isUse = false;

    void Fill(bool Success, std::string szParam, Callback FSuccessFunc, Callback FFailFunc) {
        bSuccess = Success;
        Param = std::move(szParam);
        SuccessFunc = std::move(FSuccessFunc);
        FailFunc = std::move(FFailFunc);
        isUse = true;
    }

    // Calls the success or failure callback (when given) with Param; the description is free
    // again afterwards.
    void Excute() {
        const Callback& callback = bSuccess ? SuccessFunc : FailFunc;
        if (callback) {
            callback(Param);
        }
        SuccessFunc = nullptr;
        FailFunc = nullptr;
        Param.clear();
        isUse = false;
    }
};

}  // namespace Tools
