#pragma once
// The page layers and the show options a page is built with.

#include <cstdint>
#include <string>

// The layer canvas a page is placed under; None leaves the page where it was instantiated.
// Layers draw bottom to top in this order.
enum class UIType : std::int32_t {
    Normal = 0,
    Fixed = 1,
    PopUp = 2,
    Mask = 3,
    Height = 4,
    None = 5,
};

// How a page's content animates when it is shown and hidden.
enum class UIMode : std::int32_t {
    DoNothing = 0,
    DoPopScale = 1,
    DoChild = 2,
    DoSlideUpDown = 3,
};

// Kept with the page and printed by ToString; nothing depends on it.
enum class UICollider : std::int32_t {
    None = 0,
    Normal = 1,
    WithBg = 2,
};

// AddTop adds the shared top bar to the page's object when it is set up.
enum class UITopMode : std::int32_t {
    None = 0,
    AddTop = 1,
};

// DoAlpha fades the page's "bg" image in and out.
enum class UIAlphaBackground : std::int32_t {
    None = 0,
    DoAlpha = 1,
};

// Member names ("Normal", "DoPopScale", ...); a value outside the list prints as its number.
std::string ToString(UIType value);
std::string ToString(UIMode value);
std::string ToString(UICollider value);
std::string ToString(UITopMode value);
std::string ToString(UIAlphaBackground value);
