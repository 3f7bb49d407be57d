// The remote side of the level store: deciding on an update and downloading a newer level
// set into "cache/savecfg/", where the store's swap (LocalConfigMgr.cpp) takes it into use
// once it is complete.
#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include "core/StringFormat.h"
#include "diagnostics/Debuger.h"
#include "engine/platform/Debug.h"
#include "levels/MapDesc.h"
#include "levels/StageId.h"
#include "levelstore/CDNLoader.h"
#include "levelstore/CdnConfig.h"
#include "levelstore/LocalConfigMgr.h"
#include "levelstore/WaterAssetLoader.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/FileUtil.h"
#include "storage/StorageTool.h"

namespace {

constexpr const char* kTag = "【LocalConfig】";

}  // namespace

// Both result paths go through one shared copy of `done`, since it is moved in only once but
// either of the two lambdas may need it. An empty `done` is tolerated: the answer is then dropped.
void LocalConfigMgr::FetchFromCdn(const std::string& url, FetchCallback done) {
    auto shared = std::make_shared<FetchCallback>(std::move(done));
    WaterAssetLoader::LoadConfig(
        url,
        [shared](const std::string& text) {
            if (*shared) {
                (*shared)(true, text);
            }
        },
        [shared](const std::string& error) {
            if (*shared) {
                (*shared)(false, error);
            }
        });
}

// The level-set download goes through the fetch the launch handed over (the CDN loader unless
// it handed another).
void LocalConfigMgr::LoadConfig(const std::string& url, FetchCallback callback) const {
    if (fetch_) {
        fetch_(url, std::move(callback));
    }
}

float LocalConfigMgr::StageTimeLimit() const {
    if (stageDownloadTimeLimit > 0) {
        return stageDownloadTimeLimit;
    }
    const std::optional<CdnConfig> config = CdnConfig::Load();
    const int timeout = config ? config->TimeoutSeconds() : CdnConfig::DefaultTimeoutSeconds;
    // Covers both hosts with all their attempts, plus a minute of queueing. With three attempts
    // per host and a time-out of 10 s this gives 2 * 3 * 10 + 60 = 120 s. An unreadable CDN
    // configuration falls back to the default time-out.
    return static_cast<float>(2 * CDNLoader::cfg_AttemptsPerHost * timeout + 60);
}

// Runs on the main thread up to the map request and returns; the rest follows in the fetch
// callback and then in OnUpdateAllStageConfigs. Each early failure resets m_update, so that
// IsUpdating turns false again.
void LocalConfigMgr::CheckIsNeedUpdate() {
    if (saveDir.empty()) {
        SetDirectories();
    }
    const std::string text = ConfigManager::GetRemoteStringValue(ConfigManager::LevelsConfigKey,
                                                                 ConfigManager::LevelsConfigValue);
    std::string error;
    std::optional<MapDesc> desc = MapDesc::Parse(text, &error);
    if (!desc) {
        Debuger::LogError(kTag, "the remote level-set descriptor cannot be read: " + error);
        return;
    }
    // The stamps are compared for difference, not for age: a remote set with an older stamp is
    // fetched as well.
    const bool needUpdate = desc->update_at != mapData.update_at;
    engine::Debug::Log(ZorviFramework::StringFormat::Format(
        "<color=orange> --- local:{0} === remote:{1} -> {2}</color>", mapData.update_at,
        desc->update_at, needUpdate ? "True" : "False"));
    if (!needUpdate) {
        return;
    }

    // A new decision: whatever an earlier update left behind (or still reports) is dropped.
    auto progress = std::make_shared<UpdateProgress>();
    // The pointer itself identifies the update. Callbacks and routines hold their own `progress`
    // and compare it with m_update; since they keep the object alive, a new update can never get
    // the same address and be mistaken for theirs.
    m_update = progress;
    try {
        Tools::FileUtil::CreateDir(saveDir, true);
    } catch (const std::exception& e) {
        Debuger::LogError(kTag, std::string("the download folder cannot be made: ") + e.what());
        m_update.reset();
        return;
    }

    LoadConfig(desc->url, [this, progress](bool success, const std::string& value) {
        if (m_update != progress) {
            return;  // a newer decision has replaced this update
        }
        if (!success) {
            Debuger::LogError(kTag, value);
            m_update.reset();
            return;
        }
        // Reading, checking and storing the map happen off the frame; the routine goes on
        // with the stages once they are done.
        progress->mapJob =
            std::async(std::launch::async, [value] { return ReadAndStoreMap(value); });
        StartCoroutine(OnUpdateAllStageConfigs(progress));
    });
}

// Runs on a thread of its own, so it touches no member and hands errors back as text for the main
// thread to log. The map is put into the job only after it has been stored; no stage is requested
// for a map that failed a check or the save.
LocalConfigMgr::MapJob LocalConfigMgr::ReadAndStoreMap(const std::string& value) {
    MapJob job;
    std::string parseError;
    std::optional<MapData> map = MapData::Parse(value, &parseError);
    if (!map) {
        job.error = "Deserialize MapData Error Object is NUll!!!";
        return job;
    }
    if (auto problem = WaitingMapProblem(*map)) {
        job.error = "the downloaded level map is refused: " + *problem;
        return job;
    }
    const std::string failure =
        StorageTool::SaveFileToLocalInBackground(std::string(SavePath) + MapFileName, value).get();
    if (!failure.empty()) {
        job.error = "the downloaded level map cannot be stored: " + failure;
        return job;
    }
    job.map = std::move(map);
    return job;
}

