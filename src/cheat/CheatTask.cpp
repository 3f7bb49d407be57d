/*
 * Builds a task's list of controls and ties each text input or slider to the apply button appended
 * after it. Builder calls only store callbacks; these run later, when a control is filled or
 * worked. Apply lambdas keep references to the objects in CheatObjList, which stay valid as the
 * list grows because it holds unique_ptrs: growth moves the pointers, not the objects.
 */
#include "cheat/CheatTask.h"

#include "cheat/CheatGuard.h"
#include "cheat/CheatWindowData.h"
#include "diagnostics/GameLog.h"

namespace {

constexpr const char* kBuilderFailed = "AppendLabel Failed";

}  // namespace

// A rejected label adds nothing but still returns the task, so the rest of the chain goes on.
CheatTask& CheatTask::AppendLabel(std::function<std::string()> onInit) {
    if (!onInit) {
        ZorviFramework::GameLog::LogError(cheat_detail::kLogTag, kBuilderFailed);
        return *this;
    }
    Add<CheatLabel>(std::move(onInit));
    return *this;
}

// The text is copied into the callback, so a refresh shows the same content again.
CheatTask& CheatTask::AppendLabel(const std::string& content) {
    Add<CheatLabel>([content] { return content; });
    return *this;
}

CheatTask& CheatTask::AppendButton(std::string title, std::function<void(CheatTask&)> onClick) {
    Add<CheatButton>(std::move(title), std::move(onClick));
    return *this;
}

// The value is applied before the window closes. If `apply` throws, Close is skipped and the
// exception ends in the Guarded call of CheatButton, so the window stays open.
CheatTask& CheatTask::AppendApplyButton(bool isApplyWithClose, std::function<void()> apply) {
    return AppendButton(isApplyWithClose ? "Apply&Close" : "Apply",
                        [apply = std::move(apply), isApplyWithClose](CheatTask& task) {
                            apply();
                            if (isApplyWithClose && task.ParentWindowData != nullptr) {
                                task.ParentWindowData->Close();
                            }
                        });
}

CheatTask& CheatTask::AppendInput(std::function<std::string()> onInit,
                                  std::function<void(const std::string&)> onValueChanged,
                                  bool isApplyWithClose) {
    // Both callbacks are checked before anything is added, so a rejected call leaves neither a
    // field nor a lone button.
    if (!onInit || !onValueChanged) {
        ZorviFramework::GameLog::LogError(cheat_detail::kLogTag, kBuilderFailed);
        return *this;
    }
    CheatInput& input = Add<CheatInput>(std::move(onInit));
    return AppendApplyButton(isApplyWithClose,
                             [&input, onValueChanged = std::move(onValueChanged)] {
                                 onValueChanged(input.CurrentText());
                             });
}

CheatTask& CheatTask::AppendSlider(int min, int max, std::function<int()> onInit,
                                   std::function<void(int)> onValueChanged, bool isApplyWithClose) {
    std::function<float()> init;
    // An empty callback has to stay empty, which makes the slider start at its minimum. Wrapping
    // it anyway would give a callable that throws std::bad_function_call when the slider is
    // filled.
    if (onInit) {
        init = [f = std::move(onInit)] { return static_cast<float>(f()); };
    }
    // The bounds pass through float, which holds whole numbers exactly only up to 16777216 in
    // size.
    CheatSlider& slider =
        Add<CheatSlider>(static_cast<float>(min), static_cast<float>(max), std::move(init), true);
    return AppendApplyButton(
        isApplyWithClose, [&slider, onValueChanged = std::move(onValueChanged)] {
            // A missing handler is accepted here, unlike in AppendInput: the slider and button
            // still appear, and a press applies nothing but can still close the window.
            if (onValueChanged) {
                // A slider left at 6.9 passes 6, and one at -2.7 passes -2.
                onValueChanged(static_cast<int>(slider.Value));  // truncated toward zero
            }
        });
}

CheatTask& CheatTask::AppendSlider(float min, float max, std::function<float()> onInit,
                                   std::function<void(float)> onValueChanged,
                                   bool isApplyWithClose) {
    CheatSlider& slider = Add<CheatSlider>(min, max, std::move(onInit), false);
    return AppendApplyButton(isApplyWithClose,
                             [&slider, onValueChanged = std::move(onValueChanged)] {
                                 if (onValueChanged) {
                                     onValueChanged(slider.Value);
                                 }
                             });
}

// No apply button is added: a new choice reaches `onValueChange` at once, through the control's
// onSelect.
CheatTask& CheatTask::AppendDropDown(std::function<std::vector<std::string>()> onListInit,
                                     std::function<std::string()> onCurrentSelection,
                                     std::function<void(int)> onValueChange) {
    Add<CheatDropDown>(std::move(onListInit), std::move(onCurrentSelection),
                       std::move(onValueChange));
    return *this;
}

CheatTask& CheatTask::AppendToggle(std::string title, std::function<bool()> onInit,
                                   std::function<void(bool)> onValueChange) {
    Add<CheatToggle>(std::move(title), std::move(onInit), std::move(onValueChange));
    return *this;
}

// Edits not yet applied are lost, since filling a control again puts back its initial text or
// value. Objects with no control attached are passed over.
CheatTask& CheatTask::RefreshControl() {
    for (auto& obj : CheatObjList) {
        obj->RefreshControl();
    }
    return *this;
}
