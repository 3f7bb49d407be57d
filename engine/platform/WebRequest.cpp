// Index: text and libcurl helpers, the result kinds and reason phrases (top); WebRequest: body and
// header callbacks, the body cap, Get / Post, headers, SendWebRequest, Start (the address rule,
// the transfer's options), redirects within their origin, Abort, Finish; WebRequestManager: the
// libcurl multi handle, adding, queueing and removing requests, and Update, run every frame.

#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <mutex>

#include "engine/core/CaseInsensitive.h"
#include "engine/core/Engine.h"
#include "engine/platform/CurlTransfer.h"
#include "engine/platform/Debug.h"
#include "engine/platform/WebRequestManager.h"

namespace engine {
namespace {

using engine::Lower;

// Strips white space at both ends; for a header line that includes the closing CR LF. The casts
// matter because std::isspace is undefined for a negative char.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

// Texts as the engine's web layer phrases them.
std::string ErrorText(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return std::string("Unable to complete SSL connection: ") + curl_easy_strerror(code);
        default:
            return curl_easy_strerror(code);
    }
}

// Once per process, before the first handle (libcurl is loaded here, on first use).
void InitCurl() {
    static std::once_flag once;
    // A later call, such as the one in WebRequestManager::Add, returns at once; one made while
    // another thread is still inside the set-up waits for it to end.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Loading libcurl and its global set-up (some thirty shared objects, TLS included) takes
// several milliseconds: the first request starts it on a worker thread instead of the frame,
// and requests wait in their manager until it has finished. True once libcurl is set up.
bool CurlReady() {
    static const std::shared_future<void> warmUp = std::async(std::launch::async, InitCurl).share();
    // A wait of zero seconds only polls, so the frame is not held up. The call that starts the
    // worker will usually return false.
    if (warmUp.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    warmUp.get();
    return true;
}

// Codes that arise while the response is received, decoded or stored count as data errors; the
// rest, time-outs included, as connection errors. Update deals with the size caps before it asks
// here.
WebRequest::Result ResultKind(CURLcode code) {
    switch (code) {
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return WebRequest::Result::DataProcessingError;
        default:
            return WebRequest::Result::ConnectionError;
    }
}

std::string StatusText(long code) {
    const std::string_view phrase = HttpReasonPhrase(code);
    return phrase.empty() ? "Unknown Error" : std::string(phrase);
}

}  // namespace

// Gives an empty view for a status that is not listed; StatusText turns that into "Unknown Error".
std::string_view HttpReasonPhrase(long status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return {};
    }
}

// --- WebRequest -------------------------------------------------------------------------

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t n, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * n;
    // The cap is tested before the chunk is stored, so response_ never grows past it through this
    // callback: with a cap of 100 and 90 bytes held, a chunk of 10 is taken and one of 11 ends the
    // transfer. The flag lets Update tell this case from other write errors.
    if (r->response_.size() + bytes > r->maxBody_) {
        r->bodyTooLarge_ = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    r->response_.append(data, bytes);
    return bytes;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t n, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * n;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a 100-continue).
        r->responseHeaders_.clear();
        r->headerBytes_ = 0;
    }
    // Counts the whole header block of one response, names and line ends included. Returning less
    // than was offered makes libcurl stop with a write error, which Update explains by
    // headersTooLarge_.
    r->headerBytes_ += bytes;
    if (r->headerBytes_ > curl_transfer::cfg_MaxHeaderBytes) {
        r->headersTooLarge_ = true;
        return 0;
    }
    // Names are stored in lower case, which GetResponseHeader relies on. Only the first colon
    // splits the line, so a value may hold more of them; a name that comes twice keeps its last
    // value.
    if (auto colon = line.find(':'); colon != std::string::npos)
        r->responseHeaders_[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    return bytes;
}

