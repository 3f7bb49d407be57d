// The player's settings reach the parts above the record on the event bus: the vibration
// switch the haptics, the sound switch the sound manager's effect sources, the language the
// open pages (the record knows neither the sound nor the pages; the pages' listeners answer).

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "PagesWorld.h"
#include "app/sound/SoundMgr.h"
#include "engine/core/GameObject.h"
#include "sdk/haptics/Haptics.h"
#include "storage/PlayerGlobalData.h"

namespace {

using PlayerSettings = pagestest::PagesWorld;

TEST_F(PlayerSettings, TheVibrationSwitchDecidesWhetherTheHapticsPlay) {
    const std::filesystem::path outbox = dataDir / "outbox" / "haptics.jsonl";
    haptics::Haptics::Instance().SetOutboxPath(outbox);
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    player.SetVibration(true);
    player.OpenVirbation();
    player.SetVibration(false);
    player.OpenVirbation();
    const auto lines = pagestest::ReadJsonLines(outbox);
    haptics::Haptics::Instance().SetOutboxPath(std::nullopt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "MediumImpact");
}

TEST_F(PlayerSettings, TheSoundSwitchFadesEveryEffectSource) {
    SoundMgr& sound = SoundMgr::GetInstance();
    sound.Init(engine::GameObject::Create("Audio")->transform());
    ASSERT_FALSE(sound.SourceList().empty());
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        player.SetSound(on);
        Seconds(SoundMgr::cfg_FadeSeconds + 0.1f);
        for (const auto& source : sound.SourceList()) {
            ASSERT_NE(source.get(), nullptr);
            EXPECT_FLOAT_EQ(source->volume(), on ? PlayerGlobalData::SoundOnVolume : 0.0f);
        }
    }
}

}  // namespace
