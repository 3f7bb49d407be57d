#pragma once
// The list of CPM figures of the ad query.

#include <nlohmann/json.hpp>
#include <vector>

#include "services/backend/FBCPM.h"

namespace ZorviFramework::Ovra {

struct FBCPMData {
    std::vector<FBCPM> list;

    static FBCPMData FromJson(const nlohmann::json& obj);
};

}  // namespace ZorviFramework::Ovra
