// The input field: focus by a press, typing through the platform's Text and Key events, the
// character limit, the caret, the placeholder, and fields from templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UITestSupport.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::InputField;
using EventType = engine::PlatformEvent::Type;

class InputWorld : public uitest::UIWorld {
  protected:
    void SetUp() override {
        // The base set-up has to come first: the canvas used as the parent below belongs to it.
        UIWorld::SetUp();
        // Templates name components by type, so these registrations must precede the
        // InstantiateJson calls in the template test.
        engine::RegisterUIComponents();
        engine::RegisterInputField();
        engine::GameObject* go = engine::GameObject::CreateUI("Comment", canvas->gameObject());
        // Both anchors sit in the canvas corner, so the field keeps a fixed size and its position
        // counts from that corner. Focus() taps the same 400, 400; move the two together.
        go->rectTransform()->SetAnchors({0, 0}, {0, 0});
        go->rectTransform()->SetSizeDelta({600, 120});
        go->rectTransform()->SetAnchoredPosition({400, 400});
        go->AddComponent<engine::Image>();
        engine::GameObject* textObj = engine::GameObject::CreateUI("Text", go);
        textObj->rectTransform()->SetAnchors({0, 0}, {1, 1});
        textObj->rectTransform()->SetSizeDelta({0, 0});
        label = textObj->AddComponent<engine::Text>();
        // Labels ignore presses, so a tap reaches the image on the field's own object instead of
        // stopping at the text drawn over it.
        label->raycastTarget = false;
        label->SetFontSize(40);
        engine::GameObject* phObj = engine::GameObject::CreateUI("Placeholder", go);
        placeholder = phObj->AddComponent<engine::Text>();
        placeholder->raycastTarget = false;
        placeholder->SetText("Tell us more");
        field = go->AddComponent<InputField>();
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged().AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit().AddListener([this](const std::string& t) { ends.push_back(t); });
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng->Tick();
        }
    }
    void Focus() { Tap(400, 400); }
    // The event is only queued here; the tick in Frames delivers it. A whole string travels in one
    // event, which is why one call leads to one entry in changes.
    void Typed(const std::string& text) {
        engine::PlatformEvent e;
        e.type = EventType::Text;
        e.text = text;
        platform->QueueEvent(e);
        Frames(1);
    }
    // Sends the key without a Text event, so a line break after KeyReturn can come only from the
    // field's handling of the key.
    void Key(int key) {
        engine::PlatformEvent e;
        e.type = EventType::Key;
        e.key = key;
        platform->QueueEvent(e);
        Frames(1);
    }

    // A template object: a stretched rect with these components and children.
    static nlohmann::json Node(const std::string& name, nlohmann::json components,
                               nlohmann::json children = nlohmann::json::array()) {
        // nlohmann turns a brace list into an object when every element is a pair starting with a
        // string, and into an array otherwise, so {0, 0} becomes an array.
        return {{"name", name},
                {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                {"components", std::move(components)},
                {"children", std::move(children)}};
    }

    LogCapture log;
    engine::Text* label = nullptr;
    engine::Text* placeholder = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputWorld, TypingNeedsTheFocusThatAPressGives) {
    // With no field focused the text is dropped, not kept for later: after the tap the field holds
    // just what was typed since.
    Typed("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isFocused());
    Focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), field->gameObject());
    EXPECT_EQ(InputField::Focused(), field);
    Typed("Nice ");
    Typed("game");
    EXPECT_EQ(field->text(), "Nice game");
    EXPECT_EQ(label->text(), "Nice game");
    // Listeners get the full text after each edit, not the piece that was typed.
    EXPECT_EQ(changes, (std::vector<std::string>{"Nice ", "Nice game"}));
}

TEST_F(InputWorld, ThePlaceholderShowsOnlyWhileTheTextIsEmpty) {
    EXPECT_TRUE(placeholder->enabled());
    Focus();
    EXPECT_TRUE(placeholder->enabled()) << "focus alone keeps it";
    Typed("a");
    EXPECT_FALSE(placeholder->enabled());
    // Removing the last character brings the placeholder back while the field still has the focus,
    // so its visibility follows the text alone.
    Key(InputField::KeyBackspace);
    EXPECT_TRUE(placeholder->enabled());
}

