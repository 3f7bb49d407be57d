/*
 * Lets script commands drive the cheat console and its log viewer, and reports both as JSON. The
 * commands that name a task join their words, split them at the bars and find the row through the
 * main window, which they open on the way and leave open. They then call the control's own
 * callbacks, as the interface would, instead of changing the game directly. A command that
 * succeeds ends by running one engine frame, so a state read after it sees the result; one that
 * fails fills in the error text and returns false.
 */
#include "hooks/CheatHooks.h"

#include <charconv>

#include "cheat/CheatController.h"
#include "cheat/CheatWindowUIBase.h"
#include "cheat/LogReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Clipboard.h"

namespace hooks {

namespace {

// There is no default label, so a compiler that checks switches over enums can point out a type
// added later. Values without a case of their own end up as "None".
const char* TypeName(CheatObject::EType type) {
    switch (type) {
        case CheatObject::EType::Label:
            return "Label";
        case CheatObject::EType::Button:
            return "Button";
        case CheatObject::EType::Input:
            return "Input";
        case CheatObject::EType::Slider:
            return "Slider";
        case CheatObject::EType::DropDown:
            return "DropDown";
        case CheatObject::EType::Toggle:
            return "Toggle";
        case CheatObject::EType::None:
            break;
    }
    return "None";
}

// The type comes from the task's description and the values from the live control, so both must
// belong to the same position in the row. A control of type None yields only its "type" key.
Json ControlJson(const CheatObject& obj, const CheatControl& c) {
    Json j = Json::object();
    j["type"] = TypeName(obj.Type);
    switch (obj.Type) {
        case CheatObject::EType::Label:
            j["text"] = c.text;
            break;
        case CheatObject::EType::Button:
            j["title"] = c.title;
            break;
        case CheatObject::EType::Input:
            j["text"] = c.input;
            break;
        case CheatObject::EType::Slider:
            j["value"] = c.value;
            break;
        case CheatObject::EType::DropDown:
            j["selected"] = c.selected;
            j["options"] = c.options;
            break;
        case CheatObject::EType::Toggle:
            j["title"] = c.title;
            j["on"] = c.on;
            break;
        case CheatObject::EType::None:
            break;
    }
    return j;
}

// "A|B|C" from the words of a command line.
std::vector<std::string> Fields(const Args& args) {
    std::string line;
    for (const std::string& a : args) {
        // The words were split at blanks, so they are joined again with one blank between them:
        // "Show", "log|Clear" becomes "Show log|Clear" and then the two fields "Show log" and
        // "Clear".
        line += line.empty() ? "" : " ";
        line += a;
    }
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = line.find('|', start);
        // With no bar left, the length computed from npos is still huge and substr cuts it at the
        // end of the line. The result therefore has at least one field: no words give one empty
        // field, and a bar at the end gives an empty last one.
        out.push_back(line.substr(start, bar - start));
        if (bar == std::string::npos) {
            return out;
        }
        start = bar + 1;
    }
}

void OneFrame() {
    // Without a current engine this does nothing, and the calling command still succeeds.
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->Tick();
    }
}

// Opens the main window on CATEGORY and finds TASK's row there.
CheatWindowUIBase::Row* ShownRow(const std::string& category, const std::string& task,
                                 std::string& error) {
    CheatController& cheat = CheatController::Instance();
    if (!cheat.isInit()) {
        error = "the cheat console is not set up (a release build without cheat mode)";
        return nullptr;
    }
    // The window is shown first because the row is looked up in its view, not in the list of
    // registered tasks.
    cheat.ShowMainWindow();
    CheatWindowUIBase* view = cheat.OpenView(CheatController::MainWindowName);
    if (view == nullptr) {
        error = "the cheat window did not open";
        return nullptr;
    }
    view->SetCategory(category);
    // SetCategory's outcome is judged by the category the view ends up on, so an unknown name is
    // caught here before a row is searched under the wrong category.
    if (view->CurrentCategory != category) {
        error = "no cheat category " + category;
        return nullptr;
    }
    // The row belongs to the view; callers use the pointer at once and do not keep it past the
    // frame they run.
    CheatWindowUIBase::Row* row = view->FindRow(task);
    if (row == nullptr) {
        error = "no cheat task " + category + "|" + task;
    }
    return row;
}

