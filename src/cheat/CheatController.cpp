/*
 * Keeps the cheat console's task data apart from its open windows. Tasks are added to a
 * CheatWindowData in _windowDict, which needs no window on screen; ShowWindow loads the panel
 * below the shared root and records it in _windowPanelDict. CloseWindow drops only the panel, so
 * the tasks are still there at the next opening.
 */
#include "cheat/CheatController.h"

#include "app/resources/ResourceMgr.h"
#include "cheat/MainWindowUI.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/debuggui/DebugGui.h"
#include "services/native/PlatformUtil.h"
#include "storage/PlayerGlobalData.h"

using ZorviFramework::PlatformUtil;

void CheatController::Initialize() {
    if (_isInit || !(PlatformUtil::IsDebug() || PlayerGlobalData::Instance().IsCheatUser())) {
        return;
    }
    // Set before the handler runs, so a nested Initialize call returns at once. A root that fails
    // to load here is tried again by ShowWindow.
    _isInit = true;
    EnsureRoot();
    _handler = std::make_unique<CheatHandler>();
    _handler->Init(*this);
}

bool CheatController::EnsureRoot() {
    if (_cheatRoot) {
        return true;
    }
    engine::GameObject* root = ResourceMgr::LoadUIPrefab(CheatRootPath);
    if (root == nullptr) {
        return false;
    }
    engine::Object::DontDestroyOnLoad(root);
    _cheatRoot = root;
    return true;
}

engine::GameObject* CheatController::cheatRoot() const {
    return _cheatRoot.get();
}

void CheatController::ShowOpenCheatBtn(bool isShow) {
    if (engine::GameObject* root = _cheatRoot.get()) {
        root->SetActive(isShow);
    }
}

void CheatController::InitCheatLogReporter() {
    if (!PlatformUtil::IsEnableLog()) {
        return;
    }
    if (engine::GameObject* reporter = ResourceMgr::LoadUIPrefab(ReporterPath)) {
        engine::Object::DontDestroyOnLoad(reporter);
    }
}

CheatTask& CheatController::AddMainTask(const std::string& category, const std::string& taskTitle) {
    return AddTask(MainWindowName, category, taskTitle);
}

CheatTask& CheatController::AddTask(const std::string& windowName, const std::string& category,
                                    const std::string& taskTitle) {
    return GetWindow(windowName).AddTask(category, taskTitle);
}

CheatWindowData& CheatController::GetWindow(const std::string& windowName) {
    // The index operator creates an empty slot for a new name, filled just below. The data sits
    // behind a unique_ptr, so the returned reference survives the adding of other windows.
    std::unique_ptr<CheatWindowData>& slot = _windowDict[windowName];
    if (!slot) {
        slot = std::make_unique<CheatWindowData>(windowName);
    }
    return *slot;
}

bool CheatController::IsWindowOpen(const std::string& windowName) const {
    const auto it = _windowPanelDict.find(windowName);
    // An entry whose handle has become empty counts as closed, so ShowWindow may replace it.
    return it != _windowPanelDict.end() && it->second;
}

CheatWindowUIBase* CheatController::OpenView(const std::string& windowName) const {
    const auto it = _windowPanelDict.find(windowName);
    if (it == _windowPanelDict.end() || !it->second) {
        return nullptr;
    }
    return it->second->GetComponent<CheatWindowUIBase>();
}

void CheatController::ShowWindow(const std::string& windowName) {
    // Only the main window has a prefab here; another name opens nothing, though its tasks can
    // still be collected.
    if (IsWindowOpen(windowName) || !EnsureRoot() || windowName != MainWindowName) {
        return;
    }
    engine::GameObject* window =
        ResourceMgr::LoadUIPrefab(MainPanelCheatPath, _cheatRoot->transform());
    if (window == nullptr) {
        return;
    }
    window->transform()->SetLocalRotation(engine::Quaternion::identity());
    window->transform()->SetLocalScale({1, 1, 1});
    auto* view = window->GetComponent<CheatWindowUIBase>();
    // Checked before the panel is recorded, so a prefab without a view never counts as open.
    if (view == nullptr) {
        engine::Object::Destroy(window);
        return;
    }
    // Recorded before InitWindow, so IsWindowOpen and OpenView already find the window while its
    // view sets itself up.
    _windowPanelDict[windowName] = window;
    if (auto* gui = engine::DebugGui::Find()) {
        gui->SetVisible(true);  // the window is drawn by the overlay
    }
    view->InitWindow(windowName);
}

void CheatController::CloseWindow(const std::string& windowName) {
    const auto it = _windowPanelDict.find(windowName);
    if (it == _windowPanelDict.end()) {
        return;
    }
    if (engine::GameObject* window = it->second.get()) {
        window->SetActive(false);  // stops drawing at once; the object goes at the frame's end
        engine::Object::Destroy(window);
    }
    // Erased at once, so the window can be opened again in the same frame while the old object
    // awaits destruction.
    _windowPanelDict.erase(it);
}

void CheatController::AddCoveringTool(std::function<bool()> isOpen) {
    // Empty functions are refused because IsCoveredByTool calls each entry unchecked, and calling
    // an empty std::function throws.
    if (isOpen) {
        _coveringTools.push_back(std::move(isOpen));
    }
}

bool CheatController::IsCoveredByTool() const {
    for (const auto& isOpen : _coveringTools) {
        if (isOpen()) {
            return true;
        }
    }
    return false;
}

void CheatController::ResetForTests() {
    _coveringTools.clear();
    for (auto& [name, window] : _windowPanelDict) {
        if (window) {
            engine::Object::Destroy(window.get());
        }
    }
    _windowPanelDict.clear();
    for (auto& [name, data] : _windowDict) {
        // Views must detach before _windowDict is cleared, as they outlive the data they show.
        if (data->CheatWindowUI != nullptr) {
            data->CheatWindowUI->Detach();  // its tasks go now, the view at the frame's end
        }
    }
    _windowDict.clear();
    _handler.reset();
    _cheatRoot.reset();
    // Lets Initialize run again and build a new handler.
    _isInit = false;
    CheatWindowUIBase::sCategorySave().clear();
}
