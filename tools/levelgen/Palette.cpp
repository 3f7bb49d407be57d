#include "levelgen/Palette.h"

namespace levelgen {

std::vector<Rgba> Backgrounds() {
    return {FromHex(0x1B1F4B), FromHex(0x23507A)};
}

std::vector<Rgba> DesignPalette() {
    std::vector<Rgba> anchors;
    for (const NamedColour& c : kLiquidAnchors) {
        anchors.push_back(FromHex(c.rgb));
    }
    std::vector<Rgba> palette = {Rgba{0, 0, 0, 0}};
    for (const Rgba& c :
         SpreadColours(anchors, Backgrounds(), kPaletteDrift, kPaletteRounds, kPaletteSeed)) {
        // Whole 8-bit steps, as an artist would write them down.
        palette.push_back(FromHex(std::stoul(ToHex(c).substr(1), nullptr, 16)));
    }
    return palette;
}

}  // namespace levelgen
