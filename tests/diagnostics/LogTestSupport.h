#pragma once
// Helpers for the logger tests: a capture of the engine's log output, a private data
// directory for the process, file reading and the time texts a line may carry.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/DateTimeFormat.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace logtest {

struct ConsoleLine {
    engine::LogType type;
    std::string text;
};

// Collects every line sent to the engine's log output while it lives.
class ConsoleCapture {
  public:
    ConsoleCapture() : wasOn_(engine::Debug::consoleOutput()) {
        engine::Debug::SetConsoleOutput(false);
        id_ = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.push_back({type, std::string(text)});
        });
    }
    ~ConsoleCapture() {
        engine::Debug::RemoveListener(id_);
        engine::Debug::SetConsoleOutput(wasOn_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<ConsoleLine> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines whose text contains `marker`.
    std::vector<ConsoleLine> With(const std::string& marker) const {
        std::vector<ConsoleLine> found;
        for (const auto& line : Lines()) {
            if (line.text.find(marker) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

  private:
    bool wasOn_;
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<ConsoleLine> lines_;
};

// A data directory of this test process, made on first use and used as the persistent
// data directory of the application.
inline const std::string& DataDir() {
    // Removed again when the test process ends.
    struct Folder {
        std::string base;
        std::string data;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(base, ec);
        }
    };
    static const Folder folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tintora-logtest-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (made == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
            return Folder{};
        }
        engine::ApplicationConfig config;
        config.dataDir = std::string(made) + "/tintora";
        engine::Application::Configure(config);
        return Folder{made, config.dataDir};  // made in place: no copy that would remove it
    }();
    return folder.data;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Index of the first line containing `marker`, or -1.
inline int FindLine(const std::vector<std::string>& lines, const std::string& marker) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(marker) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

inline bool IsStackLine(const std::string& line) {
    return line.rfind("  at ", 0) == 0;
}

// The local-time texts, in `pattern`, of every second from `from` to `to`: a line logged
// between the two moments carries one of them.
inline std::set<std::string> TimeTexts(std::chrono::system_clock::time_point from,
                                       std::chrono::system_clock::time_point to,
                                       const std::string& pattern) {
    using ZorviFramework::DateTimeFormat;
    std::set<std::string> texts;
    auto t = std::chrono::floor<std::chrono::seconds>(from);
    for (; t <= to; t += std::chrono::seconds(1)) {
        texts.insert(DateTimeFormat::Format(DateTimeFormat::ToLocal(t), pattern));
    }
    return texts;
}

}  // namespace logtest
