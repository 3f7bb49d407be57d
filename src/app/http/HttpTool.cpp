/*
 * Sends HTTP requests by two routes and reports both through callbacks. Engine requests run as
 * coroutines on the component. Worker requests each get a thread that runs libcurl, fills an
 * HttpDesc and appends it to m_CallBackList; Update takes the results out, calls the callbacks and
 * returns the descriptions to the pool. HttpDesc::cfg_LockObj guards the pool and the result list,
 * while m_workers has no lock and belongs to the thread that runs Update. Worker threads use the
 * tool's members, so they have to be joined before the tool is gone.
 */
#include "app/http/HttpTool.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <mutex>

#include "diagnostics/Debuger.h"
#include "engine/core/CaseInsensitive.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/CurlTransfer.h"

namespace Tools {

namespace {

engine::Handle<HttpTool>& Instance() {
    static engine::Handle<HttpTool> g_Instance;
    return g_Instance;
}

engine::Handle<engine::GameObject>& Host() {
    static engine::Handle<engine::GameObject> g_Host;
    return g_Host;
}

using engine::Lower;

bool StartsWithHttps(const std::string& url) {
    return Lower(url.substr(0, 5)) == "https";
}

// A worker's answer, held to HttpTool::cfg_MaxAnswerBytes while it arrives.
struct WorkerBody {
    std::string bytes;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* body = static_cast<WorkerBody*>(user);
    // Checked before appending, so the stored bytes never pass the cap of 8,388,608: with
    // 8,388,600 held, a block of 8 is taken and a block of 9 ends the transfer. The flag lets
    // RunWorker tell this from other write errors.
    if (body->bytes.size() + size * n > HttpTool::cfg_MaxAnswerBytes) {
        body->tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    body->bytes.append(data, size * n);
    return size * n;
}

// Aborts a transfer once the tool is going away.
int OnProgress(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl abort the transfer, so curl_easy_perform returns an error
    // and the worker can finish.
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// The reason phrase of an error status, for the failure message.
std::string StatusText(long code) {
    const std::string_view phrase = engine::HttpReasonPhrase(code);
    return phrase.empty() ? "Error" : std::string(phrase);
}

}  // namespace

void HttpTool::SetHost(engine::GameObject* host) {
    // Only read when GetInstance makes a tool; an existing instance stays on the object it was
    // added to.
    Host() = engine::Handle<engine::GameObject>(host);
}

HttpTool* HttpTool::GetInstance() {
    if (HttpTool* tool = Instance().get()) {
        return tool;
    }
    if (engine::Engine::Current() == nullptr) {
        return nullptr;
    }
    static std::once_flag curlReady;
    // Global set-up has to be complete before a worker calls curl_easy_init, which would otherwise
    // do it implicitly and possibly on several threads at once.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    engine::GameObject* host = nullptr;
    if (engine::GameObject* given = Host().get()) {
        host = given;
    } else {
        host = engine::GameObject::Create("HttpTool");
    }
    Instance() = engine::Handle<HttpTool>(host->AddComponent<HttpTool>());
    return Instance().get();
}

void HttpTool::Awake() {
    std::lock_guard lock(HttpDesc::cfg_LockObj);
    for (int i = 0; i < HttpDesc::cfg_CacheCount; ++i) {
        m_DataCache.push_back(std::make_shared<HttpDesc>());
    }
}

std::size_t HttpTool::PoolSize() const {
    std::lock_guard lock(HttpDesc::cfg_LockObj);
    return m_DataCache.size();
}

std::size_t HttpTool::PendingCount() const {
    return static_cast<std::size_t>(m_pending.load());
}

// ---- engine requests ------------------------------------------------------------------

engine::Routine HttpTool::RunEngineRequest(std::unique_ptr<engine::WebRequest> request,
                                           RequestCallback onSuceess, TextCallback onFail) {
    // The coroutine owns the request, so the reference given to the success callback is valid only
    // during that call. An empty error text is what counts as success.
    co_await request->SendWebRequest();
    if (request->error().empty()) {
        if (onSuceess) {
            onSuceess(*request);
        }
    } else if (onFail) {
        onFail(request->error());
    }
}

void HttpTool::Get(const std::string& url, RequestCallback onSuceess, TextCallback onFail) {
    auto request = engine::WebRequest::Get(url);
    request->SetMaxBodyBytes(cfg_MaxAnswerBytes);
    StartCoroutine(RunEngineRequest(std::move(request), std::move(onSuceess), std::move(onFail)));
}

void HttpTool::Post(const std::string& url, std::string data, RequestCallback onSuceess,
                    TextCallback onFail, std::optional<Headers> headers) {
    std::unique_ptr<engine::WebRequest> request;
    // An empty list still counts as given: it sends no form headers, whereas nullopt selects the
    // engine's own.
    if (headers) {
        request = engine::WebRequest::Post(url, std::move(data), "");
        for (const auto& [key, value] : *headers) {
            request->SetRequestHeader(key, value);
        }
    } else {
        request = engine::WebRequest::Post(url, std::move(data));
    }
    request->SetMaxBodyBytes(cfg_MaxAnswerBytes);
    StartCoroutine(RunEngineRequest(std::move(request), std::move(onSuceess), std::move(onFail)));
}

// ---- worker requests ------------------------------------------------------------------

void HttpTool::Post(const std::string& url, std::string data, TextCallback onSuceess,
                    TextCallback onFail, Headers headers) {
    StartWorker({url, "POST", std::move(data), std::move(headers)}, std::move(onSuceess),
                std::move(onFail));
}

void HttpTool::Get(const std::string& url, TextCallback onSuceess, TextCallback onFail) {
    StartWorker({url, "GET", {}, {}}, std::move(onSuceess), std::move(onFail));
}

void HttpTool::TestHttp() {
    Post(cfg_TestUrl, {},
         TextCallback([](const std::string& body) { Debuger::Log("TestOnSuccess: " + body); }),
         TextCallback([](const std::string& error) { Debuger::Log("TestOnFail: " + error); }),
         Headers{{cfg_Header_ContentType, "application/octet-stream"}});
}

// Call this from the thread that runs Update, because m_workers is changed without a lock. The
// finished flag is shared between the thread and its list entry, so it stays at one address when
// the vector moves its entries, and it is set last, so a join after it waits only for the thread
// to exit.
void HttpTool::StartWorker(WorkerRequest request, TextCallback onSuceess, TextCallback onFail) {
    JoinFinishedWorkers();
    ++m_pending;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, request = std::move(request), onSuceess = std::move(onSuceess),
                        onFail = std::move(onFail), finished]() mutable {
        RunWorker(request, std::move(onSuceess), std::move(onFail));
        finished->store(true);
    });
    m_workers.push_back({std::move(thread), std::move(finished)});
}

// Runs on the worker threads, hence the lock. An empty pool is no limit: if 8 requests start
// together, 5 take pooled descriptions and 3 make new ones, and Update later puts all 8 into the
// pool.
std::shared_ptr<HttpDesc> HttpTool::FindFreeCache() {
    std::lock_guard lock(HttpDesc::cfg_LockObj);
    if (m_DataCache.empty()) {
        return std::make_shared<HttpDesc>();
    }
    std::shared_ptr<HttpDesc> desc = std::move(m_DataCache.front());
    m_DataCache.pop_front();
    return desc;
}

// Runs on a worker thread and touches no callback beyond moving it. A refused address, a failed
// transfer and a good answer all end in the same Fill and push, so each request leaves one result
// for Update.
void HttpTool::RunWorker(const WorkerRequest& request, TextCallback onSuceess,
                         TextCallback onFail) {
    std::shared_ptr<HttpDesc> desc = FindFreeCache();
    bool success = false;
    std::string result;
    if (std::string refused = engine::curl_transfer::RefuseAddress(request.url); !refused.empty()) {
        result = std::move(refused);
    } else if (CURL* curl = curl_easy_init(); curl == nullptr) {
        result = "Cannot create the request";
    } else {
        curl_slist* list = nullptr;
        WorkerBody body;
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        engine::curl_transfer::ApplyCommonOptions(curl, cfg_MaxAnswerBytes);
        // Set after the common options, so these values win wherever both set the same option.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, cfg_WorkerTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        // libcurl leaves progress calls off by default; without this OnProgress would not run and
        // StopWorkers would have to wait for the transfer to end by itself.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_stopping);
        bool post = request.method == "POST";
        if (post) {
            if (StartsWithHttps(request.url)) {
                curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
            }
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // The explicit size sends bodies containing zero bytes whole. libcurl does not copy
            // the data, so request.body has to stay unchanged until the transfer is over.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            // BuildHeaders: four keys set request properties, every other key is sent as is.
            bool contentTypeSet = false;
            // Only "UserAgent" is diverted to an option; other keys become lines such as "Accept:
            // text/plain". Keys are compared with case, so spell them as the constants do. Headers
            // are applied in this POST branch alone.
            for (const auto& [key, value] : request.headers) {
                if (key == cfg_UserAgent) {
                    curl_easy_setopt(curl, CURLOPT_USERAGENT, value.c_str());
                    continue;
                }
                contentTypeSet = contentTypeSet || key == cfg_Header_ContentType;
                list = curl_slist_append(list, (key + ": " + value).c_str());
            }
            if (!contentTypeSet) {
                // No form content type of libcurl's own.
                list = curl_slist_append(list, "Content-Type:");
            }
            // A name with nothing after the colon removes the header: libcurl then sends no
            // "Expect: 100-continue" and does not wait for the server's interim reply.
            list = curl_slist_append(list, "Expect:");
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        // Redirects are followed here, each checked to stay within the first address's origin.
        std::string current = request.url;
        int redirects = 0;
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            // Drops the body of a redirect answer, which would otherwise stand in front of the
            // final one. The cap thus applies to each hop separately.
            body.bytes.clear();
            const CURLcode code = curl_easy_perform(curl);
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // Tested before the general error so that the caller reads about the size instead of
            // libcurl's write error text.
            if ((code == CURLE_WRITE_ERROR && body.tooLarge) || code == CURLE_FILESIZE_EXCEEDED) {
                result =
                    "The answer is larger than " + std::to_string(cfg_MaxAnswerBytes) + " bytes.";
                break;
            }
            if (code != CURLE_OK) {
                result = curl_easy_strerror(code);
                break;
            }
            engine::curl_transfer::Hop hop =
                engine::curl_transfer::NextHop(curl, request.url, current, post, redirects);
            if (hop.kind == engine::curl_transfer::Hop::Kind::Refused) {
                result = std::move(hop.error);
                break;
            }
            if (hop.kind == engine::curl_transfer::Hop::Kind::Follow) {
                current = std::move(hop.url);
                curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
                // The whole request, redirects included, keeps to one time-out.
                const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - started);
                // After 2,500 ms spent, 97,500 ms remain. The floor of 1 matters because libcurl
                // takes 0 as no time-out at all.
                curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                                 std::max<long>(1L, cfg_WorkerTimeoutSeconds * 1000L -
                                                        static_cast<long>(spent.count())));
                // The switch drops the body as well, and clearing post tells the next NextHop call
                // that the request is now a GET.
                if (hop.toGet && post) {
                    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
                    post = false;
                }
                continue;
            }
            // 204 succeeds with an empty text, while 404 fails; the body of a failed answer is
            // discarded and the callback gets only this message.
            if (status < 200 || status >= 300) {
                result = "The remote server returned an error: (" + std::to_string(status) + ") " +
                         StatusText(status) + ".";
            } else {
                success = true;
                result = std::move(body.bytes);
            }
            break;
        }
        // The handle refers to the header list without copying it, so the list is freed only after
        // the last transfer.
        curl_slist_free_all(list);
        curl_easy_cleanup(curl);
    }
    // Filled without the lock, since no other thread holds this description until it is pushed.
    // The order of the pushes is the order of the callbacks.
    desc->Fill(success, std::move(result), std::move(onSuceess), std::move(onFail));
    std::lock_guard lock(HttpDesc::cfg_LockObj);
    m_CallBackList.push_back(std::move(desc));
}

