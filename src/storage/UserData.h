#pragma once

// The player's progress record, kept in the file "UserData_RELEASE.data".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/nrbf/NrbfDocument.h"
#include "storage/nrbf/NrbfTypes.h"
#include "storage/nrbf/NrbfWriter.h"

class UserData {
  public:
    static constexpr std::string_view TypeName = "UserData";

    // The level the player is on (the next one to play), counted from 1.
    std::int32_t Level = 0;
    // When the record was made, local time as "yyyyMMddTHHmmss".
    std::optional<std::string> UserCreatedTimestamp;
    // The UTC calendar date (at 00:00) of the last day the game was started.
    Tools::Nrbf::DateTime LastGameTime;
    // Distinct UTC calendar days on which the game has been started.
    std::int32_t GapDays = 0;
    // When the rating dialog was last shown (UTC).
    Tools::Nrbf::DateTime LastPopRateGameTime;
    bool HasShowRate = false;
    bool HasFinishRate = false;

    // The record of a new player: level 1, made now.
    static UserData CreateDefault();

    // The members in declaration order, as they are stored.
    std::vector<Tools::Nrbf::Field> ToFields() const;
    // Throws Tools::Nrbf::FormatError when the stored record lacks a member or has the wrong kind.
    static UserData FromRecord(const Tools::Nrbf::Document& doc,
                               const Tools::Nrbf::ClassObject& record);

    friend bool operator==(const UserData&, const UserData&) = default;
};
