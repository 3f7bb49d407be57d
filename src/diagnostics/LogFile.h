#pragma once
// The log file of one logger for the current run: opened on the first line, named from the
// local time at that moment, flushed after every line and kept open until the process ends.
// Opening and appending happen under one lock, so lines from different threads never
// interleave and the file is opened once.

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ZorviFramework {

class LogFile {
  public:
    // Makes the file name of a run ("2024_03_05_14_07_09.log") from the current local time.
    using NameMaker = std::string (*)();

    explicit LogFile(NameMaker makeName) : makeName_(makeName) {}
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The folder the file goes into (ends with a separator); none until it is set.
    void SetDirectory(std::optional<std::string> directory);
    std::optional<std::string> Directory() const;

    // This run's file name; empty until the file was opened.
    std::string FileName() const;
    // Where the open file is; empty until the file was opened.
    std::string FilePath() const;

    // Appends one line (and the call stack after it when asked). When the file cannot be
    // opened, reports "LogToCache() " with the reason on the engine's log output and drops
    // the line; the next line tries again with a new name. Write errors are swallowed.
    void Append(std::string_view line, bool withStack);

  private:
    // Opens the file; the reason when that failed.
    std::optional<std::string> OpenLocked();

    NameMaker makeName_;
    mutable std::mutex mutex_;
    std::optional<std::string> directory_;
    std::string fileName_;
    std::string filePath_;  // where the open file is (the folder may have changed since)
    std::ofstream writer_;
};

}  // namespace ZorviFramework
