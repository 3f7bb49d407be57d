/*
 * Loads the listed tables through Tools::TableReader and turns the sound rows into records kept
 * here. soundDescList is filled from the registered table on first need, and the lookups by type
 * or ID search that list, so DoLoadTables has to come first.
 */
#include "app/tables/TableMgr.h"

#include "app/tables/TableReader.h"
#include "diagnostics/Debuger.h"

TableMgr& TableMgr::GetInstance() {
    static TableMgr instance;
    return instance;
}

void TableMgr::DoLoadTables(std::function<void()> callBack) {
    for (const std::string& name : m_TableNameList) {
        // A table that cannot be loaded is only logged by the reader; the loop goes on and
        // callBack still runs.
        Tools::TableReader::LoadResouceTable(std::string(cfg_ExcelBasePath) + name, name, nullptr,
                                             false);
        if (name == cfg_SoundName) {
            GetSoundDescList();
        }
    }
    if (callBack) {
        callBack();
    }
}

const std::vector<SoundDesc>& TableMgr::GetSoundDescList() {
    // An empty list means not read yet, so a call before the table has loaded does not fix the
    // answer: the next one tries again.
    if (!soundDescList.empty()) {
        return soundDescList;
    }
    using Tools::TableReader;
    const int rows = TableReader::GetTableTotleRowNum(cfg_SoundName);
    for (int position = 0; position < rows; ++position) {
        SoundDesc desc;
        try {
            desc.EType = TableReader::GetIntFromTable(cfg_SoundName, position, "Type");
        } catch (const Tools::TableFormatError& error) {
            // A broken row must not stop the launch; the others still load.
            Debuger::LogError("【TableMgr】", std::string("sound 表第 ") +
                                                  std::to_string(position) +
                                                  " 行的 Type 不是数字: " + error.what());
            continue;
        }
        desc.Name = TableReader::GetStringFromTable(cfg_SoundName, position, "Name");
        desc.AssetPath = TableReader::GetStringFromTable(cfg_SoundName, position, "AssetPath");
        desc.Desc = TableReader::GetStringFromTable(cfg_SoundName, position, "Desc");
        soundDescList.push_back(std::move(desc));
    }
    return soundDescList;
}

SoundDesc TableMgr::GetSoundDesc(AudioType etype) {
    if (const auto it = soundDescDict.find(etype); it != soundDescDict.end()) {
        return it->second;
    }
    SoundDesc found = GetSoundDescByID(static_cast<std::int32_t>(etype));
    // Ask only once the table has loaded: an empty answer is cached as well and hides the row
    // until Clear.
    soundDescDict.emplace(etype, found);
    return found;
}

SoundDesc TableMgr::GetSoundDescByID(std::int32_t ID) {
    for (const SoundDesc& desc : GetSoundDescList()) {
        if (desc.EType == ID) {
            return desc;
        }
    }
    return {};
}

void TableMgr::Clear() {
    soundDescList.clear();
    soundDescDict.clear();
}
