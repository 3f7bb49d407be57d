#pragma once

// Helpers shared by the table and sound tests: a recorder of engine log lines and a scope
// that registers a table from text and forgets it again.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/tables/TableReader.h"
#include "diagnostics/Debuger.h"
#include "engine/platform/Debug.h"

namespace media_test {

class LogCapture {
  public:
    LogCapture() : m_wasEnabled(Debuger::EnableLog.load()) {
        Debuger::EnableLog = true;  // info lines of the game's logger are what we check
        m_id = engine::Debug::AddListener([this](engine::LogType, std::string_view text) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(text);
        });
    }
    ~LogCapture() {
        engine::Debug::RemoveListener(m_id);
        Debuger::EnableLog = m_wasEnabled;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int Count(std::string_view fragment) const {
        const auto lines = Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    int m_id = 0;
    bool m_wasEnabled = false;
};

// Registers `content` as table `name` for the life of the scope.
class ScopedTable {
  public:
    ScopedTable(std::string name, std::string_view content) : m_name(std::move(name)) {
        Tools::TableReader::ClearResource(m_name);
        Tools::TableReader::LoadResouceTableByContent(content, m_name);
    }
    ~ScopedTable() { Tools::TableReader::ClearResource(m_name); }
    ScopedTable(const ScopedTable&) = delete;
    ScopedTable& operator=(const ScopedTable&) = delete;
    const std::string& name() const { return m_name; }

  private:
    std::string m_name;
};

}  // namespace media_test
