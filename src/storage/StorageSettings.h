#pragma once

// Settings of the byte-level helpers: the secret that signs request bodies and the one-byte key
// of the shifted file stream. They come from the settings asset "Config/StorageSettings"
// ({"signingSecret": "...", "streamKey": 90}), or from Configure at start-up.

#include <cstdint>
#include <optional>
#include <string>

class StorageSettings {
  public:
    std::string signingSecret;
    std::uint8_t streamKey = 0;

    // The settings in force: those given to Configure, else the asset, loaded on first use. A
    // missing or malformed asset is logged once and leaves empty settings.
    static const StorageSettings& Instance();
    static void Configure(const StorageSettings& settings);
    // Forgets the settings in force; the next Instance() reads the asset again.
    static void Reset();

    // Parses the asset's JSON text; nothing when it lacks a field or a field is out of range.
    static std::optional<StorageSettings> FromJson(const std::string& text);
};
