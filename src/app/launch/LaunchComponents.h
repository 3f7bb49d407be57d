#pragma once
// Registers the launch components' template type names: "LoadingMgr", "SceneMgr" and
// "ZorviFramework.GameLaunch". Called once at start-up before the first scene is loaded
// (again is harmless).

void RegisterLaunchComponents();
