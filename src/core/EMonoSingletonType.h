#pragma once

namespace ZorviFramework {

// How a MonoSingleton comes into existence.
enum class EMonoSingletonType {
    ExitsInScene = 0,            // find an existing component in the loaded scenes
    LoadedFromResources = 1,     // instantiate a resource template that carries the component
    CreateOnNewSceneObject = 2,  // make a new scene object and add the component
};

}  // namespace ZorviFramework
