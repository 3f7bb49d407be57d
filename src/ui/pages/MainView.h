#pragma once
// The pause and settings screen: the current level, Play (back to the puzzle), the sound,
// vibration and colour-symbol switches, sharing, a contact mail to support, the privacy policy and
// terms of use, and the version line, whose quick repeated tapping toggles the testers' cheat mode.
// The banner is hidden while it is open.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "ui/framework/UIPage.h"
#include "widgets/ImgToggle.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class MainView : public UIPage {
  public:
    // Taps a streak must exceed, and the longest pause between two taps of a streak.
    static constexpr std::int32_t CheatClickTotal = 6;
    static constexpr float CheatTimeDelta = 0.6f;

    MainView();

    void Awake(engine::GameObject* go) override;
    void Refresh() override;
    void Active() override;
    void Hide() override;
    void ResetLanguage() override;
    void Update(float deltaTime) override;

    void RefreshData();
    void OnChangeLevel(int level);

    // ---- buttons -----------------------------------------------------------------------
    void OnQuestBtnClick();
    void OnDailyBtnClick();
    void OnPlayBtnClick();
    void OnContactUsBtnClick();
    void OnShareBtnClick();
    void OnPrivacyBtnClick();
    void OnTermsOfUseBtnClick();
    void OnCheatBtnClick();
    // The toggles: flip the setting, report it, return the new state.
    bool OnAudioBtnClick();
    bool OnVirbationBtnClick();
    bool OnSymbolsBtnClick();

    // The body of the contact mail.
    static std::string ContactMailBody();
    // The version line: "70008", the application version, the bundle version, the extension.
    static std::string VersionLine();

    engine::Handle<engine::RectTransform> selfRectTran;
    engine::Handle<engine::Text> LevelTex;
    engine::Handle<engine::Button> QuestBtn;
    engine::Handle<engine::Button> DailyBtn;
    engine::Handle<engine::Button> PlayBtn;
    engine::Handle<engine::Button> ContactUsBtn;
    engine::Handle<ImgToggle> AudioBtn;
    engine::Handle<engine::Button> ShareBtn;
    engine::Handle<ImgToggle> VirbationBtn;
    engine::Handle<ImgToggle> SymbolsBtn;
    engine::Handle<engine::Text> VersionTex;
    engine::Handle<engine::Button> VersionBtn;
    engine::Handle<engine::Button> PrivacyBtn;
    engine::Handle<engine::Text> PrivacyTex;
    engine::Handle<engine::Button> TermsOfUseBtn;
    engine::Handle<engine::Text> TermsTex;

    bool _enableCheatCounter = false;
    std::int32_t _cheatClickCount = 0;
    std::int32_t _cheatClickTotal = CheatClickTotal;
    float _cheatTimeCounter = 0;
    float _cheatTimeDelta = CheatTimeDelta;

  private:
    void FindComponents();
    void AddListener();
    void RemoveListener();
};
