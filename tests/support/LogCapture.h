/*
 * Registers a listener with the engine's Debug on construction, keeps a typed copy of each line it
 * is handed, and unregisters on destruction. The queries scan the stored lines afresh on each
 * call, so a result covers what has arrived since construction or the last Clear. Listener and
 * queries share m_lines under one mutex, so lines may be logged on one thread while another
 * counts.
 */
#pragma once
// Collects the engine's log output while it lives: the one log-line capture of the tests.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Debug.h"

class LogCapture {
  public:
    struct Line {
        engine::LogType type;
        std::string text;
    };

    LogCapture() {
        // Registered in the body, when the mutex and the vector already exist, because a line may
        // arrive from this point on.
        m_id = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            std::lock_guard lock(m_mutex);
            // The text is copied into an owned string, so the stored line does not depend on the
            // caller's buffer.
            m_lines.push_back({type, std::string(text)});
        });
    }
    ~LogCapture() { engine::Debug::RemoveListener(m_id); }
    // The listener holds this object's address and m_id names one registration; a copy would
    // remove that same registration a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines of `type` that contain every one of `parts`.
    size_t Count(engine::LogType type, std::initializer_list<std::string_view> parts) const {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const Line& line : m_lines) {
            if (line.type != type) {
                continue;
            }
            bool all = true;
            for (std::string_view part : parts) {
                // Order does not matter and case does: "load map failed" matches {"failed",
                // "map"}. An empty list matches each line of the type.
                all = all && line.text.find(part) != std::string::npos;
            }
            n += all ? 1 : 0;
        }
        return n;
    }
    size_t Errors(std::initializer_list<std::string_view> parts) const {
        return Count(engine::LogType::Error, parts);
    }
    size_t Count(engine::LogType type) const {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const Line& line : m_lines) {
            n += line.type == type ? 1 : 0;
        }
        return n;
    }
    // The same for one part.
    size_t Count(engine::LogType type, std::string_view part) const { return Count(type, {part}); }
    // The braces select the initializer_list overload of Count.
    size_t Errors(std::string_view part) const { return Count(engine::LogType::Error, {part}); }
    size_t Warnings(std::string_view part) const { return Count(engine::LogType::Warning, {part}); }
    size_t Infos(std::string_view part) const { return Count(engine::LogType::Log, {part}); }
    // Lines containing `part`, of any type or of `type`.
    size_t Count(std::string_view part, std::optional<engine::LogType> type = std::nullopt) const {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const Line& line : m_lines) {
            // Testing !type first keeps an empty optional from being read. A line holding the part
            // twice still adds only 1.
            n += (!type || line.type == *type) && line.text.find(part) != std::string::npos;
        }
        return n;
    }
    size_t Errors() const { return Count(engine::LogType::Error); }
    size_t errors() const { return Errors(); }
    // The error lines, one a line.
    std::string ErrorText() const {
        std::lock_guard lock(m_mutex);
        std::string out;
        for (const Line& line : m_lines) {
            if (line.type == engine::LogType::Error) {
                out += line.text + "\n";
            }
        }
        return out;
    }
    std::vector<Line> lines() const {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so the caller can walk it without the lock while new lines arrive.
        return m_lines;
    }
    std::string All() const {
        std::lock_guard lock(m_mutex);
        std::string out;
        for (const Line& line : m_lines) {
            out += line.text;
            out += '\n';
        }
        return out;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

  private:
    // Mutable so that const queries can lock it. It is not recursive: a method that holds it must
    // not call another that locks, which is why the Errors wrappers leave locking to Count.
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    int m_id = 0;
};
