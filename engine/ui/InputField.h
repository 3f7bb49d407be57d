#pragma once
// A text box the player types into. A press on it gives it the focus (it becomes the event
// system's selected object); while focused it takes the frame's typed text and keys from the
// event system (the platform's Text and Key events): characters are inserted at the caret,
// Backspace/Delete remove one character, Left/Right/Home/End move the caret, Return ends a
// single-line edit (a multi-line field inserts a line break). A press elsewhere ends the edit.
//
// The shown text goes to `textComponent`; `placeholder` is shown only while the text is empty.
// The character limit (0: none) counts characters, not bytes. Typed control characters are
// dropped; invalid UTF-8 arrives as U+FFFD. The caret is a thin image on the text's object that
// blinks while focused.
//
// Template type "InputField" (RegisterInputField): text, characterLimit, lineType
// ("SingleLine", "MultiLineNewline"), textComponent {"ref"}, placeholder {"ref"},
// caretBlinkRate, caretWidth, caretColor, readOnly, interactable.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class InputField : public Selectable {
  public:
    enum class LineType { SingleLine = 0, MultiLineNewline = 1 };

    // Key codes of the platform's Key events (SDL key codes).
    static constexpr int KeyBackspace = 8;
    static constexpr int KeyReturn = 13;
    static constexpr int KeyEscape = 27;
    static constexpr int KeyDelete = 127;
    static constexpr int KeyRight = 0x4000004F;
    static constexpr int KeyLeft = 0x40000050;
    static constexpr int KeyHome = 0x4000004A;
    static constexpr int KeyEnd = 0x4000004D;
    static constexpr int KeyKeypadEnter = 0x40000058;

    using ValueEvent = UIEvent<const std::string&>;

    // The text (UTF-8). Setting it clips it to the character limit and moves the caret to the
    // end; onValueChanged runs when the text changed.
    const std::string& text() const { return text_; }
    void SetText(std::string_view value);
    // Inserts typed text at the caret as the keyboard would (control characters dropped, the
    // character limit kept). Works only while focused; returns whether anything was inserted.
    bool TypeText(std::string_view typed);
    // Handles one key as the keyboard would (only while focused).
    void ProcessKey(int key);

    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret on
    float caretWidth = 2;
    Color caretColor{0.196f, 0.196f, 0.196f, 1};

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* text);
    Handle<Text>& textComponentHandle() { return textComponent_; }
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* graphic);
    Handle<Graphic>& placeholderHandle() { return placeholder_; }

    // Caret position in characters from the start (0 .. character count).
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    int characterCount() const { return static_cast<int>(chars_.size()); }

    bool isFocused() const { return focused_; }
    // Gives the field the focus (and makes it the event system's selected object).
    void ActivateInputField();
    // Ends the edit: onEndEdit runs with the text.
    void DeactivateInputField();

    ValueEvent& onValueChanged() { return onValueChanged_; }
    ValueEvent& onEndEdit() { return onEndEdit_; }

    // The caret image while it exists (made at the first focus).
    Image* caret() const { return caretImage_.get(); }
    // Whether the caret is drawn now.
    bool caretVisible() const;

    // The focused field of the current event system, or null.
    static InputField* Focused();

    void OnPointerDown(PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Changed(bool notify);
    void UpdateLabel();
    void UpdateCaret();
    void Insert(std::u32string_view chars);

    std::string text_;
    std::u32string chars_;
    int characterLimit_ = 0;
    int caret_ = 0;
    bool focused_ = false;
    float blinkStart_ = 0;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<Image> caretImage_;
    ValueEvent onValueChanged_;
    ValueEvent onEndEdit_;
};

// Registers "InputField" for templates. Safe to call more than once.
void RegisterInputField();

}  // namespace engine
