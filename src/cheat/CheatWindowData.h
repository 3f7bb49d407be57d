#pragma once
// One console window's tasks, by category and title. Categories, and the tasks inside each,
// keep the order they were first added in (the window lists them that way).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cheat/CheatTask.h"

class CheatWindowUIBase;

class CheatWindowData {
  public:
    explicit CheatWindowData(std::string name) : Name(std::move(name)) {}
    CheatWindowData(const CheatWindowData&) = delete;
    CheatWindowData& operator=(const CheatWindowData&) = delete;

    const std::string Name;
    CheatWindowUIBase* CheatWindowUI = nullptr;  // the open view, if any

    std::vector<std::string> GetCategory() const;
    // The category's tasks in order (empty when the category is unknown).
    std::vector<CheatTask*> GetCategoryContent(const std::string& category) const;
    CheatTask* FindTask(const std::string& category, const std::string& title) const;

    void ClearTask();
    void ClearCategoryTask(const std::string& category);
    // The task of that category and title: the existing one, or a new one at the end.
    CheatTask& AddTask(const std::string& category, const std::string& taskTitle);
    // Re-initialises every control of the category's tasks.
    void RefreshControl(const std::string& category);
    // Closes this window's view.
    void Close();

  private:
    struct Category {
        std::string name;
        std::vector<std::unique_ptr<CheatTask>> tasks;
    };
    const Category* Find(const std::string& category) const;
    void ReplaceTasks(const std::function<void()>& change);
    std::vector<Category> _taskDict;
};
