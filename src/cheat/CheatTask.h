#pragma once
// One named task of the cheat console and its builder. Every Append call adds controls and
// returns the task, so registrations read as one chain:
//
//   CheatController::Instance().AddMainTask("Level", "Jump")
//       .AppendInput([] { return std::string("1"); }, [](const std::string& v) { ... }, true);

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "cheat/CheatObject.h"
#include "core/StringFormat.h"

class CheatWindowData;

class CheatTask {
  public:
    explicit CheatTask(std::string title) : _title(std::move(title)) {}
    CheatTask(const CheatTask&) = delete;
    CheatTask& operator=(const CheatTask&) = delete;

    CheatWindowData* ParentWindowData = nullptr;
    std::vector<std::unique_ptr<CheatObject>> CheatObjList;

    const std::string& title() const { return _title; }

    // A label showing what `onInit` returns (any value with a text form), read each time the
    // label is shown or refreshed. An empty `onInit` logs "AppendLabel Failed".
    CheatTask& AppendLabel(std::function<std::string()> onInit);
    template <class F>
    requires std::is_invocable_v<F&> &&(!std::is_convertible_v<F, std::string>)&&(
        !std::is_same_v<std::invoke_result_t<F&>, std::string>)CheatTask& AppendLabel(F onInit) {
        return AppendLabel(std::function<std::string()>([f = std::move(onInit)]() mutable {
            return ZorviFramework::StringFormat::ToText(f());
        }));
    }
    // A label showing `content`.
    CheatTask& AppendLabel(const std::string& content);
    CheatTask& AppendLabel(const char* content) { return AppendLabel(std::string(content)); }

    CheatTask& AppendButton(std::string title, std::function<void(CheatTask&)> onClick);

    // A text input, then a button "Apply" ("Apply&Close" with `isApplyWithClose`) that hands
    // the field's text to `onValueChanged` (and then closes the window).
    CheatTask& AppendInput(std::function<std::string()> onInit,
                           std::function<void(const std::string&)> onValueChanged,
                           bool isApplyWithClose);

    // Whole-number slider: the button passes the value truncated to an integer.
    CheatTask& AppendSlider(int min, int max, std::function<int()> onInit,
                            std::function<void(int)> onValueChanged, bool isApplyWithClose);
    // Two-decimal slider: the button passes the value as it stands.
    CheatTask& AppendSlider(float min, float max, std::function<float()> onInit,
                            std::function<void(float)> onValueChanged, bool isApplyWithClose);

    CheatTask& AppendDropDown(std::function<std::vector<std::string>()> onListInit,
                              std::function<std::string()> onCurrentSelection,
                              std::function<void(int)> onValueChange);
    CheatTask& AppendToggle(std::string title, std::function<bool()> onInit,
                            std::function<void(bool)> onValueChange);

    // Re-initialises every control that is shown.
    CheatTask& RefreshControl();

  private:
    CheatTask& AppendApplyButton(bool isApplyWithClose, std::function<void()> apply);
    template <class T, class... A>
    T& Add(A&&... args) {
        auto obj = std::make_unique<T>(this, std::forward<A>(args)...);
        T& ref = *obj;
        CheatObjList.push_back(std::move(obj));
        return ref;
    }

    std::string _title;
};
