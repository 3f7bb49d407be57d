/*
 * Ties three component classes to the string names templates use, so renaming a string here breaks
 * templates that still carry the old one.
 */
#include "diagnostics/cheat/CheatComponents.h"

#include "diagnostics/cheat/CheatOpenButton.h"
#include "diagnostics/cheat/LogReporter.h"
#include "diagnostics/cheat/MainWindowUI.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterCheatComponents() {
    engine::ComponentRegistry::Register<MainWindowUI>("MainWindowUI");
    engine::ComponentRegistry::Register<CheatOpenButton>("CheatOpenButton");
    engine::ComponentRegistry::Register<LogReporter>("LogReporter");
}
