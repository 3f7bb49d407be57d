/*
 * Gives a script registry two readable states, the active pages and the focused input field, and a
 * command that types into that field. The callbacks capture nothing and look up pages, field and
 * engine each time they run, so they hold no pointer that could go stale. RegisterWithCurrent does
 * nothing when no registry is current.
 */
#include "ui/framework/UIRunnerHooks.h"

#include <string>
#include <vector>

#include "engine/backend/headless/ScriptRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "ui/framework/PageMgr.h"

void UIRunnerHooks::Register(engine::ScriptRegistry& registry) {
    using Json = engine::ScriptRegistry::Json;
    registry.AddState("pages", [] {
        Json pages = Json::array();
        for (const std::string& name : PageMgr::ActivePageNames()) {
            pages.push_back(name);
        }
        return pages;
    });
    registry.AddState("input", [] {
        engine::InputField* field = engine::InputField::Focused();
        // Null tells "no focus" apart from a focused field with empty text, which still gives an
        // object with its path.
        if (field == nullptr) {
            return Json(nullptr);
        }
        return Json{{"path", field->transform()->GetPath()}, {"text", field->text()}};
    });
    registry.AddCommand("type", "type TEXT",
                        [](const std::vector<std::string>& args, std::string& error) {
                            engine::InputField* field = engine::InputField::Focused();
                            if (field == nullptr) {
                                error = "no input field has the focus (tap one first)";
                                return false;
                            }
                            std::string text;
                            // The words are joined with single spaces, so "ab" and "cd" become "ab
                            // cd". With no words the field is given an empty string.
                            for (const std::string& word : args) {
                                text += (text.empty() ? "" : " ") + word;
                            }
                            field->TypeText(text);
                            // One tick runs before the command returns, so a state read afterwards
                            // is at least one engine step past the typing.
                            if (engine::Engine* eng = engine::Engine::Current()) {
                                eng->Tick();
                            }
                            return true;
                        });
}

void UIRunnerHooks::RegisterWithCurrent() {
    if (engine::ScriptRegistry* registry = engine::ScriptRegistry::Current()) {
        Register(*registry);
    }
}
