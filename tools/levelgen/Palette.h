#pragma once

#include <vector>

#include "levelgen/ColourVision.h"

namespace levelgen {

// The liquid colours the palette starts from, by name, before they are spread apart for
// red-green colour blindness (SpreadColours): warm and cool hues at several lightnesses, and a
// cream white, so that lightness as well as hue tells them apart.
struct NamedColour {
    const char* name;
    unsigned rgb;
};
inline constexpr NamedColour kLiquidAnchors[] = {
    {"raspberry", 0xE8253A}, {"orange", 0xFF8C1A}, {"lemon", 0xFFE03A}, {"lime", 0x9BE23C},
    {"green", 0x1FA34A},     {"cyan", 0x22D3EE},   {"blue", 0x2D6BFF},  {"violet", 0x8E44EC},
    {"pink", 0xFF6FB5},      {"cream", 0xF2F2F2},  {"rust", 0x8B5A2B},  {"silver", 0x9AA0A6},
};
inline constexpr double kPaletteDrift = 15;  // CIEDE2000 a colour may move from its anchor
inline constexpr int kPaletteRounds = 60000;
inline constexpr uint64_t kPaletteSeed = 7;

// The two ends of the game screen's background gradient.
std::vector<Rgba> Backgrounds();

// The palette as shipped: entry 0 transparent (the empty slot), then the spread liquids.
std::vector<Rgba> DesignPalette();

}  // namespace levelgen
