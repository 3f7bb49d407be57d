/*
 * Collects engine log lines as they arrive and shows them in an ImGui window. Awake hooks up both
 * ends: the log listener feeds Take, and the overlay calls Draw. Take and Clear change the stored
 * lines under _mutex, and readers hold the same lock while they walk them. Passes is the one
 * filter for both the view and the clipboard copy, so the two show the same selection.
 */
#include "cheat/LogReporter.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "engine/debuggui/DebugGui.h"
#include "engine/platform/Clipboard.h"

namespace {

const char* LevelName(engine::LogType type) {
    switch (type) {
        case engine::LogType::Warning:
            return "W";
        case engine::LogType::Error:
            return "E";
        default:
            return "I";
    }
}

}  // namespace

void LogReporter::Awake() {
    _listener = engine::Debug::AddListener(
        [this](engine::LogType type, std::string_view message) { Take(type, message); });
    if (auto* gui = engine::DebugGui::Find()) {
        gui->AddWindow(this, [this] { Draw(); });
        _registered = true;
    }
}

// Both callbacks capture this, so they are withdrawn before the object goes. The -1 and the flag
// make a second call, or one without a finished Awake, do nothing.
void LogReporter::OnDestroy() {
    if (_listener >= 0) {
        engine::Debug::RemoveListener(_listener);
        _listener = -1;
    }
    if (auto* gui = engine::DebugGui::Find(); gui != nullptr && _registered) {
        gui->Remove(this);
    }
    _registered = false;
}

// The text is copied out of the view before the lock is taken, which keeps the locked part short.
// Once 5000 lines are held, each new one pushes out the oldest: the 5001st leaves 5000 lines and
// raises _dropped by one.
void LogReporter::Take(engine::LogType type, std::string_view message) {
    // Lines come through the engine log, which has already redacted every token.
    Line line{type, std::string(message)};
    std::lock_guard lock(_mutex);
    _lines.push_back(std::move(line));
    while (_lines.size() > kMaxLines) {
        _lines.pop_front();
        ++_dropped;
    }
}

// Takes no lock itself; callers that pass a stored line hold _mutex. The text match is a plain
// case-sensitive substring search, and an empty filter lets every text through.
bool LogReporter::Passes(const Line& line) const {
    const bool level = (line.type == engine::LogType::Log && showInfo) ||
                       (line.type == engine::LogType::Warning && showWarning) ||
                       (line.type == engine::LogType::Error && showError);
    return level && (textFilter.empty() || line.text.find(textFilter) != std::string::npos);
}

// Returns copies, so the result stays valid after the lock is released and lines are dropped.
std::vector<LogReporter::Line> LogReporter::FilteredLines() const {
    std::lock_guard lock(_mutex);
    std::vector<Line> out;
    for (const Line& line : _lines) {
        if (Passes(line)) {
            out.push_back(line);
        }
    }
    return out;
}

// The lock is held only inside FilteredLines, not while the text is built. A warning "low" becomes
// "[W] low" and a line break; when nothing passes, the clipboard gets an empty text and 0 is
// returned.
std::size_t LogReporter::CopyToClipboard() const {
    const std::vector<Line> lines = FilteredLines();
    std::string text;
    for (const Line& line : lines) {
        text += '[';
        text += LevelName(line.type);
        text += "] ";
        text += line.text;
        text += '\n';
    }
    engine::Clipboard::SetText(text);
    return lines.size();
}

void LogReporter::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
    _dropped = 0;
}

std::size_t LogReporter::dropped() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

void LogReporter::Draw() {
    if (!windowOpen) {
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const float w = io.DisplaySize.x;
    const float h = io.DisplaySize.y;
    // Applies only on first use, so a moved or resized window keeps its place. On 1080x1920 it
    // starts at y 1344 and is 576 high.
    ImGui::SetNextWindowPos(w > h ? ImVec2(0, h * 0.5f) : ImVec2(0, h * 0.7f),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(w > h ? ImVec2(w * 0.5f, h * 0.5f) : ImVec2(w, h * 0.3f),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log", &windowOpen)) {
        ImGui::Checkbox("Info", &showInfo);
        ImGui::SameLine();
        ImGui::Checkbox("Warning", &showWarning);
        ImGui::SameLine();
        ImGui::Checkbox("Error", &showError);
        ImGui::SameLine();
        // Copy and Clear lock _mutex themselves, so they must stay outside the locked block below:
        // the mutex is not recursive.
        if (ImGui::Button("Copy")) {
            CopyToClipboard();
        }
        ImGui::SameLine();
        if (ImGui::Button("Clear")) {
            Clear();
        }
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##filter", "filter", &textFilter);
        if (ImGui::BeginChild("lines", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
            // Only the rows in view are laid out and drawn, however many lines there are.
            std::lock_guard lock(_mutex);
            // Pointers into the deque are good only while the lock keeps Take from adding or
            // dropping lines. The clipper needs a row count and access by index, hence the
            // filtered list.
            std::vector<const Line*> shown;
            shown.reserve(_lines.size());
            for (const Line& line : _lines) {
                if (Passes(line)) {
                    shown.push_back(&line);
                }
            }
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(shown.size()));
            while (clipper.Step()) {
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                    const Line& line = *shown[static_cast<std::size_t>(i)];
                    const ImVec4 colour =
                        line.type == engine::LogType::Error     ? ImVec4(1, 0.45f, 0.4f, 1)
                        : line.type == engine::LogType::Warning ? ImVec4(1, 0.85f, 0.4f, 1)
                                                                : ImVec4(0.85f, 0.9f, 1, 1);
                    ImGui::PushStyleColor(ImGuiCol_Text, colour);
                    // Unformatted, so a percent sign in a log line is not read as a conversion.
                    ImGui::TextUnformatted(line.text.c_str());
                    ImGui::PopStyleColor();
                }
            }
            if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
                ImGui::SetScrollHereY(1.0f);  // follows new lines while at the bottom
            }
        }
        ImGui::EndChild();
    }
    ImGui::End();
}
