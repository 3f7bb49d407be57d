/*
 * Works off two queues of orders, one for downloads and one for loads, each with a coroutine that
 * handles one order at a time and waits for the end of the frame between orders. Queueing an order
 * starts the coroutine when none is running, and the coroutine ends itself once its queue is
 * empty. The two running flags join these halves: a coroutine has to clear its flag before it
 * returns, or later orders would wait in the queue with nothing to fetch them.
 */
#include "app/download/DownloadBase.h"

#include <exception>
#include <utility>

#include "core/StringFormat.h"
#include "diagnostics/Debuger.h"
#include "engine/platform/WebRequest.h"
#include "levelstore/CDNLoader.h"
#include "storage/AtomicFile.h"

namespace {

// Addresses in log lines keep everything but their download token.
std::string Shown(const std::string& url) {
    return CDNLoader::RedactToken(url);
}

}  // namespace

void DownloadBase::DownloadAsset(std::shared_ptr<DownloadDesc> data, bool priority) {
    if (!data) {
        return;
    }
    // The ID alone decides, whatever the address. A refused order keeps its State, and its
    // Callback is not added to the order already waiting.
    if (auto it = downloadPool.find(data->ID); it != downloadPool.end()) {
        Debuger::LogWarning(
            TAG(), ZorviFramework::StringFormat::Format("ID:{0}处于下载队列,当前状态:{1}", data->ID,
                                                        AssetDownloadStateName(it->second->State)));
        return;
    }
    // A failed order may be passed in again: State starts over but DownloadCount is kept, so two
    // failed attempts of one object leave it at 2.
    data->State = AssetDownloadState::Readyed;
    downloadPool[data->ID] = data;
    AddDownloadList(std::move(data), priority);
}

void DownloadBase::AddDownloadList(std::shared_ptr<DownloadDesc> asset, bool priority) {
    const std::string id = asset->ID;
    const std::string url = asset->URL;
    // Priority does not interrupt the order in progress, which has already left the queue. With B
    // and C waiting, priority orders D and then E give E, D, B, C.
    if (priority) {
        downloadList.push_front(std::move(asset));
    } else {
        downloadList.push_back(std::move(asset));
    }
    Debuger::LogWarning(TAG(), ZorviFramework::StringFormat::Format(
                                   "添加【{0}】下载队列:{1},地址:{2},当前列表下载数量:{3}",
                                   priority ? "优先" : "普通", id, Shown(url),
                                   static_cast<long long>(downloadList.size())));
    if (!m_downloadRunning) {
        Debuger::LogWarning(TAG(), "开始下载");
        StartDownloadRoutine();
    }
}

void DownloadBase::LoadAsset(std::shared_ptr<LoadDesc> desc, bool priority) {
    if (!desc) {
        return;
    }
    if (priority) {
        loadList.push_front(std::move(desc));
    } else {
        loadList.push_back(std::move(desc));
    }
    if (!m_loadRunning) {
        Debuger::LogWarning(TAG(), "开始加载");
        StartLoadRoutine();
    }
}

void DownloadBase::LoadAsset(const std::string& url, std::function<void(const LoadedAsset&)> action,
                             bool priority) {
    LoadAsset(std::make_shared<LoadDesc>(LoadDesc{url, std::move(action)}), priority);
}

// Looks only in the pool, so load orders and orders passed straight to AddDownloadList are not
// found.
bool DownloadBase::CheckIsExist(const std::string& key) const {
    return downloadPool.contains(key);
}

void DownloadBase::StartDownloadRoutine() {
    // Set before the start in case the routine runs at once and even finishes, clearing the flag
    // itself; the handle is then kept only if the flag is still true.
    m_downloadRunning = true;
    engine::RoutineHandle handle = StartCoroutine(IEDownLoadAsset());
    if (!handle) {
        m_downloadRunning = false;  // the object is inactive: the queue waits
    }
    downloadFunc = m_downloadRunning ? handle : engine::RoutineHandle{};
}

void DownloadBase::StartLoadRoutine() {
    m_loadRunning = true;
    engine::RoutineHandle handle = StartCoroutine(IELoadAsset());
    if (!handle) {
        m_loadRunning = false;
    }
    loadFunc = m_loadRunning ? handle : engine::RoutineHandle{};
}

// A standard exception from the write becomes a logged false, which IEDownLoadAsset turns into
// Fail, so the queue goes on with the next order.
bool DownloadBase::Save(const DownloadDesc& order, const std::string& bytes) {
    Debuger::Log(TAG(), "下载完成:" + order.ID + ",开始写入本地文件:" + order.SavePath);
    try {
        AtomicFile::Replace(order.SavePath, bytes);
    } catch (const std::exception& e) {
        Debuger::LogError(TAG(), std::string("写入本地异常:") + e.what());
        return false;
    }
    Debuger::Log(TAG(), order.ID + " 保存到本地:" + order.SavePath);
    return true;
}

engine::Routine DownloadBase::IEDownLoadAsset() {
    for (;;) {
        if (downloadList.empty()) {
            downloadFunc = {};
            m_downloadRunning = false;
            Debuger::Log(TAG(), "所有资源下载完成,停止协程");
            co_return;
        }
        std::shared_ptr<DownloadDesc> order = std::move(downloadList.front());
        downloadList.pop_front();
        order->State = AssetDownloadState::Downloading;
        {
            auto request = engine::WebRequest::Get(order->URL);
            request->SetMaxBodyBytes(cfg_MaxDownloadBytes);
            co_await request->SendWebRequest();
            if (request->result() != engine::WebRequest::Result::Success) {
                Debuger::LogError(TAG(), "下载资源网络错误:" + Shown(order->URL) +
                                             ",错误原因:" + request->error());
                order->State = AssetDownloadState::Fail;
                ++order->DownloadCount;
            } else if (order->IsSave2Local) {
                if (Save(*order, request->text())) {
                    order->State = AssetDownloadState::Success;
                } else {
                    order->State = AssetDownloadState::Fail;
                    ++order->DownloadCount;
                }
            } else {
                // Fetched and not asked to be kept: done all the same.
                order->State = AssetDownloadState::Success;
            }
        }
        // Leaves the pool before the callback, which can therefore queue the same ID again for
        // this loop to pick up. Comparing the pointers protects another order's entry under that
        // ID, since AddDownloadList does not check the pool.
        if (auto it = downloadPool.find(order->ID);
            it != downloadPool.end() && it->second == order) {
            downloadPool.erase(it);
        }
        if (order->Callback) {
            order->Callback(*order);
        }
        co_await engine::EndOfFrame{};
    }
}

// Loads have no pool and no State: an address queued twice is fetched twice, and a failed fetch is
// logged without calling Action.
engine::Routine DownloadBase::IELoadAsset() {
    for (;;) {
        if (loadList.empty()) {
            loadFunc = {};
            m_loadRunning = false;
            co_return;
        }
        std::shared_ptr<LoadDesc> order = std::move(loadList.front());
        loadList.pop_front();
        {
            auto request = engine::WebRequest::Get(order->URL);
            request->SetMaxBodyBytes(cfg_MaxDownloadBytes);
            co_await request->SendWebRequest();
            if (request->result() != engine::WebRequest::Result::Success) {
                Debuger::LogError(TAG(), "下载资源网络错误:" + Shown(order->URL) +
                                             ",错误原因:" + request->error());
            } else if (order->Action) {
                order->Action(MakeLoadedAsset(order->URL, request->text()));
            }
        }
        co_await engine::EndOfFrame{};
    }
}
