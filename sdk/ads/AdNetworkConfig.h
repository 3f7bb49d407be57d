#pragma once
// How the simulated ad network behaves: the "ads" member of the settings file. Every value
// has a default that fills every request after about a second, so that windowed play shows
// test ads without any settings file.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ads {

struct AdNetworkConfig {
    double fill = 1;                  // share of load requests that get an ad (0..1)
    double load_seconds = 1;          // time from a load request to its answer
    int fail_code = 204;              // error code of an unfilled request (204: no fill)
    double cpm_usd = 4;               // revenue per thousand impressions, in US dollars
    double interstitial_seconds = 5;  // an interstitial may be closed after this long
    double rewarded_seconds = 10;     // a rewarded ad earns its reward after this long
    bool auto_close = false;          // close a shown ad by itself once it may be closed
    std::uint64_t seed = 1;           // seed of the fill decisions

    // Revenue of one impression in US dollars.
    double RevenuePerImpression() const { return cpm_usd / 1000.0; }

    // Reads the members present in `ads`, keeping the defaults for the others. A member that
    // is unknown, of the wrong type or out of range keeps its default and adds one line to
    // `problems`.
    static AdNetworkConfig FromJson(const nlohmann::json& ads, std::vector<std::string>& problems);
    // Every member, as FromJson reads it.
    nlohmann::json ToJson() const;
};

}  // namespace ads
