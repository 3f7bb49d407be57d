#pragma once
// An asset bundle as the download manager hands it over: the bundle's bytes as they were
// received, with the name of the address they came from. Our engine reads its packaged
// resources from folders and has no bundle format of its own, so a bundle is kept whole.

#include <string>

struct AssetBundle {
    // The last part of the address's path.
    std::string name;
    std::string bytes;
};
