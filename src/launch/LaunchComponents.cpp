/*
 * Ties the names that templates use to the launch component classes.
 */
#include "launch/LaunchComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "launch/GameLaunch.h"
#include "launch/LoadingMgr.h"
#include "launch/SceneMgr.h"
#include "services/native/Qel2Android.h"
#include "services/native/Qel2IOS.h"

// The names are written out, not derived from the classes: renaming a class keeps existing
// templates working, while changing a string breaks those that use it.
void RegisterLaunchComponents() {
    engine::ComponentRegistry::Register<LoadingMgr>("LoadingMgr");
    engine::ComponentRegistry::Register<SceneMgr>("SceneMgr");
    engine::ComponentRegistry::Register<ZorviFramework::GameLaunch>("ZorviFramework.GameLaunch");
    engine::ComponentRegistry::Register<ZorviFramework::Ovra::Qel2Android>(
        "ZorviFramework.Ovra.Qel2Android");
    engine::ComponentRegistry::Register<ZorviFramework::Ovra::Qel2IOS>(
        "ZorviFramework.Ovra.Qel2IOS");
}
