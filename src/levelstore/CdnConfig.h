#pragma once
// Where level files are fetched from: the remote value "cdn_config", a JSON object
//
//   { "replace": [prefix, ...], "main": base, "fallback": base, "retry": 3, "timeout": 90 }
//
// "replace" lists download-address prefixes of the file storage that are cut off before an
// address is put behind a CDN base; "main" and "fallback" are the two CDN bases (ending with
// "/"); "retry" is carried (the loader makes three attempts per host whatever it says);
// "timeout" is the request time-out in seconds.
//
// The first successful read is kept for the rest of the run, so a value activated later
// takes effect at the next launch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CdnConfig {
  public:
    static constexpr const char* KEY_CDN_CONFIG = "cdn_config";
    // The time-out used when "timeout" is missing, 0 or negative, and when no configuration
    // could be read at all.
    static constexpr int DefaultTimeoutSeconds = 90;

    std::vector<std::string> replace;
    std::string main;
    std::string fallback;
    int retry = 0;
    int timeout = 0;

    // "timeout" in seconds, or DefaultTimeoutSeconds when it is missing, 0 or negative.
    int TimeoutSeconds() const { return timeout > 0 ? timeout : DefaultTimeoutSeconds; }

    // Registers `defaultValue` as the remote-configuration default of "cdn_config".
    static void Init(const std::string& defaultValue);
    // The configuration in use: the kept one, else read from the current remote value of
    // "cdn_config" (the activated value, else the registered default). Empty, with an error
    // logged, when that is empty or not a configuration.
    static std::optional<CdnConfig> Load();
    // Parses a "cdn_config" text; empty (with the reason in `error`) when it is not one.
    static std::optional<CdnConfig> Parse(std::string_view text, std::string* error);

    // Forgets the kept configuration and the registered default (tests).
    static void ResetForTests();

  private:
    struct State;
    static State& GetState();
};