TEST_F(InputWorld, EditingKeysActAtTheCaret) {
    struct Step {
        enum { Text, Key } kind;
        std::string text;
        int key;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string expected;
        int caret;
    };
    // Caret positions count characters, not bytes: after a backspace "на" takes four bytes but the
    // caret is at 2. In "left then insert" the caret goes from 2 to 1, and typing b moves it to 2
    // again. The control-character string is split before the c because a hex escape would
    // otherwise take that letter as another digit.
    const std::vector<Case> cases = {
        {"typing appends", {{Step::Text, "abc", 0}}, "abc", 3},
        {"backspace removes before the caret",
         {{Step::Text, "abc", 0}, {Step::Key, "", InputField::KeyBackspace}},
         "ab",
         2},
        {"left then insert",
         {{Step::Text, "ac", 0}, {Step::Key, "", InputField::KeyLeft}, {Step::Text, "b", 0}},
         "abc",
         2},
        {"home then delete",
         {{Step::Text, "xabc", 0},
          {Step::Key, "", InputField::KeyHome},
          {Step::Key, "", InputField::KeyDelete}},
         "abc",
         0},
        {"end after home",
         {{Step::Text, "ab", 0},
          {Step::Key, "", InputField::KeyHome},
          {Step::Key, "", InputField::KeyEnd},
          {Step::Text, "c", 0}},
         "abc",
         3},
        {"backspace at the start does nothing",
         {{Step::Text, "ab", 0},
          {Step::Key, "", InputField::KeyHome},
          {Step::Key, "", InputField::KeyBackspace}},
         "ab",
         0},
        {"delete at the end does nothing",
         {{Step::Text, "ab", 0}, {Step::Key, "", InputField::KeyDelete}},
         "ab",
         2},
        {"a multi-byte character is one character",
         {{Step::Text, "наш", 0}, {Step::Key, "", InputField::KeyBackspace}},
         "на",
         2},
        {"control characters are dropped",
         {{Step::Text,
           "a\tb\x01\x7f"
           "c",
           0}},
         "abc",
         3},
        {"invalid bytes arrive as a replacement character",
         {{Step::Text, "a\xff", 0}},
         "a\xEF\xBF\xBD",
         2},
        {"single line: no line breaks typed", {{Step::Text, "a\nb", 0}}, "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The field is shared by all cases and stays focused between them. Emptying it is what
        // brings the text and the caret back to the start before the next case.
        field->SetText("");
        Focus();
        for (const Step& s : c.steps) {
            if (s.kind == Step::Text) {
                Typed(s.text);
            } else {
                Key(s.key);
            }
        }
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->caretPosition(), c.caret);
    }
}

TEST_F(InputWorld, TheCharacterLimitCountsCharacters) {
    field->SetCharacterLimit(5);
    Focus();
    // Eight characters of three bytes each, of which five are kept. A limit counted in bytes would
    // leave just the first one.
    Typed("日本語のテキスト");
    EXPECT_EQ(field->text(), "日本語のテ");
    EXPECT_EQ(field->characterCount(), 5);
    Typed("x");
    EXPECT_EQ(field->text(), "日本語のテ") << "full";
    Key(InputField::KeyHome);
    Typed("y");
    EXPECT_EQ(field->text(), "日本語のテ") << "full, wherever the caret is";
    // Setting a text or a lower limit clips as well.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Lowering the limit clips the text already there, and the caret must end up within it: 2, the
    // new end.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->caretPosition(), 2);
    field->SetCharacterLimit(0);
    Typed("cdefghijkl");
    EXPECT_EQ(field->text(), "abcdefghijkl") << "0 means no limit";
}

