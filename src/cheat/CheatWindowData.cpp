/*
 * Holds one window's tasks in a vector of categories that is searched in order, which keeps the
 * first-added order. Tasks are owned through unique_ptr, so pointers handed out survive later
 * additions and end when their category is cleared. Clearing goes through ReplaceTasks, which
 * makes an open view drop its rows before the tasks die and rebuild them afterwards; adding a task
 * does not redraw the view.
 */
#include "cheat/CheatWindowData.h"

#include <algorithm>

#include "cheat/CheatController.h"
#include "cheat/CheatWindowUIBase.h"

// The result points into `_taskDict`, so it must not be kept across an added or removed category.
const CheatWindowData::Category* CheatWindowData::Find(const std::string& category) const {
    auto it = std::find_if(_taskDict.begin(), _taskDict.end(),
                           [&](const Category& c) { return c.name == category; });
    return it == _taskDict.end() ? nullptr : &*it;
}

std::vector<std::string> CheatWindowData::GetCategory() const {
    std::vector<std::string> out;
    out.reserve(_taskDict.size());
    for (const Category& c : _taskDict) {
        out.push_back(c.name);
    }
    return out;
}

std::vector<CheatTask*> CheatWindowData::GetCategoryContent(const std::string& category) const {
    std::vector<CheatTask*> out;
    if (const Category* c = Find(category)) {
        for (const auto& task : c->tasks) {
            out.push_back(task.get());
        }
    }
    return out;
}

CheatTask* CheatWindowData::FindTask(const std::string& category, const std::string& title) const {
    if (const Category* c = Find(category)) {
        for (const auto& task : c->tasks) {
            if (task->title() == title) {
                return task.get();
            }
        }
    }
    return nullptr;
}

void CheatWindowData::ClearTask() {
    ReplaceTasks([&] { _taskDict.clear(); });
}

// An unknown category removes nothing, yet an open view is still rebuilt.
void CheatWindowData::ClearCategoryTask(const std::string& category) {
    ReplaceTasks(
        [&] { std::erase_if(_taskDict, [&](const Category& c) { return c.name == category; }); });
}

void CheatWindowData::ReplaceTasks(const std::function<void()>& change) {
    // The open view shows controls of the tasks about to go: it lets them go first.
    if (CheatWindowUI != nullptr) {
        CheatWindowUI->ReleaseRows();
    }
    change();
    // The view's current category may be the one just removed; its content is then empty and the
    // view ends up with no rows.
    if (CheatWindowUI != nullptr) {
        CheatWindowUI->RefreshCurrentCategory();
    }
}

// Asking for the same category and title twice gives the same task, so a second builder chain
// appends its controls after the first chain's instead of replacing them.
CheatTask& CheatWindowData::AddTask(const std::string& category, const std::string& taskTitle) {
    CheatTask* task = FindTask(category, taskTitle);
    if (task == nullptr) {
        // Find returns a const pointer, so the search is repeated here for an iterator that can be
        // modified.
        auto it = std::find_if(_taskDict.begin(), _taskDict.end(),
                               [&](const Category& c) { return c.name == category; });
        if (it == _taskDict.end()) {
            // The insertion can reallocate the vector and invalidate `it`, hence the reassignment
            // from the returned iterator.
            it = _taskDict.insert(_taskDict.end(), Category{category, {}});
        }
        it->tasks.push_back(std::make_unique<CheatTask>(taskTitle));
        task = it->tasks.back().get();
    }
    // An "Apply&Close" button closes through this pointer; while it is null the button applies
    // without closing.
    task->ParentWindowData = this;
    return *task;
}

void CheatWindowData::RefreshControl(const std::string& category) {
    for (CheatTask* task : GetCategoryContent(category)) {
        task->RefreshControl();
    }
}

void CheatWindowData::Close() {
    CheatController::Instance().CloseWindow(Name);
}
