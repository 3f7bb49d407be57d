#pragma once
// Registers the launch components' template type names: "LoadingMgr", "SceneMgr" and
// "ZorviFramework.GameLaunch", and the native bridges "ZorviFramework.Ovra.Qel2Android" and
// "ZorviFramework.Ovra.Qel2IOS". Called once at start-up before the first scene is loaded
// (again is harmless).

void RegisterLaunchComponents();
