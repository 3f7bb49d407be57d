#pragma once
// The build flavour set on the launch component; only LoadingMgr::InitVerExtension reads it.

#include <cstdint>

enum class VerExtensionType : std::int32_t {
    Master = 0,
    Release = 1,
    Other = 2,
};
