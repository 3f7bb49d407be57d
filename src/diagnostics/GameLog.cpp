/*
 * Holds the log file and clock text outside the logger template, so both builds of it share them.
 */
#include "diagnostics/GameLog.h"

#include <algorithm>

#include "core/DateTimeFormat.h"

namespace ZorviFramework::log_detail {

namespace {

// "2024-03-05-14-07-09" -> "2024_03_05_14_07_09.log"
std::string MakeGameLogFileName() {
    std::string name = DateTimeFormat::Format(DateTimeFormat::LocalNow(), "yyyy-MM-dd-HH-mm-ss");
    std::replace(name.begin(), name.end(), '-', '_');
    return name + ".log";
}

}  // namespace

// Constructing the LogFile opens nothing; the name is made when the first line is appended.
LogFile& GameLogFile() {
    static LogFile file(&MakeGameLogFileName);
    return file;
}

std::string GameLogTime() {
    return DateTimeFormat::Format(DateTimeFormat::LocalNow(), "yyyy-MM-dd-HH-mm-ss");
}

}  // namespace ZorviFramework::log_detail
