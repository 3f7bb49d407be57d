/*
 * Draws the console window anew each frame from the categories and rows kept by the base class.
 * Enabling the component registers Draw with the overlay and disabling withdraws it. Draw lays out
 * the window, the category buttons and the rows, and DrawControl turns each control into an ImGui
 * widget. Changes go out through the control's callbacks, which may rebuild the rows while they
 * are being drawn; _rowsGeneration reveals that.
 */
#include "cheat/MainWindowUI.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "cheat/CheatController.h"
#include "cheat/CheatTask.h"
#include "cheat/SliderValueGetter.h"
#include "engine/debuggui/DebugGui.h"

namespace {

ImVec4 ToImGui(const engine::Color& c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}

// ImGui prints a slider's format text as it stands when it holds no conversion.
std::string LiteralFormat(const std::string& text) {
    // Doubles each percent sign, so "50%" is passed as "50%%" and printed as "50%" again.
    std::string out;
    for (char ch : text) {
        out += ch;
        if (ch == '%') {
            out += '%';
        }
    }
    return out;
}

}  // namespace

// The flag keeps repeated enabling from adding the window twice. Without an overlay it stays
// false, and a later enable tries again.
void MainWindowUI::OnEnable() {
    if (auto* gui = engine::DebugGui::Find(); gui != nullptr && !_registered) {
        gui->AddWindow(this, [this] { Draw(); });
        _registered = true;
    }
}

void MainWindowUI::OnDisable() {
    if (auto* gui = engine::DebugGui::Find(); gui != nullptr && _registered) {
        gui->Remove(this);
    }
    _registered = false;
}

// Withdraws the draw callback, which captures this, before the base class cleans up.
void MainWindowUI::OnDestroy() {
    OnDisable();
    CheatWindowUIBase::OnDestroy();
}

void MainWindowUI::Draw() {
    // Leaves before any style push or Begin, so there is nothing to undo.
    if (CheatController::Instance().IsCoveredByTool()) {
        return;  // a tester's tool opened over the console
    }
    const ImGuiIO& io = ImGui::GetIO();
    const float w = io.DisplaySize.x;
    const float h = io.DisplaySize.y;
    const bool landscape = w > h;
    const ImVec2 pos = landscape ? ImVec2(w * 0.5f, 0) : ImVec2(0, h * 0.08f);
    const ImVec2 size = landscape ? ImVec2(w * 0.5f, h) : ImVec2(w, h * 0.62f);
    // Set every frame, so the window follows a rotated screen at once. A 1080x1920 screen gives y
    // 153.6 and height 1190.4; 1920x1080 gives the right half, 960 wide.
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.95f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 5));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 6));
    bool open = true;
    // ImGui takes the window's identity from the part after "###" and shows only the part before
    // it.
    const std::string title = "Cheat: " + CurrentWindow + "###cheat-" + CurrentWindow;
    if (ImGui::Begin(
            title.c_str(), &open,
            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        // Readable on a phone-sized screen whatever its pixel count.
        ImGui::SetWindowFontScale(std::max(1.0f, std::min(w, h) / 540.0f));
        const std::vector<std::string> categories = _categoryButtons;  // a tap may rebuild them
        for (std::size_t i = 0; i < categories.size(); ++i) {
            const bool current = categories[i] == CurrentCategory;
            const engine::Color bg = current ? COLOR_CATEGORY_LIGHT : COLOR_CATEGORY_DARK;
            ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(bg));
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.05f, 0.1f, 0.2f, 1));
            if (i > 0) {
                // SameLine comes first so that the space left on the current line can be measured;
                // if the text plus 24 pixels does not fit, NewLine moves the button down.
                ImGui::SameLine();
                if (ImGui::GetContentRegionAvail().x <
                    ImGui::CalcTextSize(categories[i].c_str()).x + 24) {
                    ImGui::NewLine();
                }
            }
            // The index after "##" is hidden and keeps the ids of equally named categories apart.
            const std::string label = categories[i] + "##cat" + std::to_string(i);
            if (ImGui::Button(label.c_str())) {
                SetCategory(categories[i]);
            }
            ImGui::PopStyleColor(2);
        }
        ImGui::Separator();
        if (ImGui::BeginChild("rows")) {
            // Remembered before any callback runs. Once it differs from _rowsGeneration, r and c
            // no longer belong to the rows in _rows, so both loops test it before they index a
            // row.
            const unsigned generation = _rowsGeneration;
            int id = 0;
            for (std::size_t r = 0; r < _rows.size() && generation == _rowsGeneration; ++r) {
                ImGui::PushID(static_cast<int>(r));
                const ImVec2 start = ImGui::GetCursorScreenPos();
                // Copied now because the row may be gone by the time the stripe is drawn.
                const bool striped = _rows[r].striped;
                ImGui::BeginGroup();
                ImGui::TextUnformatted(_rows[r].title.c_str());
                for (std::size_t c = 0;
                     generation == _rowsGeneration && c < _rows[r].controls.size(); ++c) {
                    // A callback may rebuild the rows (a refreshed or cleared category): stop
                    // drawing this frame's stale rows then.
                    DrawControl(*_rows[r].task->CheatObjList[c], *_rows[r].controls[c], id++);
                }
                // Group and id are closed even after a rebuild cut the row short, since ImGui
                // needs each push matched.
                ImGui::EndGroup();
                // The row's height is known only after its group ends, so the stripe is painted
                // over the controls and kept at 6 percent opacity.
                if (striped) {
                    const ImVec2 end(start.x + ImGui::GetContentRegionAvail().x,
                                     ImGui::GetItemRectMax().y);
                    ImGui::GetWindowDrawList()->AddRectFilled(
                        start, end, ImGui::GetColorU32(ImVec4(1, 1, 1, 0.06f)));
                }
                ImGui::PopID();
                ImGui::Spacing();
            }
        }
        ImGui::EndChild();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    // Closing waits until End and the style pops are done, so the frame is complete whatever
    // CloseWindow does to this window.
    if (!open) {
        CheatController::Instance().CloseWindow(CurrentWindow);
    }
}

