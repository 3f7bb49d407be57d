#pragma once
// Registers the component types of the shared infrastructure with the engine's component
// registry, so scene templates can carry them ("TimerMgr", "RoutineRunner"). Called once at
// start-up with the game's other registrations.

void RegisterCoreComponents();
