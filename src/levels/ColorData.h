#pragma once
// The colour palette (settings asset "Config/ColorData"): colour id -> colour. Entry 0 is the
// empty slot's colour; an id outside the palette shows, and compares, as entry 0.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonReader.h"
#include "engine/core/Math.h"

class ColorData {
  public:
    // Resource path of the palette asset.
    static constexpr const char* ResourcePath = "Config/ColorData";

    std::vector<engine::Color> colorList;

    // Entry `index`, or entry 0 when `index` is negative or not below the list's length
    // (and clear when the palette is empty).
    engine::Color GetColor(int index) const;

    // Reads the asset's JSON: {"colorList": [[r, g, b, a], ...]} with channels 0..1; an entry
    // may also be written {"r":..,"g":..,"b":..,"a":..}, and a missing alpha is 1. Throws
    // JsonReadError for anything else.
    static ColorData FromJson(const JsonReader::Json& json);
    static std::optional<ColorData> Parse(std::string_view text, std::string* error = nullptr);

    // Whether the palette can colour a level: entry 0 and at least one colour besides it.
    // Gives the reason when it cannot.
    std::optional<std::string> Validate() const;

    // Loads the asset through the engine's resources. A missing or unreadable asset, or one
    // that fails Validate, logs an error and gives the built-in palette, so levels stay
    // playable (with every id clear, every tube would read as one colour and each level
    // would be won at once).
    static ColorData Load();
    // The game's own palette, as shipped: the empty slot and twelve liquid colours.
    static ColorData BuiltIn();
};
