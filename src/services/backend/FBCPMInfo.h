#pragma once
// The answer of the CPM query: {"data": {"list": [...]}}.

#include <string_view>

#include "services/backend/FBCPMData.h"

namespace ZorviFramework::Ovra {

struct FBCPMInfo {
    FBCPMData data;

    // Throws AnswerError.
    static FBCPMInfo Parse(std::string_view body);
};

}  // namespace ZorviFramework::Ovra