// obj decides the kind of widget, while control holds the live values and callbacks. The pushed id
// lets many controls share labels such as "##input".
void MainWindowUI::DrawControl(const CheatObject& obj, CheatControl& control, int id) {
    ImGui::PushID(id);
    switch (obj.Type) {
        case CheatObject::EType::Label:
            ImGui::TextWrapped("%s", control.text.c_str());
            break;
        case CheatObject::EType::Button:
            // Puts the button beside the previous item, so the first one sits next to the task
            // title.
            ImGui::SameLine();
            if (ImGui::Button(control.title.c_str()) && control.onClick) {
                control.onClick();
            }
            break;
        case CheatObject::EType::Input:
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
            // Edits control.input in place; no callback is told.
            ImGui::InputText("##input", &control.input);
            break;
        case CheatObject::EType::Slider: {
            const std::string text = SliderValueGetter::Format(
                control.value, control.isFloor, SliderValueGetter::DeviceDecimalSeparator());
            // ImGui moves a copy, and the new value leaves only through onSlide. Without that
            // callback the slider falls back to control.value on the next frame.
            float value = control.value;
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
            if (ImGui::SliderFloat("##slider", &value, control.min, control.max,
                                   LiteralFormat(text).c_str()) &&
                control.onSlide) {
                control.onSlide(value);
            }
            break;
        }
        case CheatObject::EType::DropDown: {
            const char* preview =
                control.options.empty() ? "" : control.options[control.selected].c_str();
            if (ImGui::BeginCombo("##drop", preview)) {
                for (std::size_t i = 0; i < control.options.size(); ++i) {
                    if (ImGui::Selectable(control.options[i].c_str(),
                                          static_cast<int>(i) == control.selected) &&
                        control.onSelect) {
                        control.onSelect(static_cast<int>(i));
                    }
                }
                ImGui::EndCombo();
            }
            break;
        }
        case CheatObject::EType::Toggle: {
            // A copy again: the box keeps its new state only if onToggle changes control.on.
            bool on = control.on;
            if (ImGui::Checkbox(control.title.c_str(), &on) && control.onToggle) {
                control.onToggle(on);
            }
            break;
        }
        case CheatObject::EType::None:
            break;
    }
    ImGui::PopID();
}