// Parsing serves only as a check: the result is discarded and the text is stored exactly as it was
// downloaded.
std::string LocalConfigMgr::ReadAndStoreStage(const std::string& value, const std::string& name) {
    std::string error;
    if (!StageData::Parse(value, &error)) {
        return "Deserialize StageData Error Object is NUll!!!";
    }
    const std::string failure = StorageTool::SaveFileToLocalInBackground(name, value).get();
    return failure.empty() ? std::string() : "stage file " + name + " cannot be stored: " + failure;
}

// A progress made here has no mapJob, so the routine skips the wait for the map and begins with
// the first stage.
void LocalConfigMgr::DoUpdate(MapData data) {
    if (!m_update) {
        m_update = std::make_shared<UpdateProgress>();
    }
    m_update->map = std::move(data);
    StartCoroutine(OnUpdateAllStageConfigs(m_update));
}

engine::Routine LocalConfigMgr::AwaitStage(std::shared_ptr<UpdateProgress> progress) {
    // No job exists when the stage failed, timed out, was empty or had a refused id. get() below
    // invalidates the future, so a finished job is not seen again at the next stage.
    if (!progress->stageJob.valid()) {
        co_return;
    }
    // A zero wait only asks for the state; the routine yields a frame between questions instead of
    // blocking the main thread.
    while (progress->stageJob.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        co_await engine::NextFrame{};
    }
    const std::string error = progress->stageJob.get();
    if (!error.empty()) {
        Debuger::LogError(kTag, error);
    } else {
        isUpdated = true;
    }
}

// `progress` is taken by value so that the routine's own copy keeps it alive across every
// suspension, even after m_update has been replaced.
engine::Routine LocalConfigMgr::OnUpdateAllStageConfigs(std::shared_ptr<UpdateProgress> progress) {
    if (progress->mapJob.valid()) {
        while (progress->mapJob.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            co_await engine::NextFrame{};
        }
        MapJob job = progress->mapJob.get();
        if (!job.map) {
            Debuger::LogError(kTag, job.error);
            // Only the update that is still current may be cleared; a newer one must not be ended
            // by this one's failure.
            if (m_update == progress) {
                m_update.reset();
            }
            co_return;
        }
        progress->map = std::move(*job.map);
    }
    const size_t count = progress->map.stages.size();
    const float limit = StageTimeLimit();
    for (size_t i = 0; i < count; ++i) {
        if (m_update != progress) {
            co_return;  // a newer decision has started over
        }
        progress->index = i;
        progress->done = false;
        const StageDesc desc = progress->map.stages[i];
        LoadConfig(desc.url, [this, progress, i, desc](bool success, const std::string& value) {
            // The captured index tells answers apart: if stage 2 was given up and answers while
            // stage 3 is being fetched, index is 3 and i is 2, so the text is not stored.
            if (m_update != progress || progress->index != i || progress->done) {
                return;  // the stage was given up, or the update replaced
            }
            progress->done = true;
            if (success) {
                OnDownloadSuccessed(value, desc);
            } else {
                OnDownloadFailed(value);
            }
        });
        // Time is counted in nominal steps, not read from a clock: with a limit of 1 s the loop
        // takes four steps (0.3, 0.6, 0.9, 1.2) before it gives up.
        float waited = 0;
        while (!progress->done && waited < limit) {
            co_await engine::RealSeconds{0.3f};
            waited += 0.3f;
        }
        if (!progress->done) {
            // Marks the stage as settled, so that an answer arriving after the time limit is
            // ignored by the callback above.
            progress->done = true;
            OnDownloadFailed("stage \"" + desc.stage_id + "\" did not arrive within " +
                             std::to_string(static_cast<int>(limit)) + " s");
        }
        // There is a single stageJob, so the stage must be stored before the next request may fill
        // it again.
        co_await AwaitStage(progress);
    }
    // Reached even when some stages failed, since a failure does not stop the loop. Whether the
    // waiting set is complete is decided at the swap, not here.
    if (m_update == progress) {
        m_update.reset();
    }
}

void LocalConfigMgr::OnDownloadSuccessed(const std::string& value, const StageDesc& desc) {
    if (value.empty()) {
        Debuger::LogError(kTag, "Download Content is Null!!!");
        return;
    }
    // The stage id becomes a file name under "cache/savecfg/": only a plain name will do.
    if (auto problem = StageId::Problem(desc.stage_id)) {
        Debuger::LogError(kTag, "the downloaded stage is refused: " + *problem);
        return;
    }
    const std::string name = std::string(SavePath) + desc.stage_id;
    if (m_update) {
        // Within an update the stage is read and stored off the frame; the routine waits for
        // it and then sets isUpdated.
        m_update->stageJob = std::async(std::launch::async,
                                        [value, name] { return ReadAndStoreStage(value, name); });
        return;
    }
    // Without an update in progress there is no routine to wait for a job, so the stage is read
    // and stored here and the caller waits for the disk.
    const std::string error = ReadAndStoreStage(value, name);
    if (!error.empty()) {
        Debuger::LogError(kTag, error);
        return;
    }
    isUpdated = true;
}

// Only logs: the routine goes on with the next stage, and isUpdated stays as it was.
void LocalConfigMgr::OnDownloadFailed(const std::string& err) {
    Debuger::LogError(kTag, err);
}
