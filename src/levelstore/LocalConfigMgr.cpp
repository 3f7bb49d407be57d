// Index: the background copy of the shipped set (StartCopy, PostCopy, CopyRunning, WaitForCopy);
// the working stage kept in memory (ForgetStage, StageUnchanged); folders and InitConfig; reading
// stored files and the map (LoadStored, ReadMap); taking a complete downloaded set into use
// (CheckUpdateFilesValiedAndReplace, CheckLocalConfigValied); the map and the first copy
// (LoadMapData, WriteConfig2Local); finding and reading a stage (FindStage, ReadStage,
// ReadShippedStage); playable levels and the look-up by number (PlayableLevel, GetLevel). The
// remote side (the update and its downloads) is LocalConfigMgrUpdate.cpp.

#include "levelstore/LocalConfigMgr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "diagnostics/Debuger.h"
#include "engine/resources/Resources.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/AtomicFile.h"
#include "storage/FileUtil.h"
#include "storage/StorageTool.h"

namespace {

constexpr const char* kTag = "【LocalConfig】";

namespace fs = std::filesystem;

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// A folder's path without its trailing separator (a rename names the folder itself).
fs::path FolderPath(const std::string& dir) {
    fs::path path(dir);
    return path.has_filename() ? path : path.parent_path();
}

// Flushes the folder (and, with `files`, every file in it) to the disk. Throws
// std::runtime_error when a flush fails.
void SyncFolder(const fs::path& folder, bool files) {
    auto sync = [](const fs::path& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const std::string cause = std::strerror(errno);
            if (fd >= 0) {
                ::close(fd);
            }
            throw std::runtime_error("cannot flush \"" + path.string() + "\": " + cause);
        }
        ::close(fd);
    };
    if (files) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                sync(entry.path(), O_RDONLY);
            }
        }
    }
    sync(folder, O_RDONLY | O_DIRECTORY);
}

