/*
 * Turns load requests into LoadTask objects on one queue and works through them with a coroutine.
 * Update starts CRLoadTask when the queue has a task and _isOnLoading is false; the coroutine
 * takes the front task, rewrites its address, awaits the request, then calls the callback matching
 * the task's type or queues the task again. The flag keeps downloads from overlapping, so each way
 * out of the coroutine has to lower it. The configuration behind the rewrite is read in Init and,
 * if that gave nothing, again in GetUrl.
 */
#include "levelstore/CDNLoader.h"

#include <algorithm>
#include <utility>

#include "core/StringFormat.h"
#include "engine/core/CaseInsensitive.h"

#include "engine/backend/ImageLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Debug.h"
#include "engine/platform/WebRequest.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

// The search resumes behind the inserted text, so a replacement is not scanned again. With an
// empty `to`, text that only meets through a cut is not matched: cutting "ab" from "aabb" leaves
// "ab".
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position, so the loop would not end.
    if (from.empty()) {
        return;
    }
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

using engine::EqualsIgnoreCase;

}  // namespace

CDNLoader* CDNLoader::Create() {
    engine::GameObject* go = engine::GameObject::Create("CDNLoader");
    engine::Object::DontDestroyOnLoad(go);
    return go->AddComponent<CDNLoader>();
}

void CDNLoader::Awake() {
    Init();
}

void CDNLoader::Init() {
    _config = CdnConfig::Load();
    _isOnLoading = false;
    _loadList.clear();
    // Room for ten tasks up front, not a limit; the list grows past it.
    _loadList.reserve(10);
}

namespace {

// Fills what the three kinds of load share. The caller must then set the result callback that
// belongs to `type`, since CRLoadTask looks at that one alone.
std::shared_ptr<LoadTask> MakeTask(const std::string& url, LoadType type,
                                   std::function<void(const std::string&)> onFail,
                                   std::function<void(float)> onProgress) {
    auto task = std::make_shared<LoadTask>();
    task->url = url;
    task->type = type;
    task->onFail = std::move(onFail);
    task->onProgress = std::move(onProgress);
    return task;
}

}  // namespace

void CDNLoader::LoadText(const std::string& url, std::function<void(const std::string&)> onComplete,
                         std::function<void(const std::string&)> onFail,
                         std::function<void(float)> onProgress) {
    auto task = MakeTask(url, LoadType::Text, std::move(onFail), std::move(onProgress));
    task->onGetString = std::move(onComplete);
    AddTask(std::move(task));
}

void CDNLoader::LoadFile(const std::string& url, std::function<void(const std::string&)> onComplete,
                         std::function<void(const std::string&)> onFail,
                         std::function<void(float)> onProgress) {
    auto task = MakeTask(url, LoadType::Bytes, std::move(onFail), std::move(onProgress));
    task->onGetBytes = std::move(onComplete);
    AddTask(std::move(task));
}

void CDNLoader::LoadTexture2D(const std::string& url,
                              std::function<void(std::shared_ptr<engine::Texture2D>)> onComplete,
                              std::function<void(const std::string&)> onFail,
                              std::function<void(float)> onProgress) {
    auto task = MakeTask(url, LoadType::Texture2D, std::move(onFail), std::move(onProgress));
    task->onGetTexture = std::move(onComplete);
    AddTask(std::move(task));
}

void CDNLoader::AddTask(std::shared_ptr<LoadTask> task) {
    if (task) {
        _loadList.push_back(std::move(task));
    }
}

// Index 0 makes the task the next to start; the one in flight has already left the list. With two
// tasks queued, index 5 becomes 2 and the task goes to the end.
void CDNLoader::InsertTask(std::shared_ptr<LoadTask> task, std::size_t index) {
    if (task) {
        _loadList.insert(
            _loadList.begin() + static_cast<std::ptrdiff_t>(std::min(index, _loadList.size())),
            std::move(task));
    }
}

std::shared_ptr<LoadTask> CDNLoader::GetTask() {
    if (_loadList.empty()) {
        return nullptr;
    }
    // The pointer is moved out first, then its emptied slot is erased, which keeps the remaining
    // tasks in order.
    std::shared_ptr<LoadTask> task = std::move(_loadList.front());
    _loadList.erase(_loadList.begin());
    return task;
}