void HttpTool::Update() {
    // Callbacks run outside the lock: one may start another request.
    for (;;) {
        std::shared_ptr<HttpDesc> desc;
        {
            std::lock_guard lock(HttpDesc::cfg_LockObj);
            if (m_CallBackList.empty()) {
                break;
            }
            desc = std::move(m_CallBackList.front());
            m_CallBackList.pop_front();
        }
        // Lowered before the callback, so a callback reading PendingCount no longer finds its own
        // request counted.
        --m_pending;
        // One throwing callback does not hold back the remaining results. It skips the clean-up in
        // Excute, but Fill overwrites every field before the description is used again.
        try {
            desc->Excute();
        } catch (const std::exception& e) {
            Debuger::LogError("【HttpTool】",
                              std::string("a request's callback failed: ") + e.what());
        }
        // Returned only after the callback, which reads Param by reference; a worker could
        // otherwise refill the description during the call.
        std::lock_guard lock(HttpDesc::cfg_LockObj);
        m_DataCache.push_back(std::move(desc));
    }
    JoinFinishedWorkers();
}

void HttpTool::JoinFinishedWorkers() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.finished->load()) {
            return false;
        }
        // Needed before the entry is erased, because destroying a std::thread that is still
        // joinable ends the program.
        worker.thread.join();
        return true;
    });
}

void HttpTool::StopWorkers() {
    // Raised before the joins so that running transfers abort, and not lowered again. Do not hold
    // cfg_LockObj here: each worker still needs it to push its result. A second call finds an
    // empty list and does nothing more.
    m_stopping = true;
    for (Worker& worker : m_workers) {
        worker.thread.join();
    }
    m_workers.clear();
}

HttpTool::~HttpTool() {
    // Covers a tool destroyed without OnDestroy, since the threads hold its address.
    StopWorkers();
}

void HttpTool::OnDestroy() {
    StopWorkers();
    // Only the registered tool clears the handle, so another HttpTool going away leaves the
    // current instance in place.
    if (Instance().get() == this) {
        Instance() = engine::Handle<HttpTool>();
    }
}

}  // namespace Tools
