/*
 * Turns a window's tasks into rows of control states and connects each state to its CheatObject
 * while the row exists. InitWindow links view and data both ways and picks a category, a category
 * change or refresh rebuilds the rows, and Detach undoes the links. Rows own the states while the
 * objects hold raw pointers to them, so ReleaseRows must run before either side is destroyed.
 */
#include "cheat/CheatWindowUIBase.h"

#include <algorithm>

#include "cheat/CheatController.h"
#include "cheat/CheatWindowData.h"

// One map shared by all views, keyed by window name, so a window reopened in the same run returns
// to its last category.
std::map<std::string, std::string>& CheatWindowUIBase::sCategorySave() {
    static std::map<std::string, std::string> saved;
    return saved;
}

void CheatWindowUIBase::InitWindow(const std::string& windowName) {
    CurrentWindow = windowName;
    WindowData = &CheatController::Instance().GetWindow(windowName);
    WindowData->CheatWindowUI = this;
    _categoryButtons = WindowData->GetCategory();
    // Cleared first because SetCategory returns early for the current category; a view initialised
    // again would otherwise get no new rows.
    CurrentCategory.clear();
    const auto saved = sCategorySave().find(windowName);
    // The saved category may have been removed since, in which case the first one is used. With no
    // categories at all, none is selected.
    if (saved != sCategorySave().end() &&
        std::find(_categoryButtons.begin(), _categoryButtons.end(), saved->second) !=
            _categoryButtons.end()) {
        SetCategory(saved->second);
    } else if (!_categoryButtons.empty()) {
        SetCategory(_categoryButtons.front());
    }
}

void CheatWindowUIBase::SetCategory(const std::string& category) {
    if (category == CurrentCategory) {
        return;
    }
    // `category` may refer to an element of `_categoryButtons`, which the refresh replaces, so it
    // is copied first and must not be read after that call.
    CurrentCategory = category;
    sCategorySave()[CurrentWindow] = category;
    RefreshCurrentCategory();
}

void CheatWindowUIBase::ReleaseRows() {
    for (Row& row : _rows) {
        if (row.task == nullptr) {
            continue;
        }
        for (auto& obj : row.task->CheatObjList) {
            if (obj->control() != nullptr) {
                obj->SetControl(nullptr);
            }
        }
    }
    // Freed only after the objects have let go; otherwise a later RefreshControl would write into
    // destroyed states.
    _rows.clear();
    ++_rowsGeneration;
}

void CheatWindowUIBase::Detach() {
    ReleaseRows();
    // The link is cleared only if it is still this view's, so a view that has since bound itself
    // to the same data keeps its own.
    if (WindowData != nullptr && WindowData->CheatWindowUI == this) {
        WindowData->CheatWindowUI = nullptr;
    }
    WindowData = nullptr;
    _categoryButtons.clear();
}

void CheatWindowUIBase::RefreshCurrentCategory() {
    ReleaseRows();
    if (WindowData == nullptr) {
        return;
    }
    _categoryButtons = WindowData->GetCategory();
    int index = 0;
    for (CheatTask* task : WindowData->GetCategoryContent(CurrentCategory)) {
        Row row;
        row.task = task;
        row.title = task->title();
        // Rows 0, 2 and 4 are striped, 1 and 3 are not.
        row.striped = index % 2 == 0;
        // Each state is allocated on its own, so its address holds when the row is moved into
        // `_rows` and when `_rows` grows. SetControl relies on that, as the objects keep the raw
        // pointer.
        for (std::size_t i = 0; i < task->CheatObjList.size(); ++i) {
            row.controls.push_back(std::make_unique<CheatControl>());
        }
        _rows.push_back(std::move(row));
        Row& shown = _rows.back();
        for (std::size_t i = 0; i < task->CheatObjList.size(); ++i) {
            task->CheatObjList[i]->SetControl(shown.controls[i].get());
        }
        ++index;
    }
}

// AddTask keeps titles unique within a category, so the first match is the only one. The pointer
// is good until the rows are next released.
CheatWindowUIBase::Row* CheatWindowUIBase::FindRow(const std::string& taskTitle) {
    auto it = std::find_if(_rows.begin(), _rows.end(),
                           [&](const Row& r) { return r.title == taskTitle; });
    return it == _rows.end() ? nullptr : &*it;
}

// Without this the window data would go on pointing at a destroyed view. Detaching twice does no
// harm, as the second call finds no rows and no data.
void CheatWindowUIBase::OnDestroy() {
    Detach();
}
