/*
 * Keeps two records in memory and writes the whole record back after a setter changes it. The
 * progress setters take effect only once InitUserData has filled `userData`, while the settings
 * load themselves the first time Setting() is reached. Sound, music and language changes go into
 * the record and out through `services_`, so the running game and the file stay in step. The
 * colour symbols bypass both records and live in the preference store.
 */
#include "storage/PlayerGlobalData.h"

#include <algorithm>
#include <limits>

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "diagnostics/Debuger.h"
#include "engine/platform/PlayerPrefs.h"
#include "sdk/localization/LocalizationManager.h"
#include "storage/StorageTool.h"

namespace {
constexpr const char* kLanguageTag = "【语言类型】";

// One more, stopping at the largest value a record holds: a stored count at its limit stays
// there instead of wrapping to a negative number.
std::int32_t OneMore(std::int32_t value) {
    return value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value;
}

// The first level is 1: a stored level below it (a damaged or edited record) is level 1.
std::int32_t PlayableLevel(std::int32_t stored) {
    return std::max<std::int32_t>(stored, 1);
}
}  // namespace

// The localisation manager is looked up when a language is set, not here, so building the services
// does not create it.
PlayerGlobalData::Services PlayerGlobalData::DefaultServices() {
    Services services;
    services.setEffectVolume = [](float volume) {
        EventManager::Trigger(EventEnum::SetEffectVolume, volume);
    };
    services.setMusicVolume = [](float volume) {
        EventManager::Trigger(EventEnum::SetMusicVolume, volume);
    };
    services.setLanguageName = [](const std::string& name) {
        localization::LocalizationManager::Instance().SetCurrentLanguage(name);
    };
    services.resetPagesLanguage = [] { EventManager::Trigger(EventEnum::ResetPagesLanguage); };
    services.vibrateMediumImpact = [] { EventManager::Trigger(EventEnum::VibrateMediumImpact); };
    return services;
}

PlayerGlobalData& PlayerGlobalData::Instance() {
    static PlayerGlobalData instance;
    return instance;
}

PlayerGlobalData::PlayerGlobalData(Services services) : services_(std::move(services)) {}

// ---- progress record ----------------------------------------------------------------------

void PlayerGlobalData::InitUserData() {
    UserData loaded;
    // Loading goes into a local, so `userData` is only ever given a complete record. A missing
    // file and an unreadable one both end in the default record.
    if (StorageTool::LoadClassFromLocal(loaded)) {
        userData = loaded;
    } else {
        userData = UserData::CreateDefault();
    }
    const Tools::Nrbf::DateTime today = Tools::Nrbf::DateTime::UtcNow().Date();
    // Dates compare by their ticks only, whatever kind they carry.
    if (today.Ticks() != userData->LastGameTime.Ticks()) {
        // A count of 4 with yesterday's date becomes 5; a second start on the same day changes and
        // writes nothing. The test is for a different date, not a later one, so a clock set back
        // counts too.
        userData->GapDays = OneMore(userData->GapDays);
        userData->LastGameTime = today;
        SaveUserData();
    }
}

// A setter called before InitUserData changes nothing and ends here with a logged error.
void PlayerGlobalData::SaveUserData() {
    if (!userData) {
        Debuger::LogError("【PlayerGlobalData】", std::string("用户信息为空不能保存"));
        return;
    }
    StorageTool::SaveClassToLocalAsync(*userData);
}

std::int32_t PlayerGlobalData::Level() const {
    return userData ? PlayableLevel(userData->Level) : 1;
}

void PlayerGlobalData::EnterNextLevel() {
    if (userData) {
        // The stored level is raised to 1 before the step, so a stored 0 leads to level 2, just as
        // level 1 does.
        userData->Level = OneMore(PlayableLevel(userData->Level));
    }
    SaveUserData();
}

void PlayerGlobalData::SetLevel(std::int32_t level) {
    if (userData) {
        userData->Level = PlayableLevel(level);
    }
    SaveUserData();
}

std::int32_t PlayerGlobalData::GapDays() const {
    return userData ? userData->GapDays : 0;
}

void PlayerGlobalData::SetGapDays(std::int32_t value) {
    if (userData) {
        userData->GapDays = value;
    }
    SaveUserData();
}

bool PlayerGlobalData::HasShowRate() const {
    return userData && userData->HasShowRate;
}

void PlayerGlobalData::SetHasShowRate(bool value) {
    if (userData) {
        userData->HasShowRate = value;
    }
    SaveUserData();
}

bool PlayerGlobalData::HasFinishRate() const {
    return userData && userData->HasFinishRate;
}

void PlayerGlobalData::SetHasFinishRate(bool value) {
    if (userData) {
        userData->HasFinishRate = value;
    }
    SaveUserData();
}

Tools::Nrbf::DateTime PlayerGlobalData::LastPopRateGameTime() const {
    return userData ? userData->LastPopRateGameTime : Tools::Nrbf::DateTime::MinValue();
}