void WebRequest::SetMaxBodyBytes(std::size_t bytes) {
    // Zero stands for the default cap, not for "no limit". Start also passes the cap to the
    // transfer's options, so set it before sending.
    maxBody_ = bytes == 0 ? cfg_DefaultMaxBodyBytes : bytes;
}

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
    // manager_ points to a shared slot that holds the manager's address and is nulled when the
    // manager dies, so both levels are tested. The handle must leave the multi handle before it is
    // cleaned up, and the header list is freed last because the handle refers to it.
    if (manager_ && *manager_)
        (*manager_)->Remove(*this);
    if (easy_)
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (headerList_)
        curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>(std::move(url), "GET");
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::string contentType) {
    auto r = std::make_unique<WebRequest>(std::move(url), "POST");
    r->SetBody(std::move(body));
    // With no content type given, no header is added, and libcurl then sends its own form type for
    // a POST body.
    if (!contentType.empty())
        r->SetRequestHeader("Content-Type", contentType);
    return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    // Names match in any letter case: setting "content-type" after "Content-Type" replaces the
    // value but keeps the first spelling and its place.
    for (auto& [n, v] : headers_) {
        if (Lower(n) == Lower(name)) {
            v = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = responseHeaders_.find(Lower(name));
    return it == responseHeaders_.end() ? std::string() : it->second;
}

WaitFor WebRequest::SendWebRequest() {
    // A second call does not send again; it only gives another wait on the same request.
    if (sent_)
        return WaitFor{*this};
    sent_ = true;
    Engine* e = Engine::Current();
    if (!e) {
        Finish(Result::ConnectionError, "No engine is running");
        return WaitFor{*this};
    }
    // While libcurl is still being set up the request is only queued, and the manager's Update
    // calls Start in a later frame.
    if (CurlReady())
        Start(e->webRequests());
    else
        e->webRequests().Queue(*this);
    return WaitFor{*this};
}

// Sets up the libcurl handle and gives it to the manager. It is reached from SendWebRequest or
// from Update, and each failure ends in Finish, so that whoever waits on the request is released.
void WebRequest::Start(WebRequestManager& manager) {
    if (std::string refused = curl_transfer::RefuseAddress(url_); !refused.empty()) {
        Finish(Result::ConnectionError, std::move(refused));
        return;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        Finish(Result::ConnectionError, "Cannot create the request");
        return;
    }
    // Stored at once, so that the destructor frees the handle even when a later step fails.
    easy_ = c;
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    // Update reads this pointer back to find the request that a finished handle belongs to, so the
    // object must stay at its address while the transfer runs.
    curl_easy_setopt(c, CURLOPT_PRIVATE, this);
    curl_transfer::ApplyCommonOptions(c, maxBody_);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    if (!caFile_.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile_.c_str());
    currentUrl_ = url_;
    if (timeout_ > 0) {
        // The clock starts here and not at SendWebRequest, so time spent in the manager's queue
        // does not count. PrepareRedirect measures against this same deadline.
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_) * 1000L);
    }
    if (method_ == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method_ == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // Other methods, such as PUT, go out as a POST with the method word replaced, and so carry
        // the body too.
        if (method_ != "POST")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_.c_str());
        // The size has to be set before the body: COPYPOSTFIELDS copies at once and would
        // otherwise measure with strlen, cutting a body at its first zero byte.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, body_.c_str());
    }
    curl_slist* list = nullptr;
    // curl_slist_append copies the text, so the temporary string may go. The list itself is not
    // copied by the handle and must live as long as the transfer.
    for (const auto& [n, v] : headers_)
        list = curl_slist_append(list, (n + ": " + v).c_str());
    // No "Expect: 100-continue" round trip for bodies.
    list = curl_slist_append(list, "Expect:");
    headerList_ = list;
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    if (!manager.Add(*this))
        Finish(Result::ConnectionError, "Cannot start the request");
}

// Readies the same handle for the next address. Update has taken it out of the multi handle by
// then and adds it again afterwards. What the redirect response left behind is cleared, so that
// only the last response is seen.
void WebRequest::PrepareRedirect(std::string url, bool toGet) {
    CURL* c = static_cast<CURL*>(easy_);
    currentUrl_ = std::move(url);
    response_.clear();
    responseHeaders_.clear();
    headerBytes_ = 0;
    responseCode_ = 0;
    curl_easy_setopt(c, CURLOPT_URL, currentUrl_.c_str());
    if (toGet && method_ != "GET" && method_ != "HEAD") {
        // A custom method word would outlast the switch to GET, so it is taken off first; a PUT
        // would otherwise still go out as "PUT".
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    if (timeout_ > 0) {
        // The whole request, redirects included, keeps to its time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        // libcurl times each transfer afresh, so only what is left is given: about 6000 ms when 4
        // of 10 seconds are gone. The floor of 1 matters because 0 would mean no time-out at all.
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                         std::max<long>(1L, static_cast<long>(left.count())));
    }
}

void WebRequest::Abort() {
    if (done_)
        return;
    // Takes the request out of the queue or the running transfers first, so that Update cannot
    // finish it a second time.
    if (manager_ && *manager_)
        (*manager_)->Remove(*this);
    Finish(Result::ConnectionError, "Request aborted");
}

// Only records the outcome. The libcurl handle stays until the destructor, and the body and
// headers received so far are kept.
void WebRequest::Finish(Result result, std::string error) {
    done_ = true;
    result_ = result;
    error_ = std::move(error);
}

// --- WebRequestManager ------------------------------------------------------------------

WebRequestManager::WebRequestManager() {
    // libcurl is set up with the first request: most runs never make one.
    self_ = std::make_shared<WebRequestManager*>(this);
    active_.reserve(8);
}

