#pragma once
// The in-game log viewer: every log line of this run (newest kept when there are too many),
// filterable by level and text, scrolling, with a copy action. Drawn by the developer overlay
// while it is shown. Lines are taken in from any thread; tokens never reach the view.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/platform/Debug.h"

class LogReporter : public engine::Behaviour {
  public:
    static constexpr std::size_t kMaxLines = 5000;

    struct Line {
        engine::LogType type;
        std::string text;
    };

    void Awake() override;
    void OnDestroy() override;

    // The lines kept, oldest first, that pass the current filter.
    std::vector<Line> FilteredLines() const;
    // Copies the filtered lines, one per row, to the clipboard; returns how many.
    std::size_t CopyToClipboard() const;
    void Clear();
    std::size_t dropped() const;

    bool showInfo = true;
    bool showWarning = true;
    bool showError = true;
    std::string textFilter;
    bool windowOpen = true;

    void Draw();

  private:
    void Take(engine::LogType type, std::string_view message);
    bool Passes(const Line& line) const;

    int _listener = -1;
    mutable std::mutex _mutex;
    std::deque<Line> _lines;
    std::size_t _dropped = 0;
    bool _registered = false;
};