// A downloaded set's stamp as a log line may show it: up to 32 characters, each other than a
// printable ASCII one shown as "?".
std::string ShownStamp(std::string_view stamp) {
    std::string shown(stamp.substr(0, 32));
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return stamp.size() > 32 ? shown + "..." : shown;
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

LocalConfigMgr::~LocalConfigMgr() {
    ForgetStage();
}

void LocalConfigMgr::StartCopy() {
    m_copyMayStart = true;  // a copy prepared from now on (a repair) starts at once
    PostCopy();
}

void LocalConfigMgr::PostCopy() {
    if (!m_copyFiles.empty()) {
        m_copy = StorageTool::SaveFilesToLocalInBackground(std::move(m_copyFiles));
        m_copyFiles.clear();
    }
}

bool LocalConfigMgr::CopyRunning() {
    if (!m_copyFiles.empty()) {
        return true;
    }
    if (!m_copy.valid()) {
        return false;
    }
    if (m_copy.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return true;
    }
    WaitForCopy();
    return false;
}

bool LocalConfigMgr::WaitForCopy() {
    // A copy that waits for StartCopy is written now; later copies still wait for it.
    PostCopy();
    if (!m_copy.valid()) {
        return true;
    }
    const bool written = m_copy.get();
    m_copy = {};
    m_shippedStages.clear();
    m_shippedStages.shrink_to_fit();
    if (!written) {
        Debuger::LogError(kTag,
                          "the copy of the shipped level set was not written in full; the "
                          "next look-up or launch copies it again");
    }
    return written;
}

void LocalConfigMgr::ForgetStage() {
    if (m_stageFile.fd >= 0) {
        ::close(m_stageFile.fd);
    }
    m_stageFile = StageFile{};
    m_stageFromCopy = false;
    m_playable.clear();
}

bool LocalConfigMgr::StageUnchanged() {
    if (m_stageFromCopy) {
        return m_stageFile.stageId == stageDesc.stage_id && CopyRunning();
    }
    const StageFile& f = m_stageFile;
    if (f.fd < 0 || f.stageId != stageDesc.stage_id || f.textSaves != StorageTool::TextSaves()) {
        return false;
    }
    struct stat st {};
    return ::fstat(f.fd, &st) == 0 && st.st_nlink > 0 &&
           static_cast<std::uint64_t>(st.st_dev) == f.device &&
           static_cast<std::uint64_t>(st.st_ino) == f.inode && st.st_size == f.size &&
           Nanoseconds(st.st_mtim) == f.modifiedNs && Nanoseconds(st.st_ctim) == f.changedNs;
}

void LocalConfigMgr::SetDirectories() {
    const std::filesystem::path base = StorageTool::cfg_BasePath();
    saveDir = (base / SavePath).string();
    configDir = (base / ConfigPath).string();
    retiredDir = (base / RetiredPath).string();
}

void LocalConfigMgr::InitConfig(bool copyInBackground) {
    m_copyInBackground = copyInBackground;
    SetDirectories();
    // Our level folders are folders of the data folder: a link put in their place would make
    // the game empty and fill whatever it points to.
    const std::string base = StorageTool::cfg_BasePath();
    Tools::FileUtil::RemoveLinksBelow(base, saveDir);
    Tools::FileUtil::RemoveLinksBelow(base, configDir);
    Tools::FileUtil::RemoveLinksBelow(base, retiredDir);
    FinishInterruptedSwap();
    try {
        CheckUpdateFilesValiedAndReplace();
    } catch (const std::exception& e) {
        Debuger::LogError(kTag,
                          std::string("taking the waiting level set into use failed: ") + e.what());
    }
    if (DirectoryExists(configDir)) {
        LoadMapData();
    } else {
        WriteConfig2Local();
    }
}

std::optional<std::string> LocalConfigMgr::LoadStored(const std::string& name) {
    try {
        std::string text;
        if (StorageTool::LoadFileFromLocal(name, text)) {
            return text;
        }
    } catch (const std::exception& e) {
        Debuger::LogError(kTag, "stored file \"" + name + "\" cannot be read: " + e.what());
    }
    return std::nullopt;
}

std::optional<MapData> LocalConfigMgr::ReadMap(const std::string& text, const std::string& what) {
    std::string error;
    std::optional<MapData> map = MapData::Parse(text, &error);
    if (!map) {
        Debuger::LogError(kTag, what + " is not a level map: " + error);
        return std::nullopt;
    }
    if (auto problem = map->Validate()) {
        Debuger::LogError(kTag, what + " is refused: " + *problem);
        return std::nullopt;
    }
    return map;
}

bool LocalConfigMgr::CheckUpdateFilesValiedAndReplace() {
    if (saveDir.empty()) {
        SetDirectories();
    }
    if (!DirectoryExists(saveDir)) {
        return false;
    }
    // The working folder is replaced below: a copy still being written into it lands first.
    WaitForCopy();
    const std::string mapName = std::string(SavePath) + MapFileName;
    if (!StorageTool::FileExtsts(mapName)) {
        return false;
    }
    std::optional<std::string> text = LoadStored(mapName);
    if (!text) {
        RefuseWaitingSet("", "its level map cannot be read");
        return false;
    }
    std::string error;
    std::optional<MapData> map = MapData::Parse(*text, &error);
    if (!map) {
        RefuseWaitingSet("", "its level map is not a level map: " + error);
        return false;
    }
    if (auto problem = WaitingMapProblem(*map)) {
        RefuseWaitingSet(map->update_at, *problem);
        return false;
    }
    // A write cut short (the game killed while a file of the set was being stored) leaves its
    // temporary file beside the set; the set's own files are whole or missing.
    AtomicFile::RemoveLeftovers(StorageTool::FilePath(mapName));
    for (const StageDesc& stage : map->stages) {
        AtomicFile::RemoveLeftovers(StorageTool::FilePath(SavePath + stage.stage_id));
    }
    // Still downloading while a stage file is missing; checked whole once all are there.
    for (const StageDesc& stage : map->stages) {
        if (!StorageTool::FileExtsts(SavePath + stage.stage_id)) {
            Debuger::Log(kTag,
                         "stage \"" + stage.stage_id + "\" is not in \"" + SavePath + "\" yet");
            return false;
        }
    }
    const size_t palette = PaletteSize();
    for (const StageDesc& stage : map->stages) {
        std::optional<std::string> stageText = LoadStored(SavePath + stage.stage_id);
        if (!stageText) {
            RefuseWaitingSet(map->update_at,
                             "stage \"" + stage.stage_id + "\": its file cannot be read");
            return false;
        }
        std::optional<StageData> data = StageData::Parse(*stageText, &error);
        if (!data) {
            RefuseWaitingSet(map->update_at,
                             "stage \"" + stage.stage_id + "\" is not a stage file: " + error);
            return false;
        }
        if (auto problem = data->Validate(palette)) {
            RefuseWaitingSet(map->update_at, "stage \"" + stage.stage_id + "\" " + *problem);
            return false;
        }
    }
    ForgetStage();
    SwapWaitingSetIn();
    Debuger::Log(kTag, "the downloaded level set " + ShownStamp(map->update_at) + " is now in use");
    return true;
}

std::optional<std::string> LocalConfigMgr::WaitingMapProblem(const MapData& map) {
    if (auto problem = map.Validate()) {
        return *problem;
    }
    if (map.stages.empty()) {
        return "the level map lists no stages";
    }
    if (map.stages.size() > cfg_MaxDownloadedStages) {
        return "the level map lists " + std::to_string(map.stages.size()) + " stages, more than " +
               std::to_string(cfg_MaxDownloadedStages);
    }
    for (size_t i = 0; i < map.stages.size(); ++i) {
        if (map.stages[i].level_count < 1) {
            return "stage \"" + map.stages[i].stage_id + "\" counts " +
                   std::to_string(map.stages[i].level_count) + " levels";
        }
    }
    return std::nullopt;
}

void LocalConfigMgr::RefuseWaitingSet(const std::string& stamp, const std::string& reason) {
    Debuger::LogError(
        kTag, "the downloaded level set" + (stamp.empty() ? "" : " " + ShownStamp(stamp)) +
                  " is refused: " + reason + "; the working set stays and the download is cleared");
    m_update.reset();  // nothing more of it is fetched
    try {
        Tools::FileUtil::CreateDir(saveDir, true);
    } catch (const std::exception& e) {
        Debuger::LogError(kTag, std::string("the download folder cannot be cleared: ") + e.what());
    }
}

size_t LocalConfigMgr::PaletteSize() {
    return ConfigManager::ColorData().colorList.size();
}

// The swap: the checked set in "cache/savecfg/" becomes "cache/cfg/" by two folder renames,
// "cache/cfg/" -> "cache/oldcfg/" and "cache/savecfg/" -> "cache/cfg/". "cache/oldcfg/"
// standing is the journal of a swap under way: the waiting set had been checked whole before
// the first rename, so a launch that finds it finishes the swap (FinishInterruptedSwap).
void LocalConfigMgr::SwapWaitingSetIn() {
    const fs::path working = FolderPath(configDir), waiting = FolderPath(saveDir),
                   retired = FolderPath(retiredDir);
    SyncFolder(waiting, true);
    Tools::FileUtil::DeleteDir(retired.string());  // a swap before left it (not expected)
    if (DirectoryExists(working.string())) {
        fs::rename(working, retired);
    }
    try {
        fs::rename(waiting, working);
    } catch (const fs::filesystem_error&) {
        std::error_code ec;
        fs::rename(retired, working, ec);  // back as it was
        throw;
    }
    // The new set is in use from here on: what follows only tidies up (a launch does it again).
    try {
        SyncFolder(working.parent_path(), false);
        Tools::FileUtil::DeleteDir(retired.string());
        Tools::FileUtil::CreateDir(saveDir, false);
    } catch (const std::exception& e) {
        Debuger::LogError(kTag, std::string("the old level set is not yet removed: ") + e.what());
    }
}

void LocalConfigMgr::FinishInterruptedSwap() {
    if (!DirectoryExists(retiredDir)) {
        return;
    }
    const fs::path working = FolderPath(configDir), waiting = FolderPath(saveDir),
                   retired = FolderPath(retiredDir);
    try {
        if (!DirectoryExists(configDir)) {
            // Cut short between the two renames: the waiting set had been checked whole.
            const bool forward = DirectoryExists(saveDir);
            fs::rename(forward ? waiting : retired, working);
            SyncFolder(working.parent_path(), false);
            Debuger::Log(kTag, forward ? "a level-set swap cut short is finished: the downloaded "
                                         "set is in use"
                                       : "a level-set swap cut short is undone");
        }
        Tools::FileUtil::DeleteDir(retired.string());
    } catch (const std::exception& e) {
        Debuger::LogError(
            kTag, std::string("a level-set swap cut short cannot be finished: ") + e.what());
    }
}

bool LocalConfigMgr::CheckLocalConfigValied(const std::optional<MapData>& map,
                                            const std::string& path) {
    if (!map) {
        return false;
    }
    if (path == ConfigPath) {
        WaitForCopy();  // the working files are read below: a copy not yet written lands first
    }
    if (auto problem = map->Validate()) {
        Debuger::LogError(kTag, "the level map in \"" + path + "\" is refused: " + *problem);
        return false;
    }
    for (const StageDesc& stage : map->stages) {
        std::optional<std::string> text = LoadStored(path + stage.stage_id);
        if (!text) {
            Debuger::Log(kTag, "stage \"" + stage.stage_id + "\" is not in \"" + path + "\" yet");
            return false;
        }
        std::string error;
        if (!StageData::Parse(*text, &error)) {
            Debuger::LogError(kTag, "stage \"" + stage.stage_id + "\" in \"" + path +
                                        "\" is not a stage file: " + error);
            return false;
        }
    }
    return true;
}

void LocalConfigMgr::LoadMapData() {
    if (configDir.empty()) {
        SetDirectories();
    }
    WaitForCopy();
    const std::string mapName = std::string(ConfigPath) + MapFileName;
    std::optional<std::string> text = LoadStored(mapName);
    if (!text) {
        WriteConfig2Local();
        return;
    }
    std::optional<MapData> map = ReadMap(*text, "the working level map");
    if (!map) {
        WriteConfig2Local();
        return;
    }
    mapData = std::move(*map);
}

void LocalConfigMgr::WriteConfig2Local() {
    if (configDir.empty()) {
        SetDirectories();
    }
    WaitForCopy();
    mapData = MapData{};
    ForgetStage();
    try {
        Tools::FileUtil::CreateDir(configDir, true);
    } catch (const std::exception& e) {
        Debuger::LogError(kTag,
                          "the working level folder cannot be made: " + std::string(e.what()));
    }

    std::optional<std::string> text = engine::Resources::LoadText(ShippedMapResource);
    if (!text) {
        Debuger::LogError(
            kTag, std::string("the shipped level map \"") + ShippedMapResource + "\" is missing");
        return;
    }
    std::optional<MapData> map = ReadMap(*text, "the shipped level map");
    if (!map) {
        return;
    }
    mapData = std::move(*map);

    // All files go to the disk together (one flush for the whole copy), the map last: a copy
    // cut short leaves no working map, and the next launch copies again.
    std::vector<std::pair<std::string, std::string>> files;
    files.reserve(mapData.stages.size() + 1);
    for (const StageDesc& stage : mapData.stages) {
        std::optional<std::string> stageText = engine::Resources::LoadText(stage.url);
        if (!stageText) {
            Debuger::LogError(kTag, "the shipped stage \"" + stage.stage_id + "\" (\"" + stage.url +
                                        "\") is missing");
            continue;
        }
        files.emplace_back(std::string(ConfigPath) + stage.stage_id, std::move(*stageText));
    }
    files.emplace_back(std::string(ConfigPath) + MapFileName, std::move(*text));
    if (!m_copyInBackground) {
        StorageTool::SaveFilesToLocal(files);
        return;
    }
    // The look-ups read the stages from these texts until the copy is on the disk.
    m_shippedStages.reserve(files.size() - 1);
    for (size_t i = 0; i + 1 < files.size(); ++i) {
        m_shippedStages.emplace_back(files[i].first.substr(std::string_view(ConfigPath).size()),
                                     files[i].second);
    }
    m_copyFiles = std::move(files);
    if (m_copyMayStart) {
        StartCopy();
    }
}

bool LocalConfigMgr::FindStage(int level) {
    levelCount = 0;
    if (mapData.stages.empty()) {
        return false;
    }
    int64_t count = 0;
    size_t found = mapData.stages.size() - 1;
    for (size_t i = 0; i < mapData.stages.size(); ++i) {
        count += mapData.stages[i].level_count;
        if (count >= level) {
            found = i;
            break;
        }
    }
    stageDesc = mapData.stages[found];
    levelCount = static_cast<int32_t>(count);
    return true;
}

bool LocalConfigMgr::ReadStage() {
    if (StageUnchanged()) {
        return true;
    }
    ForgetStage();
    stageData = StageData{};
    if (CopyRunning()) {
        return ReadShippedStage();
    }
    const std::string name = std::string(ConfigPath) + stageDesc.stage_id;
    StageFile file;
    file.stageId = stageDesc.stage_id;
    file.textSaves = StorageTool::TextSaves();
    // Opened before it is read: a file replaced in between leaves this one unlinked, which the
    // next look-up sees.
    file.fd = ::open(StorageTool::FilePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file.fd >= 0 && ::fstat(file.fd, &st) == 0) {
        file.device = static_cast<std::uint64_t>(st.st_dev);
        file.inode = static_cast<std::uint64_t>(st.st_ino);
        file.size = st.st_size;
        file.modifiedNs = Nanoseconds(st.st_mtim);
        file.changedNs = Nanoseconds(st.st_ctim);
    } else if (file.fd >= 0) {
        ::close(file.fd);
        file.fd = -1;
    }
    std::optional<std::string> text = LoadStored(name);
    std::optional<StageData> stage;
    if (text) {
        std::string error;
        stage = StageData::Parse(*text, &error);
        if (!stage) {
            Debuger::LogError(kTag, "the working stage \"" + stageDesc.stage_id +
                                        "\" is not a stage file: " + error);
        }
    }
    if (!stage) {
        if (file.fd >= 0) {
            ::close(file.fd);
        }
        return false;
    }
    stageData = std::move(*stage);
    m_stageFile = std::move(file);
    MarkPlayable();
    return true;
}

bool LocalConfigMgr::ReadShippedStage() {
    const auto shipped =
        std::find_if(m_shippedStages.begin(), m_shippedStages.end(),
                     [&](const auto& stage) { return stage.first == stageDesc.stage_id; });
    if (shipped == m_shippedStages.end()) {
        return false;
    }
    std::string error;
    std::optional<StageData> stage = StageData::Parse(shipped->second, &error);
    if (!stage) {
        Debuger::LogError(
            kTag, "the shipped stage \"" + stageDesc.stage_id + "\" is not a stage file: " + error);
        return false;
    }
    stageData = std::move(*stage);
    m_stageFile.stageId = stageDesc.stage_id;
    m_stageFromCopy = true;
    MarkPlayable();
    return true;
}

void LocalConfigMgr::MarkPlayable() {
    const size_t palette = PaletteSize();
    m_playable.reserve(stageData.levels.size());
    for (const LevelData& level : stageData.levels) {
        m_playable.push_back(!level.Validate(palette));
    }
}

std::optional<StageData> LocalConfigMgr::ComputeStageData(int level) {
    if (!FindStage(level) || !ReadStage()) {
        return std::nullopt;
    }
    return stageData;
}

LevelData LocalConfigMgr::PlayableLevel(size_t index) {
    const LevelData& wanted = stageData.levels[index];
    const size_t palette = PaletteSize();
    std::optional<std::string> problem = wanted.Validate(palette);
    if (!problem) {
        return wanted;
    }
    for (size_t i = 0; i < stageData.levels.size(); ++i) {
        if (i != index && !stageData.levels[i].Validate(palette)) {
            Debuger::LogError(kTag, "stage \"" + stageDesc.stage_id + "\" level index " +
                                        std::to_string(index) + " cannot be played (" + *problem +
                                        "); playing its level index " + std::to_string(i));
            return stageData.levels[i];
        }
    }
    Debuger::LogError(kTag,
                      "stage \"" + stageDesc.stage_id + "\" level index " + std::to_string(index) +
                          " cannot be played (" + *problem +
                          ") and the stage has no playable level; playing the built-in level");
    return LevelData::BuiltIn();
}

LevelData LocalConfigMgr::GetLevel(int level) {
    if (isUpdated) {
        try {
            if (CheckUpdateFilesValiedAndReplace()) {
                LoadMapData();
            }
        } catch (const std::exception& e) {
            Debuger::LogError(
                kTag, std::string("taking the waiting level set into use failed: ") + e.what());
        }
        isUpdated = false;
    }

    if (!FindStage(level) || !ReadStage()) {
        WriteConfig2Local();
        if (!FindStage(level) || !ReadStage()) {
            ZorviFramework::Analytics::SetCrashlyticsCustomKey(CrashKey, CrashValueNoStage);
            Debuger::LogError(kTag, "no stage holds level " + std::to_string(level) +
                                        ", not even in the shipped files; playing the built-in "
                                        "level");
            ForgetStage();
            stageData = StageData{};
            levelData = LevelData::BuiltIn();
            return levelData;
        }
    }

    if (stageData.levels.empty()) {
        Debuger::LogError(
            kTag, "stage \"" + stageDesc.stage_id + "\" has no levels; playing the built-in level");
        levelData = LevelData::BuiltIn();
        return levelData;
    }

    const int64_t index = int64_t{level} + stageDesc.level_count - levelCount - 1;
    size_t entry = 0;
    if (index >= 0 && index < static_cast<int64_t>(stageData.levels.size())) {
        entry = static_cast<size_t>(index);
    } else if (index >= 0 && index < stageDesc.level_count) {
        // The map promises more levels than the stage file holds.
        Debuger::LogError(kTag, "stage \"" + stageDesc.stage_id + "\" counts " +
                                    std::to_string(stageDesc.level_count) +
                                    " levels but its file holds " +
                                    std::to_string(stageData.levels.size()) + "; level " +
                                    std::to_string(level) + " plays its first level");
    }
    if (entry < m_playable.size() && m_playable[entry]) {
        levelData = stageData.levels[entry];  // assigned into levelData's own storage
    } else {
        levelData = PlayableLevel(entry);
    }
    return levelData;
}
