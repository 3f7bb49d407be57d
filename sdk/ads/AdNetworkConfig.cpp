/*
 * Turns the "ads" JSON object into ad network settings and back. FromJson starts from the defaults
 * and walks the members present, passing range-checked numbers through ReadNumber, which writes
 * its target only after its checks have passed. A refused member leaves a problem line and reading
 * goes on, so one bad value does not lose the others.
 */
#include "sdk/ads/AdNetworkConfig.h"

#include <cmath>
#include <limits>

namespace ads {

namespace {

// A finite number within [low, high], or a problem line.
bool ReadNumber(const nlohmann::json& value, const std::string& key, double low, double high,
                double& out, std::vector<std::string>& problems) {
    if (!value.is_number()) {
        problems.push_back("ads." + key + " must be a number");
        return false;
    }
    const double v = value.get<double>();
    // Both bounds are inclusive: a fill of 1 passes, while 1.5 is refused and out keeps what it
    // held.
    if (!std::isfinite(v) || v < low || v > high) {
        problems.push_back("ads." + key + " is out of range: " + value.dump());
        return false;
    }
    out = v;
    return true;
}

}  // namespace

nlohmann::json AdNetworkConfig::ToJson() const {
    return {{"fill", fill},
            {"load_seconds", load_seconds},
            {"fail_code", fail_code},
            {"cpm_usd", cpm_usd},
            {"interstitial_seconds", interstitial_seconds},
            {"rewarded_seconds", rewarded_seconds},
            {"auto_close", auto_close},
            {"seed", seed}};
}

AdNetworkConfig AdNetworkConfig::FromJson(const nlohmann::json& ads,
                                          std::vector<std::string>& problems) {
    AdNetworkConfig config;
    if (!ads.is_object()) {
        // The caller still gets a usable config, made of defaults alone; the problem line is the
        // only sign.
        problems.push_back("ads must be an object");
        return config;
    }
    constexpr double kDay = 24 * 3600;
    for (const auto& [key, value] : ads.items()) {
        double number = 0;
        if (key == "fill") {
            ReadNumber(value, key, 0, 1, config.fill, problems);
        } else if (key == "load_seconds") {
            ReadNumber(value, key, 0, kDay, config.load_seconds, problems);
        } else if (key == "interstitial_seconds") {
            ReadNumber(value, key, 0, kDay, config.interstitial_seconds, problems);
        } else if (key == "rewarded_seconds") {
            ReadNumber(value, key, 0, kDay, config.rewarded_seconds, problems);
        } else if (key == "cpm_usd") {
            ReadNumber(value, key, 0, 1e6, config.cpm_usd, problems);
        } else if (key == "fail_code") {
            // The integer test comes first, so that 204.5 is refused rather than cut to 204. The
            // range test then keeps the cast within int, and a double holds every 32-bit int
            // exactly. On a range failure ReadNumber has already added the problem line.
            if (value.is_number_integer() &&
                ReadNumber(value, key, std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max(), number, problems)) {
                config.fail_code = static_cast<int>(number);
            } else if (!value.is_number_integer()) {
                problems.push_back("ads.fail_code must be an integer");
            }
        } else if (key == "seed") {
            // Read directly as 64 bits, because a detour through double would round seeds above
            // 2^53.
            if (value.is_number_unsigned()) {
                config.seed = value.get<std::uint64_t>();
            } else {
                problems.push_back("ads.seed must be an integer of 0 or more");
            }
        } else if (key == "auto_close") {
            if (value.is_boolean()) {
                config.auto_close = value.get<bool>();
            } else {
                problems.push_back("ads.auto_close must be true or false");
            }
        } else {
            problems.push_back("ads." + key + " is not a known member (ignored)");
        }
    }
    return config;
}

}  // namespace ads
