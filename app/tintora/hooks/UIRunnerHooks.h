#pragma once
// What the interface adds to the headless runner (GameHooks.cpp registers them):
//   state "pages"  the active pages in drawing order, e.g. ["BackgroundView", "GameView"];
//   state "input"  the focused input field: {"path": scene path, "text": its text}, or null;
//   command "type TEXT"  types TEXT into the focused input field, as the keyboard would, and
//                  runs one frame; fails when no input field has the focus. The words of TEXT
//                  arrive joined by single spaces;
//   command "expect_text PATH TEXT"  fails unless the Text at PATH (or the first one below
//                  it) shows TEXT.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

Json PagesState();
Json InputState();

bool Type(const Args& args, std::string& error);
bool ExpectText(const Args& args, std::string& error);

}  // namespace hooks