WebRequestManager::~WebRequestManager() {
    *self_ = nullptr;
    // The manager does not own the requests, which may outlive it. Each is taken out of the multi
    // handle before that is cleaned up, loses its link to the manager, and is finished so that no
    // one waits on it for ever.
    for (WebRequest* r : active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
        r->manager_.reset();
        r->Finish(WebRequest::Result::ConnectionError, "Request aborted");
    }
    active_.clear();
    for (WebRequest* r : waiting_) {
        r->manager_.reset();
        r->Finish(WebRequest::Result::ConnectionError, "Request aborted");
    }
    waiting_.clear();
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool WebRequestManager::Add(WebRequest& r) {
    // The multi handle is made with the first transfer and kept for later ones.
    if (!multi_) {
        InitCurl();
        multi_ = curl_multi_init();
    }
    if (!multi_)
        return false;
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_)) != CURLM_OK)
        return false;
    // The link is set only once libcurl has accepted the handle; after a failure the request is in
    // no list and the caller has to finish it.
    r.manager_ = self_;
    active_.push_back(&r);
    return true;
}

void WebRequestManager::Queue(WebRequest& r) {
    // The link is set although no transfer exists yet, so that aborting or destroying a queued
    // request still takes it off the list.
    r.manager_ = self_;
    waiting_.push_back(&r);
}

void WebRequestManager::Remove(WebRequest& r) {
    // A queued request has no libcurl handle yet, so it is only dropped from the list. A request
    // found in neither list is left alone.
    if (auto queued = std::find(waiting_.begin(), waiting_.end(), &r); queued != waiting_.end()) {
        waiting_.erase(queued);
        r.manager_.reset();
        return;
    }
    auto it = std::find(active_.begin(), active_.end(), &r);
    if (it == active_.end())
        return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
    active_.erase(it);
    r.manager_.reset();
}

void WebRequestManager::Update() {
    if (!waiting_.empty() && CurlReady()) {
        std::vector<WebRequest*> starting;
        // The list is swapped out first, so that the loop does not walk waiting_ while starting
        // requests. Start links each one to the manager again through Add.
        starting.swap(waiting_);
        for (WebRequest* r : starting) {
            r->manager_.reset();
            r->Start(*this);
        }
    }
    if (active_.empty())
        return;
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does what can be done without waiting and returns; the transfers move on once per call of
    // Update.
    curl_multi_perform(m, &running);
    int left = 0;
    std::vector<WebRequest*> following;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURL* easy = msg->easy_handle;
        // The result is copied out now because msg is no longer valid once Remove has taken the
        // handle out of the multi handle.
        CURLcode code = msg->data.result;
        WebRequest* r = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &r);
        if (!r)
            continue;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r->responseCode_ = status;
        Remove(*r);
        // The two caps are tested before the general error branch, which would report them only as
        // a plain write error.
        if ((code == CURLE_WRITE_ERROR && r->bodyTooLarge_) || code == CURLE_FILESIZE_EXCEEDED) {
            r->Finish(WebRequest::Result::DataProcessingError,
                      "Response body is larger than " + std::to_string(r->maxBody_) + " bytes");
        } else if (code == CURLE_WRITE_ERROR && r->headersTooLarge_) {
            r->Finish(WebRequest::Result::DataProcessingError,
                      "Response headers are larger than " +
                          std::to_string(curl_transfer::cfg_MaxHeaderBytes) + " bytes");
        } else if (code != CURLE_OK) {
            r->Finish(ResultKind(code), ErrorText(code));
        } else if (curl_transfer::Hop hop = curl_transfer::NextHop(
                       easy, r->url_, r->currentUrl_, r->method_ == "POST", r->redirects_);
                   hop.kind == curl_transfer::Hop::Kind::Refused) {
            // hop is declared in the condition above and stays in scope for the branches after it,
            // so NextHop is asked once per finished transfer.
            r->Finish(WebRequest::Result::ConnectionError, std::move(hop.error));
        } else if (hop.kind == curl_transfer::Hop::Kind::Follow) {
            r->PrepareRedirect(std::move(hop.url), hop.toGet);
            following.push_back(r);
        } else if (status >= 400) {
            // The transfer itself went well here, so the body and headers can still be read.
            // Status 404 gives "HTTP/1.1 404 Not Found", with the same prefix whatever version the
            // server spoke.
            r->Finish(WebRequest::Result::ProtocolError,
                      "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status));
        } else {
            r->Finish(WebRequest::Result::Success, {});
        }
    }
    // Redirected requests go back in only after all messages are read, and their next hop runs
    // from the following Update on.
    for (WebRequest* r : following) {
        if (!Add(*r))
            r->Finish(WebRequest::Result::ConnectionError, "Cannot start the request");
    }
}

}  // namespace engine