// Looked up again on each call, so no pointer outlives the object. It is null when either the
// object or its component is missing.
LogReporter* Reporter() {
    engine::GameObject* go = engine::GameObject::Find(CheatController::ReporterPath);
    return go != nullptr ? go->GetComponent<LogReporter>() : nullptr;
}

}  // namespace

Json CheatState() {
    CheatController& cheat = CheatController::Instance();
    Json j = Json::object();
    j["init"] = cheat.isInit();
    engine::GameObject* root = cheat.cheatRoot();
    // True only when the root exists and is active along with its parents.
    j["root"] = root != nullptr && root->activeInHierarchy();
    Json open = Json::array();
    if (cheat.IsWindowOpen(CheatController::MainWindowName)) {
        open.push_back(CheatController::MainWindowName);
    }
    j["open"] = open;
    // A tester's tool (the mediation debugger) open over the console, which then hides.
    j["covered"] = cheat.IsCoveredByTool();
    const CheatWindowUIBase* view = cheat.OpenView(CheatController::MainWindowName);
    // Without a view the same keys are still written with empty values, so a script can read them
    // without first testing whether the window is open.
    j["category"] = view != nullptr ? view->CurrentCategory : std::string();
    j["categories"] = view != nullptr ? view->categories() : std::vector<std::string>{};
    Json rows = Json::array();
    if (view != nullptr) {
        for (const CheatWindowUIBase::Row& row : view->rows()) {
            Json r = Json::object();
            r["title"] = row.title;
            Json controls = Json::array();
            // Controls and their descriptions are paired by index; the loop stops at the shorter
            // list so that neither is read past its end.
            for (std::size_t i = 0; i < row.controls.size() && i < row.task->CheatObjList.size();
                 ++i) {
                controls.push_back(ControlJson(*row.task->CheatObjList[i], *row.controls[i]));
            }
            r["controls"] = controls;
            rows.push_back(r);
        }
    }
    j["rows"] = rows;
    j["clipboard"] = engine::Clipboard::GetText();
    return j;
}

Json LogViewerState() {
    Json j = Json::object();
    const LogReporter* reporter = Reporter();
    j["present"] = reporter != nullptr;
    // The count is of the lines that pass the current filter, so it changes when "log_viewer
    // filter" does. Without a reporter both counts are 0, and "present" tells that apart from an
    // empty log.
    j["lines"] = reporter != nullptr ? reporter->FilteredLines().size() : 0;
    j["dropped"] = reporter != nullptr ? reporter->dropped() : 0;
    return j;
}

bool Cheat(const Args& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "open" && args[0] != "close")) {
        error = "usage: cheat open|close";
        return false;
    }
    CheatController& cheat = CheatController::Instance();
    if (args[0] == "open") {
        // Only opening needs a console that is set up; closing skips this test.
        if (!cheat.isInit()) {
            error = "the cheat console is not set up (a release build without cheat mode)";
            return false;
        }
        cheat.ShowMainWindow();
    } else {
        cheat.CloseWindow(CheatController::MainWindowName);
    }
    OneFrame();
    return true;
}

