#pragma once
// The tester's console and log viewer for the headless runner (GameHooks.cpp registers them):
//   state "cheat"       {"init", "root" (the open button shows), "open" (window names),
//                        "category", "categories", "rows": [{"title", "controls":
//                        [{"type", "text" | "title" | "value" | "on" | "selected"}]}],
//                        "clipboard"};
//   state "log_viewer"  {"present", "lines", "dropped"};
//   command "cheat open|close"                 the main window, as the open button would;
//   command "cheat_run CATEGORY|TASK[|BUTTON]" opens the main window, selects CATEGORY and
//                        presses the task's button titled BUTTON (its first button when
//                        none is named; a task without buttons is only shown);
//   command "cheat_set CATEGORY|TASK|INDEX|VALUE"  sets control INDEX of the task: an input's
//                        text, a slider's value, a toggle (0/1) or a drop-down's index;
//   command "log_viewer copy|clear|filter [TEXT]"  the viewer's copy button, clear button,
//                        and text filter.
// Names are separated by "|" because task titles may hold spaces.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

Json CheatState();
Json LogViewerState();

bool Cheat(const Args& args, std::string& error);
bool CheatRun(const Args& args, std::string& error);
bool CheatSet(const Args& args, std::string& error);
bool LogViewer(const Args& args, std::string& error);

}  // namespace hooks
