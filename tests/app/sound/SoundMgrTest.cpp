// The sound manager on a headless engine: the source pool, the clip map from the "sound"
// table, the sound switch, stopping and the volume fades.

#include "app/sound/SoundMgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "../tables/MediaTestSupport.h"
#include "app/tables/TableMgr.h"
#include "app/tables/TableReader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"

using media_test::LogCapture;

namespace {

// Runs the sound manager singleton on an engine with a null platform and a fixed time step, so
// sounds end and fades advance by counted frames. SetUp clears what outlives a test, namely the
// manager, the registered sound table and the table manager's rows, and then builds the sources
// under a new object. A test usually loads the table, plays through the manager, lets time pass
// with RunSeconds and then inspects the sources. The source pool starts at ten and grows when an
// effect finds all of them busy.
constexpr double kFrame = 1.0 / 60.0;

// A file that cannot be opened gives an empty string, from which the table reader registers
// nothing.
std::string ShippedSoundTable() {
    std::ifstream in(std::string(TINTORA_RESOURCES_DIR) + "/data/sound.tsv", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SoundMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        m_engine->SetFixedDeltaTime(kFrame);
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        ResetTables();
        mgr.Reset();
        // The switch reads soundOn at the moment of each call, so a test can flip it midway. The
        // lambda holds the fixture's address and must not be called after the fixture is gone.
        mgr.SetSoundSwitch([this] { return soundOn; });
        launch = engine::GameObject::Create("Launch");
        mgr.Init(launch->transform());
    }
    void TearDown() override {
        // The singleton outlives this engine, so it is reset while the engine still exists rather
        // than after the release below.
        mgr.Reset();
        ResetTables();
        m_engine.reset();
    }
    // Both steps are needed: the reader keeps the first table registered under a name, and the
    // table manager never rebuilds a filled list. Leaving out either would let one test's rows
    // answer in the next.
    static void ResetTables() {
        Tools::TableReader::ClearResource(TableMgr::cfg_SoundName);
        TableMgr::GetInstance().Clear();
    }
    // Registers the sound table and loads its clips.
    void LoadSounds(const std::string& table = ShippedSoundTable()) {
        Tools::TableReader::LoadResouceTableByContent(table, TableMgr::cfg_SoundName);
        mgr.DoLoadMusic();
    }
    // Runs whole frames until the sum reaches the given time, so it rounds up: 0.11 s at 60 frames
    // per second takes 7 ticks. Tests therefore leave a margin around the moments they check.
    void RunSeconds(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            m_engine->Tick();
        }
    }
    SoundSource* Source(std::size_t i) const { return mgr.SourceList().at(i).get(); }

    std::unique_ptr<engine::Engine> m_engine;
    SoundMgr& mgr = SoundMgr::GetInstance();
    engine::GameObject* launch = nullptr;
    bool soundOn = true;
};

TEST_F(SoundMgrTest, InitBuildsTheMusicSourceAndTenEffectSources) {
    engine::GameObject* music = launch->transform()->Find("BGMusic")->gameObject();
    engine::GameObject* effects = launch->transform()->Find("SoundMusic")->gameObject();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(music->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(mgr.BGMusic(), music->GetComponent<SoundSource>());
    EXPECT_TRUE(mgr.BGMusic()->loop());
    EXPECT_FLOAT_EQ(mgr.BGMusic()->volume(), SoundMgr::MaxMusicValue);
    EXPECT_FLOAT_EQ(mgr.BGMusic()->spatialBlend(), 0.0f);

    const std::vector<SoundSource*> sources = effects->GetComponents<SoundSource>();
    ASSERT_EQ(sources.size(), 10u);
    ASSERT_EQ(mgr.SourceList().size(), 10u);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The order matters because an effect takes the first idle source, and the tests below
        // name sources by index.
        EXPECT_EQ(Source(i), sources[i]) << "creation order";
        EXPECT_FLOAT_EQ(sources[i]->volume(), SoundMgr::MaxSoundValue);
        EXPECT_FALSE(sources[i]->isPlaying());
    }
}

