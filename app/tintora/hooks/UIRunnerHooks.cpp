#include "hooks/UIRunnerHooks.h"

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "storage/LanguageType.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"

namespace {

// The words of a command from `first` on, joined by single spaces.
std::string JoinWords(const std::vector<std::string>& args, size_t first) {
    std::string text;
    for (size_t i = first; i < args.size(); ++i) {
        text += (i == first ? "" : " ") + args[i];
    }
    return text;
}

}  // namespace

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
                            field->TypeText(JoinWords(args, 0));
                            if (engine::Engine* eng = engine::Engine::Current()) {
                                eng->Tick();
                            }
                            return true;
                        });
    // What a label shows: the Text at PATH, or the first one below it.
    registry.AddCommand(
        "expect_text", "expect_text PATH TEXT",
        [](const std::vector<std::string>& args, std::string& error) {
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
            if (label->text() != expected) {
                error = args[0] + " shows \"" + label->text() + "\", not \"" + expected + "\"";
                return false;
            }
            return true;
        });
    // The player's language setting, as the settings page would change it.
    registry.AddCommand(
        "language", "language NAME", [](const std::vector<std::string>& args, std::string& error) {
            const auto language = args.size() == 1 ? LanguageTypeFromName(args[0]) : std::nullopt;
            if (!language) {
                error =
                    "usage: language English|Japanese|French|German|Korean|"
                    "Italian|Portuguese|Russian|Spanish";
                return false;
            }
            PlayerGlobalData::Instance().SetLanguage(*language);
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
