#pragma once
// A stage id names the stored file of its stage under "cache/cfg/" and "cache/savecfg/", and
// level maps may come from the network, so only a plain file name is accepted: letters,
// digits, "_", "-" and "."; not "." or ".."; 1 to 64 characters.

#include <optional>
#include <string>
#include <string_view>

class StageId {
  public:
    static constexpr size_t MaxLength = 64;

    static bool IsValid(std::string_view id) { return !Problem(id).has_value(); }
    // Why `id` is refused, or nothing when it is a good stage id.
    static std::optional<std::string> Problem(std::string_view id);
};