// With "store/" in the replace list and "cdn/" as the base, "store/a%2Fb.json?alt=media&x=1"
// becomes "cdn/a/b.json".
std::string CDNLoader::GetUrl(const std::string& originUrl, bool useFallback) {
    if (!_config) {
        // A read that failed in Init is tried again at each call until one succeeds.
        _config = CdnConfig::Load();
        if (!_config) {
            engine::Debug::LogError(
                "--- CDNLoader GetURL-> _config is null. Force return originUrl!");
            return originUrl;
        }
    }
    const std::string& base = useFallback ? _config->fallback : _config->main;
    std::string url = originUrl;
    // List order decides: the first entry found anywhere in the address is cut and later ones are
    // not tried. This runs before "%2F" is decoded, so entries must be written as the raw address
    // has them.
    for (const std::string& prefix : _config->replace) {
        // An empty entry would match every address and cut nothing: it is skipped.
        if (!prefix.empty() && url.find(prefix) != std::string::npos) {
            ReplaceAll(url, prefix, "");
            break;
        }
    }
    // Only a query with "alt=media" right after the "?" is dropped; "?x=1&alt=media" stays.
    if (url.find("?alt=media") != std::string::npos) {
        url = url.substr(0, url.find('?'));
    }
    ReplaceAll(url, "%2F", "/");
    return base + url;
}

// Rebuilds the query from the parameters it keeps, matching the name in any letter case and
// keeping a fragment: "a?x=1&Token=2&y=3#f" gives "a?x=1&y=3#f". When nothing is kept the "?" goes
// too.
std::string CDNLoader::RedactToken(const std::string& url) {
    const size_t query = url.find('?');
    if (query == std::string::npos) {
        return url;
    }
    const size_t fragment = url.find('#', query);
    const std::string tail = fragment == std::string::npos ? "" : url.substr(fragment);
    const std::string params =
        url.substr(query + 1, (fragment == std::string::npos ? url.size() : fragment) - query - 1);
    std::string kept;
    size_t start = 0;
    while (start <= params.size()) {
        size_t end = params.find('&', start);
        if (end == std::string::npos) {
            end = params.size();
        }
        const std::string param = params.substr(start, end - start);
        const std::string name = param.substr(0, param.find('='));
        if (!param.empty() && !EqualsIgnoreCase(name, "token")) {
            kept += (kept.empty() ? "" : "&") + param;
        }
        start = end + 1;
    }
    return url.substr(0, query) + (kept.empty() ? "" : "?" + kept) + tail;
}

void CDNLoader::Update() {
    if (!_isOnLoading && !_loadList.empty()) {
        StartCoroutine(CRLoadTask());
    }
}

engine::Routine CDNLoader::CRLoadTask() {
    _isOnLoading = true;
    std::shared_ptr<LoadTask> task = GetTask();
    if (!task) {
        // Without this, Update would never start another download.
        _isOnLoading = false;
        co_return;
    }
    task->fixedUrl = GetUrl(task->url, task->useFallback);
    auto request = engine::WebRequest::Get(task->fixedUrl);
    // Read after GetUrl, which may just have loaded the configuration.
    request->SetTimeout(_config ? _config->TimeoutSeconds() : CdnConfig::DefaultTimeoutSeconds);
    request->SetMaxBodyBytes(cfg_MaxBodyBytes);
    co_await request->SendWebRequest();

    if (request->result() == engine::WebRequest::Result::Success) {
        switch (task->type) {
            case LoadType::Text:
                if (task->onGetString) {
                    task->onGetString(request->text());
                }
                break;
            case LoadType::Bytes:
                if (task->onGetBytes) {
                    task->onGetBytes(request->text());
                }
                break;
            case LoadType::Texture2D:
                if (task->onGetTexture) {
                    // A body that does not decode still counts as a successful download, so it is
                    // not retried.
                    task->onGetTexture(engine::ImageLoader::Decode(request->text()));
                }
                break;
        }
    } else {
        engine::Debug::LogError(ZorviFramework::StringFormat::Format(
            "Load asset fail, code:{0}  error:{1}  url:{2}   type:{3}",
            std::to_string(request->responseCode()), request->error(), RedactToken(task->fixedUrl),
            LoadTypeName(task->type)));
        // A task that keeps failing makes six requests: failures one and two queue it again, the
        // third resets the count and switches host, and the sixth reaches onFail.
        ++task->retryNum;
        if (task->retryNum < cfg_AttemptsPerHost) {
            AddTask(task);
        } else if (!task->useFallback) {
            task->retryNum = 0;
            task->useFallback = true;
            AddTask(task);
        } else {
            if (task->onFail) {
                task->onFail(request->error());
            }
            // Drops the callbacks, and whatever they captured, even if someone else still holds
            // the task.
            task->Dispose();
        }
    }
    _isOnLoading = false;
}
