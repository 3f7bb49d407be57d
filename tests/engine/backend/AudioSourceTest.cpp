// Audio sources without a sound device (as in headless runs): state follows Play and Stop,
// and a clip that does not loop stops being "playing" after its length.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <random>
#include <vector>

#include "engine/backend/AudioSource.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "tests/support/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the engine on a null platform with a fixed step of 0.1 s, so the number of Tick calls
// decides how much time a clip has played, whatever the speed of the machine.
class SilentAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        eng->SetFixedDeltaTime(0.1);
        std::random_device rd;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("tintora-audio-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The engine goes before the folder, so nothing it owns is still alive when the clip files
        // are deleted.
        eng.reset();
        fs::remove_all(dir);
    }
    // A WAV of `seconds` of silence (16-bit mono, 8 kHz).
    engine::AudioClipPtr Wav(double seconds) {
        // The name is fixed, so a second call within one test overwrites the first clip's file.
        const fs::path file = dir / "clip.wav";
        const auto samples = static_cast<Uint32>(seconds * 8000);
        // A 44-byte header, then two bytes per sample: 0.5 s gives 4000 samples and 8044 bytes in
        // all. The zero fill is already the silence.
        std::vector<Uint8> bytes(44 + samples * 2, 0);
        // WAV numbers are little-endian, so the bytes are placed one by one, lowest first,
        // independent of the host's order.
        auto put32 = [&](std::size_t at, Uint32 v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<Uint8>(v >> (8 * i));
        };
        auto put16 = [&](std::size_t at, Uint16 v) {
            bytes[at] = static_cast<Uint8>(v);
            bytes[at + 1] = static_cast<Uint8>(v >> 8);
        };
        std::copy_n("RIFF", 4, bytes.begin());
        // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
        put32(4, 36 + samples * 2);
        std::copy_n("WAVEfmt ", 8, bytes.begin() + 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, 1);
        put32(24, 8000);
        // Bytes per second: 8000 samples of 2 bytes each.
        put32(28, 16000);
        put16(32, 2);
        put16(34, 16);
        std::copy_n("data", 4, bytes.begin() + 36);
        put32(40, samples * 2);
        FILE* f = std::fopen(file.string().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        auto clip = std::make_shared<engine::AudioClip>();
        clip->path = file.string();
        // Only the path was set above; the length that the tests rely on is there after decoding.
        EXPECT_TRUE(engine::SpriteLoader::DecodeAudio(*clip));
        return clip;
    }
    std::unique_ptr<engine::Engine> eng;
    fs::path dir;
};

TEST_F(SilentAudio, OneShotClipPlaysForItsLength) {
    auto clip = Wav(0.5);
    EXPECT_NEAR(clip->length, 0.5f, 1e-3f);
    auto* source = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    source->clip = clip;
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // The checks fall at 0.4 s and 0.6 s, either side of the 0.5 s length, so rounding in the
    // summed steps cannot decide the result.
    for (int i = 0; i < 4; ++i)
        eng->Tick();  // 0.4 s
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 2; ++i)
        eng->Tick();  // 0.6 s
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, LoopPlaysUntilStopOrDisable) {
    auto* source = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    source->clip = Wav(0.2);
    source->loop = true;
    source->Play();
    // One second is five times the clip's length, so only looping can keep it playing.
    for (int i = 0; i < 10; ++i)
        eng->Tick();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Started again so that the next check sees the effect of deactivating the object, not of the
    // Stop above.
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, MissingClipsAndFilesAreHarmless) {
    enginetest::LogCapture log;
    auto* source = engine::GameObject::Create("Sfx")->AddComponent<engine::AudioSource>();
    source->Play();  // no clip
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr);
    auto missing = std::make_shared<engine::AudioClip>();
    // Nothing has been written to this test's folder, so the file is sure to be absent.
    missing->path = (dir / "none.wav").string();
    EXPECT_FALSE(engine::SpriteLoader::DecodeAudio(*missing));
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"none.wav"}), 1);
}

}  // namespace