TEST_F(SoundMgrTest, ButtonClickWithSoundOffLogsAndPlaysNothing) {
    LoadSounds();
    soundOn = false;
    LogCapture log;
    mgr.Play2DSound(AudioType::ButtonClick, false, 1.0f);
    EXPECT_EQ(log.Count("【音效管理】::当前设置不可播放音乐音效"), 1);
    EXPECT_EQ(mgr.PlayingSourceCount(), 0u);
    EXPECT_EQ(mgr.LastSource(), nullptr);

    soundOn = true;
    mgr.Play2DSound(AudioType::ButtonClick, false, 1.0f);
    EXPECT_EQ(mgr.PlayingSourceCount(), 1u);
    // Still one line: the recorder has kept the refusal from the first call, and the call that
    // played added none.
    EXPECT_EQ(log.Count("当前设置不可播放音乐音效"), 1);
}

TEST_F(SoundMgrTest, ElevenEffectsInOneFrameGrowThePoolToEleven) {
    LoadSounds();
    // No frame runs between the calls, so no clip can end. The first ten fill the pool and the
    // eleventh adds a source at index 10.
    for (int i = 0; i < 11; ++i) {
        mgr.Play2DSound(AudioType::Win, false, 1.0f);
    }
    ASSERT_EQ(mgr.SourceList().size(), 11u);
    EXPECT_EQ(mgr.PlayingSourceCount(), 11u);
    EXPECT_EQ(mgr.SourceObj()->GetComponents<SoundSource>().size(), 11u);
    EXPECT_EQ(mgr.LastSource(), Source(10));

    // Once the clips have ended the pool is reused and stays at eleven.
    RunSeconds(mgr.GetClip(AudioType::Win)->length() + 0.1);
    EXPECT_EQ(mgr.PlayingSourceCount(), 0u);
    for (int i = 0; i < 11; ++i) {
        mgr.Play2DSound(AudioType::Win, false, 1.0f);
    }
    EXPECT_EQ(mgr.SourceList().size(), 11u);
    // All eleven are busy again, so only this twelfth request makes the pool grow.
    mgr.Play2DSound(AudioType::Win, false, 1.0f);
    EXPECT_EQ(mgr.SourceList().size(), 12u);
}

TEST_F(SoundMgrTest, EffectTakesTheFirstSourceThatIsNotPlaying) {
    LoadSounds();
    mgr.Play2DSound(AudioType::ButtonClick, false, 1.0f);  // short
    mgr.Play2DSound(AudioType::PourWater1, false, 1.0f);   // long
    ASSERT_EQ(mgr.LastSource(), Source(1));
    // The click was recorded at 0.07 s and the pour at 1.6 s, so after about 0.12 s source 0 is
    // idle while source 1 still plays.
    RunSeconds(mgr.GetClip(AudioType::ButtonClick)->length() + 0.05);
    ASSERT_TRUE(Source(1)->isPlaying());
    mgr.Play2DSound(AudioType::Win, false, 1.0f);
    EXPECT_EQ(mgr.LastSource(), Source(0));
    EXPECT_EQ(Source(0)->clip(), mgr.GetClip(AudioType::Win));
    EXPECT_EQ(Source(1)->clip(), mgr.GetClip(AudioType::PourWater1));
}

TEST_F(SoundMgrTest, LoopAndPitchAreSetOnTheSource) {
    LoadSounds();
    mgr.Play2DSound(AudioType::ButtonClick, true, 1.5f);
    SoundSource* source = mgr.LastSource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    // One second is many times the length of the click, so without looping the source would be
    // idle by now.
    RunSeconds(1.0);
    EXPECT_TRUE(source->isPlaying()) << "a looping clip keeps playing";
    // The looping source never becomes idle by itself, so this call has to take another one, and
    // that one must not inherit the loop flag.
    mgr.Play2DSound(AudioType::ButtonClick, false, 1.0f);
    EXPECT_FALSE(mgr.LastSource()->loop());
    EXPECT_NE(mgr.LastSource(), source);
}

