#pragma once
// Registers the cheat console's component types for templates: "MainWindowUI",
// "CheatOpenButton" and "LogReporter".

void RegisterCheatComponents();
