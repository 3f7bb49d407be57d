/*
 * Fills a view's control state from a task's callbacks and routes the tester's actions back to
 * them. SetControl stores the state's pointer and runs InitControl under Guarded, which also
 * installs the action lambdas. Those lambdas capture `this`, so a control must not be worked once
 * its CheatObject is destroyed.
 */
#include "cheat/CheatObject.h"

#include "cheat/CheatGuard.h"
#include "cheat/CheatTask.h"

using cheat_detail::Guarded;

namespace {

std::string TaskName(const CheatTask* task) {
    return task != nullptr ? "cheat task \"" + task->title() + "\"" : std::string("cheat task");
}

}  // namespace

// Null only detaches: RefreshControl then skips InitControl, so no callback runs.
void CheatObject::SetControl(CheatControl* control) {
    _control = control;
    RefreshControl();
}

void CheatObject::RefreshControl() {
    if (_control != nullptr) {
        Guarded(TaskName(Task), [&] { InitControl(*_control); });
    }
}

void CheatLabel::InitControl(CheatControl& control) {
    control.text = _onInit ? _onInit() : std::string();
}

void CheatButton::InitControl(CheatControl& control) {
    control.title = _title;
    control.onClick = [this] {
        Guarded(TaskName(Task), [&] {
            if (_onCallBack && Task != nullptr) {
                _onCallBack(*Task);
            }
        });
    };
}

std::string CheatInput::CurrentText() const {
    return InputControl != nullptr ? InputControl->input : Content;
}

void CheatInput::InitControl(CheatControl& control) {
    InputControl = &control;
    Content = _onInit ? _onInit() : std::string();
    control.input = Content;
}

void CheatSlider::InitControl(CheatControl& control) {
    control.isFloor = _isFloor;
    control.min = _min;
    control.max = _max;
    // With no initial callback the slider starts at its minimum. A value from the callback is not
    // clamped to the range here.
    Value = onInit ? onInit() : _min;
    control.value = Value;
    // Two copies are kept in step: the apply button reads `Value`, while the view draws the
    // control's `value`.
    control.onSlide = [this](float v) {
        Value = v;
        if (this->control() != nullptr) {
            this->control()->value = v;
        }
    };
}

void CheatDropDown::InitControl(CheatControl& control) {
    _optionList = _onListInit ? _onListInit() : std::vector<std::string>{};
    control.options = _optionList;
    const std::string current = _onCurrentSelection ? _onCurrentSelection() : std::string();
    // Index 0 stands when the current text matches no option or the list is empty. For options A,
    // B, A and current text A the loop ends at 2.
    _currentSelection = 0;
    for (std::size_t i = 0; i < _optionList.size(); ++i) {
        if (_optionList[i] == current) {
            _currentSelection = static_cast<int>(i);  // the last match wins
        }
    }
    control.selected = _currentSelection;
    control.onSelect = [this](int index) {
        // Choosing the selected entry again does not call back, nor does an index outside the
        // list: with three options, -1 and 3 are dropped.
        if (index == _currentSelection || index < 0 ||
            index >= static_cast<int>(_optionList.size())) {
            return;
        }
        // Stored before the callback runs, so a callback that asks for currentSelection sees the
        // new index, and the choice stands even if the callback throws.
        _currentSelection = index;
        if (this->control() != nullptr) {
            this->control()->selected = index;
        }
        Guarded(TaskName(Task), [&] {
            if (_onValueChange) {
                _onValueChange(index);
            }
        });
    };
}

void CheatToggle::InitControl(CheatControl& control) {
    control.title = _title;
    control.on = _onInit ? _onInit() : false;
    // Unlike the drop-down, there is no check for an unchanged state: each call reaches the
    // callback.
    control.onToggle = [this](bool on) {
        if (this->control() != nullptr) {
            this->control()->on = on;
        }
        Guarded(TaskName(Task), [&] {
            if (_onValueChange) {
                _onValueChange(on);
            }
        });
    };
}
