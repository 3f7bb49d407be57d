#pragma once
// The view of one console window: its category buttons across the top and the rows of the
// chosen category's tasks below. The window is drawn by the developer overlay (Dear ImGui);
// this component lives on the window's scene object from opening to closing and reads the
// tasks afresh every time the window opens.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cheat/CheatObject.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class CheatTask;
class CheatWindowData;

class CheatWindowUIBase : public engine::Behaviour {
  public:
    // Category button colours: the chosen one light, the others dark.
    static constexpr engine::Color COLOR_CATEGORY_LIGHT =
        engine::Color::FromBytes(186, 252, 255, 255);
    static constexpr engine::Color COLOR_CATEGORY_DARK =
        engine::Color::FromBytes(39, 201, 255, 255);

    // One shown task: its title, whether its background stripe shows, and a control per
    // CheatObject, in order.
    struct Row {
        CheatTask* task = nullptr;
        std::string title;
        bool striped = false;
        std::vector<std::unique_ptr<CheatControl>> controls;
    };

    std::string CurrentWindow;
    std::string CurrentCategory;
    CheatWindowData* WindowData = nullptr;

    virtual void InitWindow(const std::string& windowName);
    virtual void RefreshCurrentCategory();
    void SetCategory(const std::string& category);

    const std::vector<std::string>& categories() const { return _categoryButtons; }
    const std::vector<Row>& rows() const { return _rows; }
    Row* FindRow(const std::string& taskTitle);
    // Hands every shown control back (the tasks behind them are about to change).
    void ReleaseRows();
    // Lets go of the window's data and its tasks for good.
    void Detach();

    void OnDestroy() override;

    // The last category chosen in each window during this run.
    static std::map<std::string, std::string>& sCategorySave();

  protected:
    std::vector<std::string> _categoryButtons;
    std::vector<Row> _rows;
    unsigned _rowsGeneration = 0;  // changes whenever the rows are rebuilt or dropped
};
