/*
 * Keeps an editable line or block of text as code points plus a caret index between 0 and their
 * count, and derives the UTF-8 copy, the label, the placeholder and the caret image from them.
 * Edits end in Changed, which refreshes those derived parts before it tells the listeners. While
 * the field has focus, Update takes the frame's typed text and keys from the event system and
 * feeds them to TypeText and ProcessKey. Focus also needs the event system's selection: once
 * another object is selected, the next Update ends the edit. Template loading is registered at the
 * end.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

namespace {

using engine::EncodeUtf8;

// Covers both control blocks and DEL: tab (0x09) and 0x85 count as control, a space (0x20) and a
// no-break space (0xA0) do not.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

// ---- text -------------------------------------------------------------------------------

void InputField::SetText(std::string_view value) {
    // The limit counts code points, not bytes, so an accented letter stored as one code point uses
    // one place. Unlike Insert, nothing is filtered here.
    std::u32string chars = TextGenerator::DecodeUtf8(value);
    if (characterLimit_ > 0 && static_cast<int>(chars.size()) > characterLimit_) {
        chars.resize(static_cast<std::size_t>(characterLimit_));
    }
    // Compared before the move below empties the new text. Setting an equal text still moves the
    // caret to the end and refreshes the label, but listeners are not called.
    const bool changed = chars != chars_;
    chars_ = std::move(chars);
    caret_ = static_cast<int>(chars_.size());
    Changed(changed);
}

void InputField::SetCharacterLimit(int limit) {
    // Zero means no limit, and negative values are folded into it.
    characterLimit_ = limit < 0 ? 0 : limit;
    if (characterLimit_ > 0 && static_cast<int>(chars_.size()) > characterLimit_) {
        chars_.resize(static_cast<std::size_t>(characterLimit_));
        // The caret must not stay beyond the shortened text, since Insert uses it as an index.
        caret_ = std::min(caret_, characterLimit_);
        Changed(true);
    }
}

// Inserts at the caret what the filter and the limit let through; the rest is dropped silently.
// Focus and readOnly are not checked here, so callers do that first.
void InputField::Insert(std::u32string_view chars) {
    std::u32string accepted;
    for (char32_t c : chars) {
        // A newline is itself a control character, so it is decided by the line type alone; the
        // other characters go through IsControl.
        if (c == U'\n' ? lineType != LineType::MultiLineNewline : IsControl(c)) {
            continue;
        }
        accepted.push_back(c);
    }
    if (characterLimit_ > 0) {
        // With a limit of 10 and 8 characters present, room is 2, so inserting "abcde" adds "ab".
        // A full field returns before the cast below could turn a negative room into a huge size.
        const int room = characterLimit_ - static_cast<int>(chars_.size());
        if (room <= 0) {
            return;
        }
        if (static_cast<int>(accepted.size()) > room) {
            accepted.resize(static_cast<std::size_t>(room));
        }
    }
    if (accepted.empty()) {
        return;
    }
    chars_.insert(static_cast<std::size_t>(caret_), accepted);
    caret_ += static_cast<int>(accepted.size());
    Changed(true);
}

bool InputField::TypeText(std::string_view typed) {
    if (!focused_ || readOnly || typed.empty()) {
        return false;
    }
    // Comparing lengths makes the result false when the filter or the limit accepted nothing.
    const std::size_t before = chars_.size();
    Insert(TextGenerator::DecodeUtf8(typed));
    // Restarting the blink keeps the caret lit while typing. The caret update inside Insert still
    // used the old start, hence the second one here.
    blinkStart_ = Time::unscaledTime();
    UpdateCaret();
    return chars_.size() != before;
}

// Applies one key to the text or the caret. Caret keys work in a read-only field too, while the
// editing keys are ignored there. Steps and deletions go by single code points.
void InputField::ProcessKey(int key) {
    if (!focused_) {
        return;
    }
    blinkStart_ = Time::unscaledTime();
    const int count = static_cast<int>(chars_.size());
    switch (key) {
        case KeyBackspace:
            if (!readOnly && caret_ > 0) {
                chars_.erase(static_cast<std::size_t>(caret_ - 1), 1);
                --caret_;
                Changed(true);
            }
            break;
        case KeyDelete:
            if (!readOnly && caret_ < count) {
                chars_.erase(static_cast<std::size_t>(caret_), 1);
                Changed(true);
            }
            break;
        case KeyLeft:
            caret_ = std::max(0, caret_ - 1);
            break;
        case KeyRight:
            caret_ = std::min(count, caret_ + 1);
            break;
        case KeyHome:
            caret_ = 0;
            break;
        case KeyEnd:
            caret_ = count;
            break;
        case KeyReturn:
        case KeyKeypadEnter:
            if (lineType == LineType::MultiLineNewline) {
                if (!readOnly) {
                    Insert(U"\n");
                }
            } else {
                // In a single-line field Return finishes the edit. The early return skips the
                // caret update, which DeactivateInputField has already done.
                DeactivateInputField();
                return;
            }
            break;
        case KeyEscape:
            // Escape keeps the text as it stands; the earlier text is not restored.
            DeactivateInputField();
            return;
        default:
            break;
    }
    UpdateCaret();
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(chars_.size()));
    UpdateCaret();
}

// The order matters: the label is filled from text_, the caret is placed from the label's layout,
// and listeners run last so that they find the field up to date.
void InputField::Changed(bool notify) {
    text_ = EncodeUtf8(chars_);
    UpdateLabel();
    UpdateCaret();
    if (notify) {
        onValueChanged_.Invoke(text_);
    }
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* graphic) {
    placeholder_ = graphic;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.get()) {
        if (label->text() != text_) {
            label->SetText(text_);
        }
    }
    if (Graphic* ph = placeholder_.get()) {
        // Only an empty text shows the placeholder; focus plays no part, so it stays until the
        // first character arrives.
        const bool show = chars_.empty();
        if (ph->enabled() != show) {
            ph->SetEnabled(show);
        }
    }
}

// ---- focus ------------------------------------------------------------------------------

InputField* InputField::Focused() {
    EventSystem* system = EventSystem::current();
    if (system == nullptr) {
        return nullptr;
    }
    GameObject* selected = system->currentSelectedGameObject();
    if (selected == nullptr) {
        return nullptr;
    }
    InputField* field = selected->GetComponent<InputField>();
    // Being selected is not enough: a field whose edit has ended, or that was selected without
    // being activated, does not count.
    return field != nullptr && field->isFocused() ? field : nullptr;
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    if (EventSystem* system = EventSystem::current()) {
        // Selected before the focus is set, because Update drops the focus of a field that is not
        // the selected object.
        system->SetSelectedGameObject(gameObject());
    }
    // The caret jumps to the end only when focus is gained; activating a focused field again
    // leaves it where it was.
    if (!focused_) {
        focused_ = true;
        caret_ = static_cast<int>(chars_.size());
    }
    blinkStart_ = Time::unscaledTime();
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before anything else, so a nested call returns at the check above and onEndEdit runs
    // once per edit.
    focused_ = false;
    // The selection may already have moved to another object, which must keep it.
    if (EventSystem* system = EventSystem::current();
        system != nullptr && system->currentSelectedGameObject() == gameObject()) {
        system->SetSelectedGameObject(nullptr);
    }
    UpdateCaret();
    onEndEdit_.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) {
        ActivateInputField();
    }
}

// ---- lifecycle --------------------------------------------------------------------------

void InputField::Awake() {
    Selectable::Awake();
    // The template reader binds the label and placeholder through their handles, bypassing the
    // setters that refresh them, so the text is shown from here.
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends a running edit first, so listeners get onEndEdit and the caret is hidden when a focused
    // field is switched off.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) {
        return;
    }
    EventSystem* system = EventSystem::current();
    if (system == nullptr || system->currentSelectedGameObject() != gameObject() ||
        !IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Text goes in before the frame's keys: "ab" and Backspace arriving in one frame leave "a".
    if (!system->typedText().empty()) {
        TypeText(system->typedText());
    }
    for (int key : system->pressedKeys()) {
        ProcessKey(key);
        // A key or a listener it triggered may have ended the edit; the remaining keys are then
        // dropped.
        if (!focused_) {
            return;
        }
    }
    // Needed in frames without input as well, since this is what makes the caret blink.
    UpdateCaret();
}

// ---- caret ------------------------------------------------------------------------------

bool InputField::caretVisible() const {
    if (!focused_) {
        return false;
    }
    // A rate of zero or less gives a steady caret and keeps the division below away from zero.
    if (caretBlinkRate <= 0) {
        return true;
    }
    // The caret is lit for the first half of each period. At a rate of 2 the period is 0.5 s: 0.1
    // s after the start it shows, at 0.3 s it is hidden, at 0.6 s it shows again.
    const float period = 1.0f / caretBlinkRate;
    return std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5f;
}

// Creates the caret image on first focus, then matches its visibility, colour and place to the
// current state. It runs every frame while focused, so setters are called only for values that
// differ.
void InputField::UpdateCaret() {
    Text* label = textComponent_.get();
    if (label == nullptr || label->gameObject() == nullptr) {
        return;
    }
    Image* caretImg = caretImage_.get();
    if (caretImg == nullptr) {
        if (!focused_) {
            return;
        }
        // A child of the label, so that it can be placed in the label's own coordinates.
        GameObject* go = GameObject::CreateUI("Caret", label->gameObject());
        if (go == nullptr) {
            return;
        }
        go->SetLayer(label->gameObject()->layer());
        caretImg = go->AddComponent<Image>();
        // Presses must reach what lies under the caret.
        caretImg->raycastTarget = false;
        caretImage_ = caretImg;
    }
    const bool visible = caretVisible();
    if (caretImg->enabled() != visible) {
        caretImg->SetEnabled(visible);
    }
    if (caretImg->color() != caretColor) {
        caretImg->SetColor(caretColor);
    }
    if (!focused_) {
        return;
    }

    // Place it at the caret's character in the label's local units.
    const RectTransform* labelRect = label->gameObject()->rectTransform();
    const Rect box = labelRect != nullptr ? labelRect->rect() : Rect{};
    const TextGenerator& gen = label->cachedTextGenerator();
    const auto& chars = gen.characters();
    const auto& lines = gen.lines();
    float height = static_cast<float>(label->fontSize());
    Vector2 at;
    const int shown = static_cast<int>(chars.size());
    // Takes the last listed line that starts at or before the index. With lines starting at 0 and
    // 6, index 5 gets the first line's height and index 7 the second's; without lines the font
    // size stands.
    auto lineHeightOf = [&](int index) {
        float h = height;
        for (const UILineInfo& line : lines) {
            if (line.startCharIdx <= index) {
                h = line.height;
            }
        }
        return h;
    };
    if (shown > 0 && caret_ < shown) {
        at = chars[static_cast<std::size_t>(caret_)].cursorPos;
        height = lineHeightOf(caret_);
    } else if (shown > 0) {
        // Past the last laid-out character the caret sits on that character's right edge: a cursor
        // at x 20 and a width of 8 give 28.
        const UICharInfo& last = chars.back();
        at = {last.cursorPos.x + last.charWidth, last.cursorPos.y};
        height = lineHeightOf(shown - 1);
    } else {
        // With no characters laid out, the alignment decides. Its value is row * 3 + column, so 5
        // means middle row, right column. The y computed is the caret's top: in the middle row a
        // height of 20 around a centre of 0 starts at 10 and ends at -10.
        const int a = static_cast<int>(label->alignment());
        const int column = a % 3, row = a / 3;
        at.x = column == 0 ? box.xMin() : column == 1 ? box.center().x : box.xMax();
        at.y = row == 0 ? box.yMax() : row == 1 ? box.center().y + height / 2 : box.yMin() + height;
    }
    RectTransform* rt = caretImg->gameObject()->rectTransform();
    // Local positions count from the label's pivot, so anchoring the caret there lets the anchored
    // position equal the local point. The caret's own pivot is its top-left corner, the point
    // computed above.
    const Vector2 pivot = labelRect != nullptr ? labelRect->pivot() : Vector2{0.5f, 0.5f};
    if (rt->anchorMin() != pivot || rt->anchorMax() != pivot) {
        rt->SetAnchors(pivot, pivot);
    }
    if (rt->pivot() != Vector2{0, 1}) {
        rt->SetPivot({0, 1});
    }
    const Vector2 size{caretWidth, height};
    if (rt->sizeDelta() != size) {
        rt->SetSizeDelta(size);
    }
    if (rt->anchoredPosition() != at) {
        rt->SetAnchoredPosition(at);
    }
}

// ---- templates --------------------------------------------------------------------------

void RegisterInputField() {
    ComponentRegistry::Register(
        "InputField", [](GameObject& go) -> Component* { return go.AddComponent<InputField>(); },
        [](Component& c, FieldReader& r) {
            auto& field = static_cast<InputField&>(c);
            // The limit is read before the text so that SetText already applies it: a limit of 3
            // turns "abcde" into "abc".
            int limit = 0;
            if (r.ReadOptional("characterLimit", limit)) {
                field.SetCharacterLimit(limit);
            }
            if (const nlohmann::json* j = r.Get("lineType")) {
                if (j->is_string()) {
                    const std::string name = j->get<std::string>();
                    if (name == "SingleLine") {
                        field.lineType = InputField::LineType::SingleLine;
                    } else if (name == "MultiLineNewline") {
                        field.lineType = InputField::LineType::MultiLineNewline;
                    } else {
                        // An unknown name is reported and the line type keeps its current value.
                        r.WrongType("lineType", "\"SingleLine\" or \"MultiLineNewline\"");
                    }
                } else {
                    r.ReadOptional("lineType", field.lineType);
                }
            }
            std::string text;
            if (r.ReadOptional("text", text)) {
                field.SetText(text);
            }
            r.ReadOptional("caretBlinkRate", field.caretBlinkRate);
            r.ReadOptional("caretWidth", field.caretWidth);
            r.ReadOptional("caretColor", field.caretColor);
            r.ReadOptional("readOnly", field.readOnly);
            bool interactable = true;
            if (r.ReadOptional("interactable", interactable)) {
                field.SetInteractable(interactable);
            }
            r.ReadRef("textComponent", field.textComponentHandle(), true);
            r.ReadRef("placeholder", field.placeholderHandle(), true);
        });
}

}  // namespace engine