bool CheatRun(const Args& args, std::string& error) {
    const std::vector<std::string> f = Fields(args);
    if (f.size() < 2 || f.size() > 3) {
        error = "usage: cheat_run CATEGORY|TASK[|BUTTON]";
        return false;
    }
    CheatWindowUIBase::Row* row = ShownRow(f[0], f[1], error);
    if (row == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < row->controls.size(); ++i) {
        const CheatObject& obj = *row->task->CheatObjList[i];
        CheatControl& c = *row->controls[i];
        // With two fields the first button of the row is taken; with three, the first whose title
        // equals the third field exactly. "Levels|Skip" thus presses the first button of Skip,
        // while "Levels|Skip|Next" passes over others until it meets Next.
        if (obj.Type == CheatObject::EType::Button && (f.size() == 2 || c.title == f[2])) {
            if (c.onClick) {
                c.onClick();
            }
            // The control is not touched again once its callback has run.
            OneFrame();
            return true;
        }
    }
    if (f.size() == 3) {
        error = "cheat task " + f[1] + " has no button " + f[2];
        return false;
    }
    OneFrame();  // a task of labels only: shown
    return true;
}

bool CheatSet(const Args& args, std::string& error) {
    const std::vector<std::string> f = Fields(args);
    int index = -1;
    // The index must start with a number that fits an int. The size is tested first, so f[2] is
    // read only when it exists.
    if (f.size() != 4 ||
        std::from_chars(f[2].data(), f[2].data() + f[2].size(), index).ec != std::errc{}) {
        error = "usage: cheat_set CATEGORY|TASK|INDEX|VALUE";
        return false;
    }
    CheatWindowUIBase::Row* row = ShownRow(f[0], f[1], error);
    if (row == nullptr) {
        return false;
    }
    // The index starts at 0 and counts all of the row's controls, labels included: in a row of a
    // label and a slider, the slider is 1.
    if (index < 0 || index >= static_cast<int>(row->controls.size())) {
        error = "cheat task " + f[1] + " has no control " + f[2];
        return false;
    }
    const CheatObject& obj = *row->task->CheatObjList[static_cast<std::size_t>(index)];
    CheatControl& c = *row->controls[static_cast<std::size_t>(index)];
    const std::string& value = f[3];
    try {
        switch (obj.Type) {
            case CheatObject::EType::Input:
                // An input only stores its text; no callback runs here, unlike for the other
                // types.
                c.input = value;
                break;
            case CheatObject::EType::Slider:
                if (c.onSlide) {
                    // stof and stoi throw when the text does not begin with a number or the number
                    // is out of range; the catch below turns that into a command error.
                    c.onSlide(std::stof(value));
                }
                break;
            case CheatObject::EType::Toggle:
                if (c.onToggle) {
                    // Other values, an empty one included, switch the toggle off.
                    c.onToggle(value == "1" || value == "true");
                }
                break;
            case CheatObject::EType::DropDown:
                if (c.onSelect) {
                    c.onSelect(std::stoi(value));
                }
                break;
            default:
                error = "control " + f[2] + " of " + f[1] + " takes no value";
                return false;
        }
    } catch (const std::exception&) {
        error = "not a number: " + value;
        return false;
    }
    OneFrame();
    return true;
}

bool LogViewer(const Args& args, std::string& error) {
    LogReporter* reporter = Reporter();
    if (reporter == nullptr) {
        error = "no log viewer (a build without log output)";
        return false;
    }
    if (args.size() == 1 && args[0] == "copy") {
        reporter->CopyToClipboard();
    } else if (args.size() == 1 && args[0] == "clear") {
        // Both one-word forms demand exactly one argument, so "clear" with a further word ends in
        // the usage error.
        reporter->Clear();
    } else if (!args.empty() && args[0] == "filter") {
        std::string text;
        // Starts at 1 to skip the word "filter" and puts the blanks back: "filter no ads" sets "no
        // ads". With no further words the filter becomes empty.
        for (std::size_t i = 1; i < args.size(); ++i) {
            text += (i > 1 ? " " : "") + args[i];
        }
        reporter->textFilter = text;
    } else {
        error = "usage: log_viewer copy|clear|filter [TEXT]";
        return false;
    }
    OneFrame();
    return true;
}

}  // namespace hooks
