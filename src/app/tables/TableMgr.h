#pragma once

// Lists the design tables the game needs, loads them at start-up and turns the "sound" table
// into SoundDesc records for the sound manager. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/tables/SoundDesc.h"
#include "core/AudioType.h"

class TableMgr {
  public:
    // Folder of the table resources, and the name of the sound table.
    static constexpr const char* cfg_ExcelBasePath = "data/";
    static constexpr const char* cfg_SoundName = "sound";

    static TableMgr& GetInstance();

    TableMgr(const TableMgr&) = delete;
    TableMgr& operator=(const TableMgr&) = delete;

    // Loads every table of TableNameList, runs each table's preload step, then calls
    // callBack when given.
    void DoLoadTables(std::function<void()> callBack = nullptr);

    // The sound rows in table order, read once after the table has loaded. A row whose
    // "Type" is not a number is logged and left out.
    const std::vector<SoundDesc>& GetSoundDescList();

    // The first sound row of that type, or an all-empty record. GetSoundDesc remembers its
    // answer per type, an empty answer included.
    SoundDesc GetSoundDesc(AudioType etype);
    SoundDesc GetSoundDescByID(std::int32_t ID);

    const std::vector<std::string>& TableNameList() const { return m_TableNameList; }

    // Forgets the sound rows and the cache (the tables themselves stay registered in
    // Tools::TableReader). The next GetSoundDescList reads the table again.
    void Clear();

  private:
    TableMgr() = default;

    std::vector<std::string> m_TableNameList{cfg_SoundName};
    std::vector<SoundDesc> soundDescList;
    std::map<AudioType, SoundDesc> soundDescDict;
};
