/*
 * Lets runner scripts see which pages and input field are active, type into that field and check
 * the text on screen. Commands report failure through `error` and a false return, whereas the
 * state readers answer with plain JSON.
 */
#include "hooks/UIRunnerHooks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/framework/PageMgr.h"

namespace hooks {

namespace {

// The words of a command from `first` on, joined by single spaces.
std::string JoinWords(const Args& args, size_t first) {
    // For the words {"Title", "Level", "12"} and first = 1 the result is "Level 12"; with no words
    // from `first` on it is empty.
    std::string text;
    for (size_t i = first; i < args.size(); ++i) {
        text += (i == first ? "" : " ") + args[i];
    }
    return text;
}

}  // namespace

Json PagesState() {
    Json pages = Json::array();
    for (const std::string& name : PageMgr::ActivePageNames()) {
        pages.push_back(name);
    }
    return pages;
}

Json InputState() {
    engine::InputField* field = engine::InputField::Focused();
    if (field == nullptr) {
        return Json(nullptr);
    }
    return Json{{"path", field->transform()->GetPath()}, {"text", field->text()}};
}

bool Type(const Args& args, std::string& error) {
    engine::InputField* field = engine::InputField::Focused();
    if (field == nullptr) {
        error = "no input field has the focus (tap one first)";
        return false;
    }
    field->TypeText(JoinWords(args, 0));
    // The frame lets the interface react to the typing before the script's next command.
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->Tick();
    }
    return true;
}

bool ExpectText(const Args& args, std::string& error) {
    // At least one word must follow the path, so a missing TEXT is a usage error and not a check
    // for an empty label.
    if (args.size() < 2) {
        error = "usage: expect_text PATH TEXT";
        return false;
    }
    engine::GameObject* object = engine::GameObject::Find(args[0]);
    engine::Text* label =
        object == nullptr ? nullptr : object->GetComponentInChildren<engine::Text>(true);
    if (label == nullptr) {
        error = "no text at " + args[0];
        return false;
    }
    const std::string expected = JoinWords(args, 1);
    // The match is exact: case, spaces and punctuation all count, and part of the label is not
    // enough.
    if (label->text() != expected) {
        error = args[0] + " shows \"" + label->text() + "\", not \"" + expected + "\"";
        return false;
    }
    return true;
}

}  // namespace hooks
