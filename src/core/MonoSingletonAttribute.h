#pragma once
// How a MonoSingleton class wants to be created. A class declares it as a static member:
//
//   class ADService : public ZorviFramework::MonoSingleton<ADService> {
//   public:
//       static inline const ZorviFramework::MonoSingletonAttribute SingletonAttribute{
//           ZorviFramework::EMonoSingletonType::CreateOnNewSceneObject, false, "", false};
//   };

#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "core/EMonoSingletonType.h"

namespace ZorviFramework {

class MonoSingletonAttribute {
  public:
    MonoSingletonAttribute(EMonoSingletonType singletonCreateType, bool destroyInstanceOnSceneLoad,
                           std::string resourcesPath, bool allowSetInstance)
        : SingletonCreateTypes{singletonCreateType},
          DestroyOnLoad(destroyInstanceOnSceneLoad),
          ResourcesLoadPath(std::move(resourcesPath)),
          AllowSetInstance(allowSetInstance) {}

    MonoSingletonAttribute(std::vector<EMonoSingletonType> singletonCreateTypes,
                           bool destroyInstanceOnSceneLoad, std::string resourcesPath,
                           bool allowSetInstance)
        : SingletonCreateTypes(std::move(singletonCreateTypes)),
          DestroyOnLoad(destroyInstanceOnSceneLoad),
          ResourcesLoadPath(std::move(resourcesPath)),
          AllowSetInstance(allowSetInstance) {}

    std::vector<EMonoSingletonType> SingletonCreateTypes;  // tried in order
    bool DestroyOnLoad;                                    // false: the object survives scene loads
    std::string ResourcesLoadPath;
    bool AllowSetInstance;
};

// A class that declares its MonoSingletonAttribute.
template <class T>
concept HasMonoSingletonAttribute = requires {
    { T::SingletonAttribute } -> std::convertible_to<const MonoSingletonAttribute&>;
};

}  // namespace ZorviFramework
