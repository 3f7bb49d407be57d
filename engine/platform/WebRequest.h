// HTTP requests on libcurl's multi interface, advanced once per frame by the engine (frame
// step 4), so a routine can wait for one:
//
//   auto req = WebRequest::Post(url, body, "application/json");
//   req->SetRequestHeader("X-Token", token);
//   req->SetTimeout(10);
//   co_await req->SendWebRequest();
//   if (req->result() == WebRequest::Result::Success) use(req->text());
//
// The body is kept in memory, up to a cap (SetMaxBodyBytes) enforced while it arrives. The
// address must pass the address rule (engine/platform/WebAddress.h): https, or http on a
// loopback host. HTTPS certificates and host names are verified. Redirects are followed within
// the first address's origin (scheme, host and port), at most five; a redirect elsewhere fails
// the request without connecting there (engine/platform/CurlTransfer.h). Destroying a request
// that is still running aborts it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class WebRequestManager;

// The reason phrase of an HTTP status ("Not Found" for 404); empty for a status it does not
// name.
std::string_view HttpReasonPhrase(long status);

class WebRequest : public AsyncOperation {
  public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    WebRequest(std::string url, std::string method);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url);
    static std::unique_ptr<WebRequest> Post(
        std::string url, std::string body,
        std::string contentType = "application/x-www-form-urlencoded");

    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetBody(std::string body) { body_ = std::move(body); }
    // Seconds; 0 = no limit.
    void SetTimeout(int seconds) { timeout_ = seconds < 0 ? 0 : seconds; }
    int timeout() const { return timeout_; }
    // The most body bytes to accept (after decompression); a longer answer ends the request
    // as a DataProcessingError as soon as the cap is passed. 0 = cfg_DefaultMaxBodyBytes.
    static constexpr std::size_t cfg_DefaultMaxBodyBytes = 16 * 1024 * 1024;
    void SetMaxBodyBytes(std::size_t bytes);
    std::size_t maxBodyBytes() const { return maxBody_; }
    // Trust the certificates in this PEM file instead of the system's (a development server
    // with its own certificate). Verification stays on.
    void SetCertificateAuthorityFile(std::string pemFile) { caFile_ = std::move(pemFile); }

    // Starts the request (with the running engine); returns something to co_await. Sending
    // twice does nothing the second time.
    WaitFor SendWebRequest();
    void Abort();

    bool isDone() const override { return done_; }
    Result result() const { return result_; }
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    const std::string& text() const { return response_; }  // the body
    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    // Response header by name (case-insensitive); empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }

  private:
    friend class WebRequestManager;
    void Finish(Result result, std::string error);
    // Creates the libcurl handle and hands it to `manager` (libcurl is set up by then).
    void Start(WebRequestManager& manager);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* self);
    // Points the handle at the next address of a same-origin redirect.
    void PrepareRedirect(std::string url, bool toGet);

    std::string url_, method_, body_;
    std::vector<std::pair<std::string, std::string>> headers_;
    int timeout_ = 0;
    std::size_t maxBody_ = cfg_DefaultMaxBodyBytes;
    bool bodyTooLarge_ = false;
    std::size_t headerBytes_ = 0;
    bool headersTooLarge_ = false;
    std::string currentUrl_;  // the address of the hop under way
    int redirects_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::string caFile_;
    bool sent_ = false;
    bool done_ = false;
    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string response_;
    std::map<std::string, std::string> responseHeaders_;  // lower-case names
    void* easy_ = nullptr;                                // CURL*
    void* headerList_ = nullptr;                          // curl_slist*
    std::shared_ptr<WebRequestManager*> manager_;         // null once the manager is gone
};

}  // namespace engine
