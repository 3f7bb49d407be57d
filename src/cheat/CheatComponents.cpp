/*
 * Ties three component classes to the names templates look them up by; a renamed string no longer
 * matches templates using the old one.
 */
#include "cheat/CheatComponents.h"

#include "cheat/CheatOpenButton.h"
#include "cheat/LogReporter.h"
#include "cheat/MainWindowUI.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterCheatComponents() {
    engine::ComponentRegistry::Register<MainWindowUI>("MainWindowUI");
    engine::ComponentRegistry::Register<CheatOpenButton>("CheatOpenButton");
    engine::ComponentRegistry::Register<LogReporter>("LogReporter");
}
