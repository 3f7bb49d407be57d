// libFuzzer target for the level files: any text must either read as a level map, a stage file
// or the level-set description, or be refused with a reason; reading never throws, and every
// level that was read can be checked for play. Anything else (a crash, an exception, a hang, a
// large allocation) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "levels/MapData.h"
#include "levels/MapDesc.h"
#include "levels/StageData.h"

namespace {
// Entries of the shipped palette: the empty slot and twelve colours.
constexpr std::size_t kPaletteSize = 13;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto stage = StageData::Parse(text, &error)) {
        (void)stage->Validate(kPaletteSize);
    } else if (error.empty()) {
        __builtin_trap();  // a refused stage file must say why
    }
    error.clear();
    if (const auto map = MapData::Parse(text, &error)) {
        (void)map->Validate();
        (void)map->TotalLevelCount();
    } else if (error.empty()) {
        __builtin_trap();
    }
    (void)MapDesc::Parse(text);
    return 0;
}