// A row whose file is missing still gets an entry, holding a null clip. HasClip is then true while
// GetClip is null, which separates this case from a type without a row.
TEST_F(SoundMgrTest, MissingClipIsLoggedOnceAndPlaysSilently) {
    // The recorder has to start before the table is loaded, because the error is logged during
    // loading and not on play.
    LogCapture log;
    LoadSounds("Type\tName\tAssetPath\tDesc\n1\tClick\tButtonClick\t\n4\tPeng\tno_such_clip\t\n");
    EXPECT_EQ(log.Count("【音效管理】::资源路径出错:no_such_clip"), 1);
    EXPECT_TRUE(mgr.HasClip(AudioType::Peng));
    EXPECT_EQ(mgr.GetClip(AudioType::Peng), nullptr);

    mgr.Play2DSound(AudioType::Peng, false, 1.0f);
    ASSERT_NE(mgr.LastSource(), nullptr) << "a source is used";
    EXPECT_FALSE(mgr.LastSource()->isPlaying()) << "but nothing plays";
    EXPECT_EQ(log.Count("资源路径出错"), 1) << "no second error";
    EXPECT_EQ(log.Count("没有找到对应音效资源"), 0);
}

TEST_F(SoundMgrTest, TypeWithoutARowIsLoggedOnEveryAttempt) {
    LoadSounds("Type\tName\tAssetPath\tDesc\n1\tClick\tButtonClick\t\n");
    LogCapture log;
    mgr.Play2DSound(AudioType::Peng, false, 1.0f);
    mgr.Play2DSound(AudioType::Peng, false, 1.0f);
    EXPECT_EQ(log.Count("【音效管理】::没有找到对应音效资源:Peng"), 2);
    // Unlike a null clip, a type without a row does not even take a source.
    EXPECT_EQ(mgr.LastSource(), nullptr);
}

