#pragma once
// The game's catalogue of remote-configuration keys with their in-app defaults, the fixed
// game constants, the colour palette and the liquid-surface wave presets. Every remote read
// yields a value: the remote one when the cloud service is ready and has it, otherwise the
// default the caller gives.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "levels/ColorData.h"
#include "services/remoteconfig/AppRater.h"
#include "services/remoteconfig/BadsConfig.h"
#include "services/remoteconfig/IadsConfig.h"
#include "services/remoteconfig/RemoteConfigSettings.h"
#include "services/remoteconfig/WaveSetting.h"

class ConfigManager {
  public:
    // ---- remote keys and their defaults -------------------------------------------------
    static constexpr const char* IadsConfigKey = "iads_config";
    static constexpr const char* IadsConfigValue =
        "{\"win_count\":5,\"game_new\":true,\"game_replay\":true}";
    static constexpr const char* BadsConfigKey = "bads_config";
    static constexpr const char* BadsConfigValue = "{\"win_count\":1}";
    static constexpr const char* AppRaterKey = "app_rater";
    static constexpr const char* AppRaterValue =
        "{\"gap_days\":1,\"last_pop_gap_days\":7,\"finish_games\":10}";
    static constexpr const char* LevelsConfigKey = "main_levels_config_v2";
    static constexpr const char* LevelsConfigValue =
        "{\"update_at\":\"1650241434419\",\"url\":\"" TINTORA_STORAGE_HOST
        "/v0/b/" TINTORA_STORAGE_BUCKET
        "/o/levels%2Fconfig_v4.json?alt=media&token=" TINTORA_LEVELS_TOKEN "\"}";
    static constexpr const char* GateLevelKey = "gate_level";
    static constexpr int32_t GateLevelValue = 100;
    static constexpr const char* IosReviewVersionKey = "ios_review_version";
    static constexpr bool IosReviewVersionValue = false;
    static constexpr const char* SuccessLevelNumKey = "success_level_num";
    static constexpr int32_t SuccessLevelNumValue = 50;

    // ---- fixed game constants -----------------------------------------------------------
    static constexpr int32_t MaxUndoCount = 5;
    static constexpr int32_t MaxAddTubeCount = 1;
    static constexpr const char* AD_AddTube = "tube_add";
    static constexpr const char* AD_Undo = "undo_add";
    static constexpr const char* AD_SpeedUp = "speed_up";
    static constexpr const char* NoAdDesc = "Ads not ready.";
    static constexpr const char* EmailTitle = "Tintora -";
    static inline const std::vector<std::string> EmailAddress{RemoteConfigSettings::SupportEmail};
    static constexpr const char* PrivacyUrl = RemoteConfigSettings::PrivacyUrl;
    static constexpr const char* TermsOfUseUrl = RemoteConfigSettings::TermsOfUseUrl;

    // ---- typed reads that never fail -----------------------------------------------------
    static std::string GetRemoteStringValue(const std::string& key,
                                            const std::string& defaultValue);
    static int32_t GetRemoteIntValue(const std::string& key, int32_t defaultValue);
    static bool GetRemoteBooleanValue(const std::string& key, bool defaultValue);

    // The remote records, parsed afresh from the current value at every read. A value that
    // is not a readable record logs an error and reads as the record's default text.
    static IadsConfig Iads();
    static BadsConfig Bads();
    static ::AppRater AppRater();

    // ---- placement rules of the ads ----------------------------------------------------------
    // An interstitial under `category` ("GameNew", "GameReplay") when the internet is reachable,
    // the ad SDK is initialised and the player's level is above Iads().win_count.
    static void ShowInsertAd(const std::string& category);
    // The banner when the internet is reachable, the ad SDK is initialised and the player's
    // level is above Bads().win_count.
    static void ShowBannerAd();

    static bool IosReviewVersion();

    // Always 50: the key "success_level_num" is never looked up.
    static int32_t SuccessLevelNum() { return SuccessLevelNumValue; }

    // ---- palette --------------------------------------------------------------------------
    // The palette, loaded from "Config/ColorData" on first use.
    static const ::ColorData& ColorData();
    // Loads the palette again (after the resource root changed).
    static void ReloadColorData();
    // Colour of palette entry `index`; entry 0 for an id outside the palette.
    static engine::Color GetColor(int index);

    // ---- liquid-surface wave presets ------------------------------------------------------
    // While a tube tilts.
    static constexpr WaveSetting RotateSetting{20, 3, 1, 2, 3};
    // While liquid arrives in a tube.
    static constexpr WaveSetting AddColorSetting{20, 3, 1, 1.5f, 6};
    // RotateSetting when `isRotate`, else AddColorSetting.
    static const WaveSetting& GetWaveSetting(bool isRotate) {
        return isRotate ? RotateSetting : AddColorSetting;
    }

    // ---- chance -----------------------------------------------------------------------------
    // True with a chance of `value` percent: a whole number drawn uniformly from 0 to 99 is
    // less than `value`.
    static bool IsTrue(int value);
};
