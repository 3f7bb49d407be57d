#include "diagnostics/LogFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "diagnostics/LogOutput.h"

namespace ZorviFramework {

void LogFile::SetDirectory(std::optional<std::string> directory) {
    std::lock_guard lock(mutex_);
    directory_ = std::move(directory);
}

std::optional<std::string> LogFile::Directory() const {
    std::lock_guard lock(mutex_);
    return directory_;
}

std::string LogFile::FileName() const {
    std::lock_guard lock(mutex_);
    return writer_.is_open() ? fileName_ : std::string();
}

std::string LogFile::FilePath() const {
    std::lock_guard lock(mutex_);
    return writer_.is_open() ? filePath_ : std::string();
}

std::optional<std::string> LogFile::OpenLocked() {
    std::string reason;
    if (!directory_ || directory_->empty()) {
        reason = "the log folder is not set yet";
    } else {
        const std::string name = makeName_();
        const std::string path = *directory_ + name;
        std::error_code ec;
        std::filesystem::create_directories(*directory_, ec);
        if (ec) {
            reason = "cannot create " + *directory_ + ": " + ec.message();
        } else {
            writer_.open(path, std::ios::out | std::ios::app);
            if (writer_.is_open()) {
                fileName_ = name;
                filePath_ = path;
                return std::nullopt;
            }
            reason = "cannot open " + path + ": " + std::strerror(errno);
        }
    }
    writer_ = std::ofstream();
    fileName_.clear();
    filePath_.clear();
    return reason;
}

void LogFile::Append(std::string_view line, bool withStack) {
    // The stack is taken before the lock so a slow symbol lookup never holds other threads.
    const std::string stack = withStack ? LogOutput::CallStack() : std::string();
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        if (!writer_.is_open()) {
            failure = OpenLocked();
        }
        if (!failure) {
            writer_ << line << '\n';
            if (withStack) {
                writer_ << stack;
            }
            writer_.flush();
            // A failed write is dropped; clear the state so the next line is tried again.
            writer_.clear();
            return;
        }
    }
    // Reported outside the lock: the engine's log output has listeners of its own.
    LogOutput::Write(LogOutput::Level::Error,
                     "LogToCache() " + *failure + "\n" + LogOutput::CallStack());
}

}  // namespace ZorviFramework
