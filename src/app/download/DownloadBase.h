#pragma once
// A downloader of one asset kind: two first-in-first-out queues, one for downloads (fetch the
// bytes, write them to a file when asked, report the order's state) and one for loads (fetch
// and hand the caller a ready object). An order goes to the front of its queue with priority,
// else to the back. Each queue is worked off by one routine, one request at a time; the two
// queues run side by side.
//
// An order's ID stays in the download pool from the moment it is queued until its callback
// has run, and a second order of the same ID meanwhile is refused with a warning. A file is
// replaced by writing a temporary file beside it and renaming it over the old one.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "app/download/DownloadDesc.h"
#include "app/download/LoadDesc.h"
#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

class DownloadBase : public engine::Behaviour {
  public:
    // The largest download taken (bytes); a longer one fails while it arrives.
    static constexpr std::size_t cfg_MaxDownloadBytes = 16 * 1024 * 1024;

    // Queues a download, unless an order of the same ID is still queued or running.
    void DownloadAsset(std::shared_ptr<DownloadDesc> data, bool priority);
    void AddDownloadList(std::shared_ptr<DownloadDesc> asset, bool priority);
    void LoadAsset(std::shared_ptr<LoadDesc> desc, bool priority);
    void LoadAsset(const std::string& url, std::function<void(const LoadedAsset&)> action,
                   bool priority);
    // An order of this ID is queued or running.
    bool CheckIsExist(const std::string& key) const;

    bool IsDownloading() const { return m_downloadRunning; }
    bool IsLoading() const { return m_loadRunning; }
    std::size_t DownloadQueueLength() const { return downloadList.size(); }

    virtual std::string TAG() const = 0;

  protected:
    virtual engine::Routine IEDownLoadAsset();
    virtual engine::Routine IELoadAsset();
    // The ready object made from a load's received bytes.
    virtual LoadedAsset MakeLoadedAsset(const std::string& url, const std::string& bytes) = 0;

    std::deque<std::shared_ptr<DownloadDesc>> downloadList;
    std::deque<std::shared_ptr<LoadDesc>> loadList;
    std::map<std::string, std::shared_ptr<DownloadDesc>> downloadPool;
    engine::RoutineHandle downloadFunc;
    engine::RoutineHandle loadFunc;

  private:
    void StartDownloadRoutine();
    void StartLoadRoutine();
    // Writes the order's bytes to its SavePath; false (logged) when they could not be saved.
    bool Save(const DownloadDesc& order, const std::string& bytes);

    bool m_downloadRunning = false;
    bool m_loadRunning = false;
};
