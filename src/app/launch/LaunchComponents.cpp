/*
 * Binds each launch component class to the string that templates name it by; only GameLaunch's
 * string carries its namespace.
 */
#include "app/launch/LaunchComponents.h"

#include "app/launch/GameLaunch.h"
#include "app/launch/LoadingMgr.h"
#include "app/launch/SceneMgr.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterLaunchComponents() {
    engine::ComponentRegistry::Register<LoadingMgr>("LoadingMgr");
    engine::ComponentRegistry::Register<SceneMgr>("SceneMgr");
    engine::ComponentRegistry::Register<ZorviFramework::GameLaunch>("ZorviFramework.GameLaunch");
}
