#pragma once

// The player's settings record, kept in the file "LocalSetting_RELEASE.data".

#include <string_view>
#include <vector>

#include "storage/LanguageType.h"
#include "storage/nrbf/NrbfDocument.h"
#include "storage/nrbf/NrbfWriter.h"

class LocalSetting {
  public:
    static constexpr std::string_view TypeName = "LocalSetting";

    bool Sound = false;      // sound effects on
    bool Music = false;      // background music on
    bool Vibration = false;  // vibration on
    LanguageType Language = LanguageType::English;
    bool CheatMode = false;  // the player has unlocked the tester tools

    std::vector<Tools::Nrbf::Field> ToFields() const;
    static LocalSetting FromRecord(const Tools::Nrbf::Document& doc,
                                   const Tools::Nrbf::ClassObject& record);

    friend bool operator==(const LocalSetting&, const LocalSetting&) = default;
};