void PlayerGlobalData::SetLastPopRateGameTime(Tools::Nrbf::DateTime value) {
    if (userData) {
        userData->LastPopRateGameTime = value;
    }
    SaveUserData();
}

Tools::Nrbf::DateTime PlayerGlobalData::LastGameTime() const {
    return userData ? userData->LastGameTime : Tools::Nrbf::DateTime::MinValue();
}

// InitUserData compares this with a date at 00:00, so pass a date without a time of day; otherwise
// the next start on the same day is counted again.
void PlayerGlobalData::SetLastGameTime(Tools::Nrbf::DateTime value) {
    if (userData) {
        userData->LastGameTime = value;
    }
    SaveUserData();
}

std::int32_t PlayerGlobalData::GetLastPopGapPassDays() const {
    const std::int64_t elapsed =
        Tools::Nrbf::DateTime::UtcNow().Ticks() - LastPopRateGameTime().Ticks();
    // Division truncates towards zero: 47 hours give 1, and a time 36 hours ahead gives -1.
    // Without a record the span starts at MinValue, so the result is very large.
    return static_cast<std::int32_t>(elapsed / Tools::Nrbf::DateTime::kTicksPerDay);
}

// ---- settings record ----------------------------------------------------------------------

void PlayerGlobalData::InitSetting() {
    if (!_setting) {
        _setting = LocalSetting{};
    }
    // A failed load leaves the blank record untouched, in which every switch is off; the three
    // below are turned on and CheatMode stays false.
    if (!StorageTool::LoadClassFromLocal(*_setting)) {
        _setting->Sound = true;
        _setting->Music = true;
        _setting->Vibration = true;
        _setting->Language = LanguageType::English;
        SaveSetting();
    }
    // Record and language copy are both set before the service call, so a callback that asks for
    // Language() gets the loaded value and does not load again. Loading sends no volumes; only
    // SetSound and SetMusic do.
    _currentLanguage = _setting->Language;
    const std::string name = LanguageTypeName(_currentLanguage);
    services_.setLanguageName(name);
    Debuger::LogWarning(kLanguageTag, "初始化语言类型:" + name);
}

// A change made through the returned reference reaches the file only with the next setter that
// saves.
LocalSetting& PlayerGlobalData::Setting() {
    if (!_setting) {
        InitSetting();
    }
    return *_setting;
}

void PlayerGlobalData::SaveSetting() {
    if (_setting) {
        StorageTool::SaveClassToLocalAsync(*_setting);
    }
}

bool PlayerGlobalData::Sound() {
    return Setting().Sound;
}

void PlayerGlobalData::SetSound(bool value) {
    Setting().Sound = value;
    services_.setEffectVolume(value ? SoundOnVolume : 0.0f);
    SaveSetting();
}

bool PlayerGlobalData::Music() {
    return Setting().Music;
}

void PlayerGlobalData::SetMusic(bool value) {
    Setting().Music = value;
    services_.setMusicVolume(value ? MusicOnVolume : 0.0f);
    SaveSetting();
}

bool PlayerGlobalData::ColourSymbols() const {
    return engine::PlayerPrefs::GetInt(ColourSymbolsKey, 0) != 0;
}

void PlayerGlobalData::SetColourSymbols(bool value) {
    engine::PlayerPrefs::SetInt(ColourSymbolsKey, value ? 1 : 0);
    engine::PlayerPrefs::Save();
    // Raised after the value is stored, so whoever sees the new version reads the new value. It
    // also moves when the same value is set again.
    ++colourSymbolsVersion_;
}

bool PlayerGlobalData::Vibration() {
    return Setting().Vibration;
}

void PlayerGlobalData::SetVibration(bool value) {
    Setting().Vibration = value;
    SaveSetting();
}

LanguageType PlayerGlobalData::Language() {
    // Called for its effect: the first call loads the record and fills `_currentLanguage`, which
    // would otherwise still be English.
    Setting();
    return _currentLanguage;
}

void PlayerGlobalData::SetLanguage(LanguageType languageType) {
    const std::string name = LanguageTypeName(languageType);
    Debuger::LogWarning(kLanguageTag, "更新语言:" + name);
    // Must precede the next two lines: on first use Setting() loads the record and applies the
    // stored language, which would overwrite the new one. The pages are told last, so they read
    // the new language.
    Setting().Language = languageType;
    _currentLanguage = languageType;
    services_.setLanguageName(name);
    SaveSetting();
    services_.resetPagesLanguage();
    EventManager::Trigger(EventEnum::OnRefreshLanguage);
}

bool PlayerGlobalData::IsCheatUser() {
    return Setting().CheatMode;
}

void PlayerGlobalData::SetCheat(bool isOpen) {
    Setting().CheatMode = isOpen;
    SaveSetting();
}

void PlayerGlobalData::OpenVirbation() {
    // Reading the switch can itself load the settings on first use.
    if (Vibration()) {
        services_.vibrateMediumImpact();
    }
}
