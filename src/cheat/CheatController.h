#pragma once
// The tester's console: a floating open button and windows of categories, each holding named
// tasks built from small controls. Other parts register tasks with the fluent builder of
// CheatTask; the console lays them out and wires the controls to the callbacks given. It
// exists only in a debug build or for a player who has switched cheat mode on.
//
//   CheatController::Instance().AddMainTask("Info", "版本").AppendLabel(version);

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cheat/CheatHandler.h"
#include "cheat/CheatWindowData.h"
#include "core/FrameworkSingleton.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class CheatController : public ZorviFramework::Singleton<CheatController> {
    friend class ZorviFramework::Singleton<CheatController>;

  public:
    static constexpr const char* MainWindowName = "Main";
    static constexpr const char* MainPanelCheatPath = "MainWindowPortrait";
    static constexpr const char* CheatRootPath = "CheatRoot";
    static constexpr const char* ReporterPath = "Reporter";

    // Once, in a debug build or for a cheat user: builds the console root (kept across scene
    // loads) and registers the built-in tasks.
    void Initialize();
    bool isInit() const { return _isInit; }
    void ShowOpenCheatBtn(bool isShow);
    // In a build with log output: the in-game log viewer.
    void InitCheatLogReporter();

    CheatTask& AddMainTask(const std::string& category, const std::string& taskTitle);
    CheatTask& AddTask(const std::string& windowName, const std::string& category,
                       const std::string& taskTitle);
    CheatWindowData& GetWindow(const std::string& windowName);

    void ShowMainWindow() { ShowWindow(MainWindowName); }
    void ShowWindow(const std::string& windowName);
    void CloseWindow(const std::string& windowName);
    bool IsWindowOpen(const std::string& windowName) const;
    // The open window's view, or null.
    class CheatWindowUIBase* OpenView(const std::string& windowName) const;
    engine::GameObject* cheatRoot() const;

    // A tester's tool that opens over the console (the mediation debugger): while one says it
    // is open, the console's windows are neither drawn nor take input, and they are back as it
    // was once the tool closes.
    void AddCoveringTool(std::function<bool()> isOpen);
    bool IsCoveredByTool() const;

    // Back to a console that was never set up (tests; a new engine).
    void ResetForTests();

  private:
    CheatController() = default;
    bool EnsureRoot();

    bool _isInit = false;
    std::unique_ptr<ICheatHandler> _handler;
    engine::Handle<engine::GameObject> _cheatRoot;
    std::map<std::string, std::unique_ptr<CheatWindowData>> _windowDict;
    std::map<std::string, engine::Handle<engine::GameObject>> _windowPanelDict;
    std::vector<std::function<bool()>> _coveringTools;
};
