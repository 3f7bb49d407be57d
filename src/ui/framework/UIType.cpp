/*
 * Turns the page option enums into text. Each overload keeps a table of names in enumerator order
 * and hands it to NameOf with the numeric value. The tables are indexed by that value, so adding
 * or reordering enumerators in the header needs the same change here.
 */
#include "ui/framework/UIType.h"

#include <array>
#include <string_view>

namespace {

// N is deduced from the table, so the upper bound follows its length. With four names, 2 gives the
// third name, while 4 and -1 come back as "4" and "-1".
template <std::size_t N>
std::string NameOf(std::int32_t value, const std::array<std::string_view, N>& names) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        return std::string(names[static_cast<std::size_t>(value)]);
    }
    return std::to_string(value);
}

}  // namespace

std::string ToString(UIType value) {
    static constexpr std::array<std::string_view, 6> kNames = {"Normal", "Fixed",  "PopUp",
                                                               "Mask",   "Height", "None"};
    return NameOf(static_cast<std::int32_t>(value), kNames);
}

std::string ToString(UIMode value) {
    static constexpr std::array<std::string_view, 4> kNames = {"DoNothing", "DoPopScale", "DoChild",
                                                               "DoSlideUpDown"};
    return NameOf(static_cast<std::int32_t>(value), kNames);
}

std::string ToString(UICollider value) {
    static constexpr std::array<std::string_view, 3> kNames = {"None", "Normal", "WithBg"};
    return NameOf(static_cast<std::int32_t>(value), kNames);
}

std::string ToString(UITopMode value) {
    static constexpr std::array<std::string_view, 2> kNames = {"None", "AddTop"};
    return NameOf(static_cast<std::int32_t>(value), kNames);
}

std::string ToString(UIAlphaBackground value) {
    static constexpr std::array<std::string_view, 2> kNames = {"None", "DoAlpha"};
    return NameOf(static_cast<std::int32_t>(value), kNames);
}
