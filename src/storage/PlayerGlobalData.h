#pragma once

// The single holder of what the game remembers about the player: the progress record
// (`userData`) and the settings record (`Setting()`), loaded from the file store, made with
// defaults the first time and saved in the background after every change. Setting changes are
// applied to the sound manager, the localisation package and the open pages.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/AudioType.h"
#include "levels/LevelData.h"
#include "storage/LanguageType.h"
#include "storage/LocalSetting.h"
#include "storage/UserData.h"

class PlayerGlobalData {
  public:
    // Where setting changes go; tests pass recorders. The defaults set the localisation
    // package's language directly and send the rest up the layers on the event bus
    // (EventEnum::SetEffectVolume, SetMusicVolume, ResetPagesLanguage, VibrateMediumImpact),
    // which the sound manager, the vibration controller and the pages listen to.
    struct Services {
        std::function<void(float)> setEffectVolume;
        std::function<void(float)> setMusicVolume;
        std::function<void(const std::string&)> setLanguageName;
        std::function<void()> resetPagesLanguage;
        std::function<void()> vibrateMediumImpact;
    };
    static Services DefaultServices();

    static constexpr float SoundOnVolume = 1.0f;
    static constexpr float MusicOnVolume = 0.8f;

    // The holder of this run, made on first use.
    static PlayerGlobalData& Instance();

    explicit PlayerGlobalData(Services services = DefaultServices());

    // ---- progress record ----------------------------------------------------------------
    std::optional<UserData> userData;

    // Loads (or makes) the progress record and counts today's start. Called once at launch.
    void InitUserData();

    std::int32_t Level() const;
    void EnterNextLevel();
    void SetLevel(std::int32_t level);

    std::int32_t GapDays() const;
    void SetGapDays(std::int32_t value);
    bool HasShowRate() const;
    void SetHasShowRate(bool value);
    bool HasFinishRate() const;
    void SetHasFinishRate(bool value);
    Tools::Nrbf::DateTime LastPopRateGameTime() const;
    void SetLastPopRateGameTime(Tools::Nrbf::DateTime value);
    Tools::Nrbf::DateTime LastGameTime() const;
    void SetLastGameTime(Tools::Nrbf::DateTime value);

    // Whole days (truncated) from the last rating dialog to now (UTC).
    std::int32_t GetLastPopGapPassDays() const;

    // ---- settings record ----------------------------------------------------------------
    // The settings, loaded (or made and saved) on first access.
    LocalSetting& Setting();

    bool Sound();
    void SetSound(bool value);
    bool Music();
    void SetMusic(bool value);
    bool Vibration();
    void SetVibration(bool value);

    LanguageType Language();
    void SetLanguage(LanguageType languageType);

    bool IsCheatUser();
    void SetCheat(bool isOpen);

    // A medium haptic impact when vibration is on.
    void OpenVirbation();

    // ---- preference store -----------------------------------------------------------------
    // A small shape on every liquid segment, one per palette colour (the preference
    // "ColourSymbols"; the records keep their format). The version counts the changes, so that
    // what draws the shapes can see a change without asking every frame.
    static constexpr const char* ColourSymbolsKey = "ColourSymbols";
    bool ColourSymbols() const;
    void SetColourSymbols(bool value);
    int ColourSymbolsVersion() const { return colourSymbolsVersion_; }

    // ---- not saved ----------------------------------------------------------------------
    // The level being played (set by the level controller at every level entry).
    ::LevelData LevelData;
    // The sound played while a tube pours.
    AudioType pourWater = AudioType::PourWater1;

  private:
    int colourSymbolsVersion_ = 0;
    void InitSetting();
    void SaveUserData();
    void SaveSetting();

    std::optional<LocalSetting> _setting;
    LanguageType _currentLanguage = LanguageType::English;
    Services services_;
};
