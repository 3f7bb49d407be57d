/*
 * Ties each component class to the text key that scene templates must use for it.
 */
#include "core/CoreComponents.h"

#include "core/RoutineRunner.h"
#include "core/TimerMgr.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterCoreComponents() {
    engine::ComponentRegistry::Register<TimerMgr>("TimerMgr");
    engine::ComponentRegistry::Register<RoutineRunner>("RoutineRunner");
}
