#pragma once
// One CPM figure of the social network's ad query.

#include <nlohmann/json.hpp>
#include <string>

namespace ZorviFramework::Ovra {

struct FBCPM {
    std::string format;
    double cpm = 0;
    std::string country;

    static FBCPM FromJson(const nlohmann::json& obj);
};

}  // namespace ZorviFramework::Ovra
