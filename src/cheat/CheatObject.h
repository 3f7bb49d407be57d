#pragma once
// The controls a cheat task is built from: labels, buttons, text inputs, sliders, drop-downs
// and toggles. A control knows its callbacks; the window that shows it hands it a
// `CheatControl` (the view's state for one control: the text it shows, the value under the
// player's finger, what a press does), and `InitControl` fills that state from the callbacks,
// exactly once per showing and again on every refresh.

#include <functional>
#include <string>
#include <vector>

class CheatTask;

// What the window draws for one control. The view edits `input`, `value`, `selected` and
// `on` as the tester works the control and calls the matching action.
struct CheatControl {
    std::string title;                   // button and toggle captions
    std::string text;                    // label text
    std::string input;                   // the text field's content
    float min = 0, max = 1, value = 0;   // slider
    bool isFloor = false;                // slider shows whole numbers
    std::vector<std::string> options;    // drop-down entries
    int selected = 0;                    // drop-down index
    bool on = false;                     // toggle
    std::function<void()> onClick;       // button
    std::function<void(float)> onSlide;  // slider moved
    std::function<void(int)> onSelect;   // drop-down changed
    std::function<void(bool)> onToggle;  // toggle flipped
};

class CheatObject {
  public:
    enum class EType {
        None = 0,
        Label = 1,
        Button = 2,
        Input = 3,
        Slider = 4,
        DropDown = 5,
        Toggle = 6
    };

    CheatObject(CheatTask* task, EType type) : Task(task), Type(type) {}
    virtual ~CheatObject() = default;
    CheatObject(const CheatObject&) = delete;
    CheatObject& operator=(const CheatObject&) = delete;

    CheatTask* Task;
    const EType Type;

    // Stores the shown control (null when the window stops showing it) and fills it.
    void SetControl(CheatControl* control);
    void RefreshControl();
    CheatControl* control() const { return _control; }

  protected:
    virtual void InitControl(CheatControl& control) = 0;

  private:
    CheatControl* _control = nullptr;
};

class CheatLabel : public CheatObject {
  public:
    CheatLabel(CheatTask* task, std::function<std::string()> onInit)
        : CheatObject(task, EType::Label), _onInit(std::move(onInit)) {}

  protected:
    void InitControl(CheatControl& control) override;

  private:
    std::function<std::string()> _onInit;
};

class CheatButton : public CheatObject {
  public:
    CheatButton(CheatTask* task, std::string title, std::function<void(CheatTask&)> onCallBack)
        : CheatObject(task, EType::Button),
          _title(std::move(title)),
          _onCallBack(std::move(onCallBack)) {}

  protected:
    void InitControl(CheatControl& control) override;

  private:
    std::string _title;
    std::function<void(CheatTask&)> _onCallBack;
};

class CheatInput : public CheatObject {
  public:
    CheatInput(CheatTask* task, std::function<std::string()> onInit)
        : CheatObject(task, EType::Input), _onInit(std::move(onInit)) {}

    std::string Content;
    CheatControl* InputControl = nullptr;

    // The field's current text: what the tester typed while shown, else the initial content.
    std::string CurrentText() const;

  protected:
    void InitControl(CheatControl& control) override;

  private:
    std::function<std::string()> _onInit;
};

class CheatSlider : public CheatObject {
  public:
    CheatSlider(CheatTask* task, float min, float max, std::function<float()> onInit, bool isFloor)
        : CheatObject(task, EType::Slider),
          _min(min),
          _max(max),
          onInit(std::move(onInit)),
          _isFloor(isFloor) {}

    float Value = 0;

  protected:
    void InitControl(CheatControl& control) override;

  private:
    float _min;
    float _max;
    std::function<float()> onInit;
    bool _isFloor;
};

class CheatDropDown : public CheatObject {
  public:
    CheatDropDown(CheatTask* task, std::function<std::vector<std::string>()> onListInit,
                  std::function<std::string()> onCurrentSelection,
                  std::function<void(int)> onValueChange)
        : CheatObject(task, EType::DropDown),
          _onListInit(std::move(onListInit)),
          _onCurrentSelection(std::move(onCurrentSelection)),
          _onValueChange(std::move(onValueChange)) {}

    int currentSelection() const { return _currentSelection; }

  protected:
    void InitControl(CheatControl& control) override;

  private:
    std::function<std::vector<std::string>()> _onListInit;
    std::function<std::string()> _onCurrentSelection;
    std::function<void(int)> _onValueChange;
    std::vector<std::string> _optionList;
    int _currentSelection = 0;
};

class CheatToggle : public CheatObject {
  public:
    CheatToggle(CheatTask* task, std::string title, std::function<bool()> onInit,
                std::function<void(bool)> onValueChange)
        : CheatObject(task, EType::Toggle),
          _title(std::move(title)),
          _onInit(std::move(onInit)),
          _onValueChange(std::move(onValueChange)) {}

  protected:
    void InitControl(CheatControl& control) override;

  private:
    std::string _title;
    std::function<bool()> _onInit;
    std::function<void(bool)> _onValueChange;
};
