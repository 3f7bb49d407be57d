#pragma once
// The level store: keeps a working copy of the level set in local storage and answers which
// level has a given number.
//
// At first launch the shipped level map ("data/mapdata") and its stage files are copied into
// "cache/cfg/" (by the launch on the storage worker, see InitConfig); a downloaded level set
// waiting complete in "cache/savecfg/" is swapped in at launch or at the look-up after a new stage
// was stored. Levels are numbered from 1 across the stages in map order.
//
// How bad level data is handled (nothing in a level file may stop the game):
// - a working map or stage file that is missing, not valid JSON or not of the right shape is
//   treated alike: the working copy is rebuilt from the shipped files (once per look-up);
// - a map whose stage ids are not plain file names, or whose level counts are negative or add
//   up beyond the level numbering, is never used: as a waiting update it is not swapped in,
//   as the working map it is rebuilt from the shipped files, as the shipped map it leaves the
//   store without stages;
// - when no stage can be had even from the shipped files, the crash-report key
//   "LocalConfigMgr" is set to "StageData is Null" and the built-in level is played;
// - a level that cannot be played (LevelData::Validate: no tubes, more than 14 tubes, a tube of
//   no or more than 8 slots, a colour id outside the palette, a step naming a missing tube) is
//   replaced by the first playable level of its stage, or by the built-in level when the stage
//   has none; a log line names the stage and index;
// - a downloaded set is checked whole before it is swapped in (every stage with at least one
//   level, every level playable): one that is not is refused, and the download area emptied.
//
// The swap is two folder renames ("cache/cfg/" aside to "cache/oldcfg/", then "cache/savecfg/"
// to "cache/cfg/"); a launch that finds "cache/oldcfg/" finishes a swap a kill cut short, so
// the working set is always the old one or the new one, whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/routine/Routine.h"
#include "levels/LevelData.h"
#include "levels/MapData.h"
#include "levels/StageData.h"
#include "levels/StageDesc.h"

class LocalConfigMgr : public Singleton<LocalConfigMgr> {
  public:
    LocalConfigMgr() = default;
    ~LocalConfigMgr();
    LocalConfigMgr(const LocalConfigMgr&) = delete;
    LocalConfigMgr& operator=(const LocalConfigMgr&) = delete;

    // Stored-file names and resources of the level set.
    static constexpr const char* ConfigPath = "cache/cfg/";
    static constexpr const char* SavePath = "cache/savecfg/";
    // The working copy set aside while a downloaded set is swapped in (see SwapWaitingSetIn).
    static constexpr const char* RetiredPath = "cache/oldcfg/";
    static constexpr const char* MapFileName = MapData::MapFileName;
    static constexpr const char* ShippedMapResource = "data/mapdata";
    // Crash-report key and value set when no stage can be had at all.
    static constexpr const char* CrashKey = "LocalConfigMgr";
    static constexpr const char* CrashValueNoStage = "StageData is Null";

    // The working copy: persistent data directory + "cache/cfg/".
    std::string configDir;
    // A downloaded set waiting to be taken into use: persistent data directory +
    // "cache/savecfg/".
    std::string saveDir;
    // The working copy being replaced by a swap: persistent data directory + "cache/oldcfg/".
    std::string retiredDir;
    // The working level map.
    MapData mapData;
    // Stage found, stage file read and level returned by the last look-up.
    StageDesc stageDesc;
    StageData stageData;
    LevelData levelData;
    // Levels up to and including stageDesc's stage, from the last look-up.
    int32_t levelCount = 0;
    // A downloaded stage file has been stored since the last look-up.
    bool isUpdated = false;

    // Called once at launch, before the game screen opens. With `copyInBackground` (the
    // launch) a copy of the shipped set is not written now but on the storage worker
    // (StorageTool's batch in the background) once StartCopy is called (the launch calls it
    // after the first frame): until the copy has finished, look-ups read the stages from the
    // shipped texts in memory, and everything here that reads or replaces the working files
    // starts it and waits for it first. The map is still renamed last, so a copy cut short (or
    // never started) is made again at the next launch.
    void InitConfig(bool copyInBackground = false);
    // Hands a copy prepared by InitConfig(true) to the storage worker; nothing when none waits.
    // From then on, a copy made again (a working stage found missing in play) starts at once.
    void StartCopy();
    // The level of number `level` (from 1). Never fails: see the fallbacks above.
    LevelData GetLevel(int level);

