#pragma once
// The shared routine runner: one component, made on its own scene object on first use and
// kept across scene loads, on which plain objects (services, stores) run their resumable
// routines.
//
//   RoutineRunner::Instance()->Begin(FetchConfig());

#include "core/MonoSingleton.h"
#include "engine/routine/Routine.h"

class RoutineRunner : public ZorviFramework::MonoSingleton<RoutineRunner> {
  public:
    static inline const ZorviFramework::MonoSingletonAttribute SingletonAttribute{
        ZorviFramework::EMonoSingletonType::CreateOnNewSceneObject, false, "", false};

    // Starts the routine (it runs at once up to its first wait) and returns its handle.
    engine::RoutineHandle Begin(engine::Routine routine) {
        return StartCoroutine(std::move(routine));
    }
};