TEST_F(InputWorld, ReturnEndsASingleLineEditAndBreaksAMultiLineOne) {
    Focus();
    Typed("one");
    // Ending the edit does three things that are checked here: the focus goes, onEndEdit receives
    // the final text once, and the event system's selection is cleared.
    Key(InputField::KeyReturn);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"one"});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);

    field->lineType = InputField::LineType::MultiLineNewline;
    Focus();
    // The text "one" survived the end of the edit, and on the new focus the caret is behind it, so
    // the break and "two" are appended. The count of end events stays at 1, as Return did not
    // close this edit.
    Key(InputField::KeyReturn);
    Typed("two");
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "one\ntwo");
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputWorld, APressElsewhereEndsTheEdit) {
    Focus();
    Typed("hi");
    // The field covers about 100 to 700 by 340 to 460, so this point is well outside it. Losing
    // the focus this way reports the text through onEndEdit as Return does, and later typing no
    // longer arrives.
    Tap(1000, 1800);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"hi"});
    Typed("more");
    EXPECT_EQ(field->text(), "hi");
}

TEST_F(InputWorld, ReadOnlyAndNonInteractableFieldsTakeNoText) {
    // Read-only stops the editing but not the focus, whereas a field that is not interactable
    // refuses the focus as well.
    field->readOnly = true;
    Focus();
    EXPECT_TRUE(field->isFocused());
    Typed("x");
    Key(InputField::KeyBackspace);
    EXPECT_EQ(field->text(), "");
    field->readOnly = false;
    // Drops the focus gained above; otherwise the check after the next tap could not tell whether
    // that tap had given it.
    field->DeactivateInputField();
    field->SetInteractable(false);
    Focus();
    EXPECT_FALSE(field->isFocused());
    Typed("y");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputWorld, TheCaretFollowsTheTextAndGoesWithTheFocus) {
    Focus();
    engine::Image* caret = field->caret();
    ASSERT_NE(caret, nullptr);
    // As a child of the label, the caret is placed in the label's own space and moves along with
    // it.
    EXPECT_EQ(caret->transform()->parent(), label->transform());
    EXPECT_TRUE(caret->enabled());
    // Position with no text, kept as the reference: typing must move the caret to the right of it,
    // and KeyLeft back from the end. Comparisons are used because exact widths depend on the font.
    const float emptyX = caret->rectTransform()->anchoredPosition().x;
    Typed("wide text");
    const float endX = caret->rectTransform()->anchoredPosition().x;
    EXPECT_GT(endX, emptyX);
    Key(InputField::KeyLeft);
    EXPECT_LT(caret->rectTransform()->anchoredPosition().x, endX);
    EXPECT_GT(caret->rectTransform()->sizeDelta().y, 0);
    field->DeactivateInputField();
    // Losing the focus disables the caret; the object itself is still there to be asked.
    EXPECT_FALSE(caret->enabled());
}

TEST_F(InputWorld, TemplatesSetTheFieldUp) {
    const auto form =
        Node("Form",
             {{{"type", "Image"}},
              {{"type", "InputField"},
               {"fields",
                {{"text", "draft"},
                 {"characterLimit", 3},
                 {"lineType", "MultiLineNewline"},
                 {"textComponent", {{"ref", "Text"}}},
                 {"placeholder", {{"ref", "Placeholder"}}}}}}},
             {Node("Text", {{{"type", "Text"}}}),
              Node("Placeholder", {{{"type", "Text"}, {"fields", {{"text", "..."}}}}})});
    // The refs name child objects, Text and Placeholder, and must resolve to the components on
    // them. "draft" exceeds the limit of 3, so field and label both show "dra", and the
    // placeholder is hidden because the text is not empty.
    engine::GameObject* go = engine::InstantiateJson(form, "Form", canvas->transform());
    ASSERT_NE(go, nullptr);
    auto* f = go->GetComponent<InputField>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text(), "dra");
    EXPECT_EQ(f->characterLimit(), 3);
    EXPECT_EQ(f->lineType, InputField::LineType::MultiLineNewline);
    EXPECT_EQ(f->textComponent()->text(), "dra");
    EXPECT_FALSE(f->placeholder()->enabled());

    const auto badForm =
        Node("BadForm", {{{"type", "InputField"}, {"fields", {{"lineType", "Sideways"}}}}});
    // An unknown enum name does not stop the object from being made; it logs one error that names
    // the field.
    ASSERT_NE(engine::InstantiateJson(badForm, "BadForm", canvas->transform()), nullptr);
    EXPECT_EQ(log.Errors({"lineType"}), 1u);
}

}  // namespace