    // Swaps a complete waiting set in; true when it did. The set is checked whole first: its
    // map (at least one stage, each counting at least one level, no more than
    // cfg_MaxDownloadedStages) and every level of every stage (StageData::Validate against
    // the palette). A set found wanting is refused with one error line naming the stage and
    // level: the working set stays, "cache/savecfg/" is emptied and the update ends. The
    // swap itself is atomic (SwapWaitingSetIn): a kill at any moment leaves the old or the
    // new set in use after the next launch.
    bool CheckUpdateFilesValiedAndReplace();
    // Reads the working map, rebuilding the working copy when it is missing or unusable.
    void LoadMapData();
    // Rebuilds the whole working copy from the shipped files (in the background after
    // InitConfig(true)).
    void WriteConfig2Local();
    // Waits until a copy written in the background has finished. True when none is left or it
    // wrote every file.
    bool WaitForCopy();
    // Finds the stage of `level` (sets stageDesc and levelCount) and reads its stage file.
    std::optional<StageData> ComputeStageData(int level);
    // Whether `map` and every stage file it lists under the stored-file folder `path` (e.g.
    // "cache/savecfg/") are present and readable.
    bool CheckLocalConfigValied(const std::optional<MapData>& map, const std::string& path);

    // ---- the level-set update (LocalConfigMgrUpdate.cpp) ----------------------------------
    // A downloaded level map listing more stages than this is refused.
    static constexpr size_t cfg_MaxDownloadedStages = 2000;
    // Seconds a stage download may take before it counts as failed; 0 = the CDN loader's six
    // attempts at its time-out, plus a minute of queueing.
    float stageDownloadTimeLimit = 0;

    // How the update fetches a text: `done(true, text)` or `done(false, error)`, later, on the
    // main thread. The default is the CDN loader (WaterAssetLoader::LoadConfig); the launch
    // hands over its own fetch when it starts the store (SetFetch).
    using FetchCallback = std::function<void(bool success, const std::string& text)>;
    using Fetch = std::function<void(const std::string& url, FetchCallback done)>;
    void SetFetch(Fetch fetch) { fetch_ = std::move(fetch); }
    static void FetchFromCdn(const std::string& url, FetchCallback done);

    // Compares the remote descriptor "main_levels_config_v2" with the working map's stamp;
    // when they differ, empties "cache/savecfg/", downloads the announced map into it and
    // starts DoUpdate. Never touches the working copy.
    void CheckIsNeedUpdate();
    // Downloads the stage files of `data` into "cache/savecfg/", one at a time.
    void DoUpdate(MapData data);
    // The outcome of one stage download.
    void OnDownloadSuccessed(const std::string& value, const StageDesc& desc);
    void OnDownloadFailed(const std::string& err);
    // An update has been decided and has not yet tried its last stage.
    bool IsUpdating() const { return m_update != nullptr; }

  private:
    Fetch fetch_ = &LocalConfigMgr::FetchFromCdn;
    void LoadConfig(const std::string& url, FetchCallback callback) const;

    // The update in progress: its level map, the stage being fetched and whether that stage
    // has reported back. A new decision replaces it, so late answers of an old one are
    // dropped.
    // Downloaded files are read and stored on a thread of their own (a frame must not wait
    // for the parser or the disk); the routine waits for each before it goes on.
    struct MapJob {
        std::optional<MapData> map;  // read, checked and stored; else `error` says why not
        std::string error;
    };
    struct UpdateProgress {
        MapData map;
        size_t index = 0;
        bool done = false;
        std::future<MapJob> mapJob;
        std::future<std::string> stageJob;  // the empty text when the stage was stored
    };
    static MapJob ReadAndStoreMap(const std::string& value);
    // The empty text when `value` is a stage file and was stored as `name`; else why not.
    static std::string ReadAndStoreStage(const std::string& value, const std::string& name);
    engine::Routine OnUpdateAllStageConfigs(std::shared_ptr<UpdateProgress> progress);
    engine::Routine AwaitStage(std::shared_ptr<UpdateProgress> progress);
    float StageTimeLimit() const;
    std::shared_ptr<UpdateProgress> m_update;