TEST_F(SoundMgrTest, DoLoadMusicCallsBackOnlyWhenTheTableHasRows) {
    int calls = 0;
    // SetUp has cleared the table, so this load finds no rows. It must not spoil the later one,
    // which reads the table once it is registered.
    mgr.DoLoadMusic([&] { ++calls; });
    EXPECT_EQ(calls, 0) << "no table, no rows";
    EXPECT_FALSE(mgr.HasClip(AudioType::ButtonClick));

    Tools::TableReader::LoadResouceTableByContent(ShippedSoundTable(), TableMgr::cfg_SoundName);
    mgr.DoLoadMusic([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    for (AudioType type :
         {AudioType::ButtonClick, AudioType::WaterFull, AudioType::PourWater1, AudioType::Peng,
          AudioType::Win, AudioType::PourWater2, AudioType::PourWater3}) {
        ASSERT_NE(mgr.GetClip(type), nullptr) << AudioTypeName(type);
        // A clip is named after its file without the extension, so the shipped files have to carry
        // the names of the audio types.
        EXPECT_EQ(mgr.GetClip(type)->name(), AudioTypeName(type));
        EXPECT_GT(mgr.GetClip(type)->length(), 0.0);
    }
    EXPECT_FALSE(mgr.HasClip(AudioType::None));
}

TEST_F(SoundMgrTest, StopSoundStopsOnlyTheFirstSourcePlayingThatClip) {
    LoadSounds();
    mgr.Play2DSound(AudioType::PourWater1, false, 1.0f);
    mgr.Play2DSound(AudioType::Win, false, 1.0f);
    mgr.Play2DSound(AudioType::PourWater1, false, 1.0f);
    // The search goes in pool order and stops source 0. The second call has to pass over that
    // source, which still holds the clip but no longer plays, and so reaches source 2.
    mgr.StopSound(AudioType::PourWater1);
    EXPECT_FALSE(Source(0)->isPlaying());
    EXPECT_TRUE(Source(1)->isPlaying());
    EXPECT_TRUE(Source(2)->isPlaying());
    mgr.StopSound(AudioType::PourWater1);
    EXPECT_FALSE(Source(2)->isPlaying());
    EXPECT_TRUE(Source(1)->isPlaying()) << "other clips are left alone";

    // Sources 0 and 2 are idle by now, so the click joins Win, and the call without a type has two
    // sounds to stop.
    mgr.Play2DSound(AudioType::ButtonClick, false, 1.0f);
    mgr.StopSound();
    EXPECT_EQ(mgr.PlayingSourceCount(), 0u);
}

TEST_F(SoundMgrTest, StopSoundIgnoresTypesWithoutAClip) {
    LoadSounds("Type\tName\tAssetPath\tDesc\n3\tPour\tPourWater1\t\n4\tPeng\tno_such_clip\t\n");
    mgr.Play2DSound(AudioType::PourWater1, false, 1.0f);
    mgr.Play2DSound(AudioType::Peng, false, 1.0f);
    // Peng has a null clip and Win has no row. Neither may match a source by accident, for
    // instance one that holds no clip, and the pour on source 0 must go on.
    mgr.StopSound(AudioType::Peng);
    mgr.StopSound(AudioType::Win);
    EXPECT_TRUE(Source(0)->isPlaying());
}

TEST_F(SoundMgrTest, SetVoiceFadesEverySourceOverHalfASecond) {
    LoadSounds();
    mgr.Play2DSound(AudioType::PourWater1, false, 1.0f);
    // The fade lasts half a second, so 0.25 s falls in the middle, where each volume lies strictly
    // between the ends. The further 0.35 s brings the total to 0.6 s, safely past the end.
    mgr.SetVoice(0.0f);
    RunSeconds(0.25);
    for (const auto& source : mgr.SourceList()) {
        EXPECT_GT(source->volume(), 0.0f);
        EXPECT_LT(source->volume(), 1.0f);
    }
    RunSeconds(0.35);
    for (const auto& source : mgr.SourceList()) {
        EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    }
    EXPECT_TRUE(Source(0)->isPlaying()) << "fading does not stop the sound";

    mgr.SetVoice(1.0f);
    RunSeconds(0.6);
    for (const auto& source : mgr.SourceList()) {
        EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    }
}

TEST_F(SoundMgrTest, SetVoiceLeavesSourcesAlreadyAtTheVolume) {
    // With source 3 already at the target, a fade on it would change nothing and none is started.
    // Source 2 still has the starting volume and gets one.
    Source(3)->SetVolume(0.0f);
    mgr.SetVoice(0.0f);
    EXPECT_FALSE(engine::Tweens::IsTweening(Source(3)));
    EXPECT_TRUE(engine::Tweens::IsTweening(Source(2)));
}

TEST_F(SoundMgrTest, SetVoiceRestartsAFadeThatIsUnderWay) {
    mgr.SetVoice(0.0f);
    RunSeconds(0.25);
    const float midway = Source(0)->volume();
    ASSERT_LT(midway, 1.0f);
    mgr.SetVoice(1.0f);  // kills the fade down
    // The time counts from the restart, so the new fade has its full half second and a margin.
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(Source(0)->volume(), 1.0f);
}

TEST_F(SoundMgrTest, BackgroundMusicLoopsOnItsOwnSource) {
    LoadSounds();
    mgr.PlayBGMusic(AudioType::Win);
    // This is longer than one pass of the clip, so the music can only still be playing because it
    // loops.
    RunSeconds(mgr.GetClip(AudioType::Win)->length() + 0.5);
    EXPECT_TRUE(mgr.BGMusic()->isPlaying());
    EXPECT_EQ(mgr.PlayingSourceCount(), 0u) << "effect sources are not used";
    // With None the volume is set whatever is playing; with a type it is set only when that is the
    // current music. No frame runs before the check, so the change is immediate, not a fade.
    mgr.SetBgVoice(0.0f, AudioType::None);
    EXPECT_FLOAT_EQ(mgr.BGMusic()->volume(), 0.0f);
    mgr.SetBgVoice(SoundMgr::MaxMusicValue, AudioType::PourWater1);  // not the current music
    EXPECT_FLOAT_EQ(mgr.BGMusic()->volume(), 0.0f);
    mgr.SetBgVoice(SoundMgr::MaxMusicValue, AudioType::Win);
    EXPECT_FLOAT_EQ(mgr.BGMusic()->volume(), SoundMgr::MaxMusicValue);
    mgr.StopBGMusic();
    EXPECT_FALSE(mgr.BGMusic()->isPlaying());
}

TEST_F(SoundMgrTest, DestroyedSourcesAreSkippedInsteadOfCrashing) {
    LoadSounds();
    engine::Object::Destroy(mgr.SourceObj());
    // Gives the engine a frame to carry out the destruction before the manager touches its pool
    // again.
    m_engine->Tick();
    LogCapture log;
    mgr.Play2DSound(AudioType::Win, false, 1.0f);
    mgr.StopSound();
    mgr.SetVoice(0.0f);
    // The three calls together log this line once, and none of them may reach into a destroyed
    // source.
    EXPECT_EQ(log.Count("【音效管理】::音源尚未创建"), 1);
    EXPECT_EQ(mgr.PlayingSourceCount(), 0u);
    EXPECT_EQ(mgr.LastSource(), nullptr);
}

}  // namespace