    // Sets configDir, saveDir and retiredDir from the persistent data directory.
    void SetDirectories();
    // Why a downloaded map cannot be taken into use (beyond MapData::Validate), if it cannot.
    static std::optional<std::string> WaitingMapProblem(const MapData& map);
    // Logs why the waiting set is refused, ends the update and empties "cache/savecfg/".
    void RefuseWaitingSet(const std::string& stamp, const std::string& reason);
    // Entries of the game's palette (colour ids a level may hold are below it).
    static size_t PaletteSize();
    // Makes the checked waiting folder the working folder: flushes it, renames "cache/cfg/"
    // to "cache/oldcfg/" and "cache/savecfg/" to "cache/cfg/", flushes their parent, then
    // removes "cache/oldcfg/" and makes an empty "cache/savecfg/". Throws when a step fails
    // (a failed second rename puts the working folder back).
    void SwapWaitingSetIn();
    // At launch: finishes a swap that a kill cut short ("cache/oldcfg/" still there): without
    // a working folder, the waiting one (checked before the swap began) becomes it; then the
    // set-aside folder is removed.
    void FinishInterruptedSwap();
    // A stored text file; empty when it is missing or cannot be read (logged).
    std::optional<std::string> LoadStored(const std::string& name);
    // Parses and checks a level map; empty (and logged) when it cannot be used.
    std::optional<MapData> ReadMap(const std::string& text, const std::string& what);
    // Walks the map to the stage of `level`: sets stageDesc and levelCount. False when the
    // map has no stages.
    bool FindStage(int level);
    // Reads stageDesc's working stage file into stageData. False (and stageData empty) when
    // it is missing or unreadable.
    bool ReadStage();
    // Entry `index` of stageData when it can be played; otherwise the first playable level
    // of the stage, or the built-in level.
    LevelData PlayableLevel(size_t index);

    // Whether stageData still is what stageDesc's working stage file holds: it was read from
    // that file, the store has written no text since, and the file (kept open) is neither
    // replaced, removed nor changed (one fstat); or it was read from the shipped texts and the
    // background copy still runs.
    bool StageUnchanged();
    // Reads stageDesc's stage from the shipped texts of the running copy into stageData.
    bool ReadShippedStage();
    // Fills m_playable for stageData.
    void MarkPlayable();
    // Drops stageData and the file it was read from; the next look-up reads the stage anew.
    void ForgetStage();

    // The copy of the shipped set being written in the background, and the shipped stage texts
    // (by stage id) the look-ups read meanwhile.
    bool m_copyInBackground = false;
    std::vector<std::pair<std::string, std::string>> m_copyFiles;  // not yet started
    bool m_copyMayStart = false;  // StartCopy has been called: later copies start at once
    std::shared_future<bool> m_copy;
    std::vector<std::pair<std::string, std::string>> m_shippedStages;
    // True while the background copy waits to start or runs; once it has finished, its outcome
    // is taken in and the shipped texts are dropped.
    bool CopyRunning();
    // Hands the prepared copy (if any) to the storage worker.
    void PostCopy();
    // stageData came from the shipped texts of a running copy (no file is kept open then).
    bool m_stageFromCopy = false;

    // The stage file stageData was read from, kept open, and what fstat said of it then.
    struct StageFile {
        std::string stageId;
        int fd = -1;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
        std::uint64_t textSaves = 0;  // StorageTool::TextSaves() before it was read
    };
    StageFile m_stageFile;
    // Per level of stageData: whether it can be played as it is.
    std::vector<bool> m_playable;
};
