// Clip lengths read from the files' headers, which decide how long a source stays busy.

#include "app/sound/SoundClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks that a clip's length comes out of its file's header and that files without a usable
// header give no clip. The fixture gives each test its own temporary directory and a writer for
// small WAVE files; the tests pass the paths to ReadLength, which answers an optional, and to
// FromFile, which answers null on failure. Shipped Ogg clips are compared with fixed lengths,
// generated WAVE files with lengths that follow from their sample counts.
class SoundClipFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep runs that overlap out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("tintora-clip-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A PCM WAVE file: `rate` samples per second, 16-bit mono, `samples` samples, with an
    // extra chunk before the data when asked.
    std::string WriteWav(const std::string& name, std::uint32_t rate, std::uint32_t samples,
                         bool extraChunk) {
        const std::string path = (dir / name).string();
        std::ofstream out(path, std::ios::binary);
        // WAVE numbers are little-endian, so the lowest byte goes out first whatever the host's
        // byte order.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        auto u16 = [&](std::uint16_t v) {
            out.put(static_cast<char>(v & 0xFF));
            out.put(static_cast<char>(v >> 8));
        };
        const std::uint32_t dataBytes = samples * 2;
        out.write("RIFF", 4);
        // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk,
        // 14 for LIST (8 plus 6 padded), 8 for the data header, then the samples. For plain.wav
        // that is 4 + 24 + 0 + 8 + 16000 = 16036.
        u32(4 + 24 + (extraChunk ? 14 : 0) + 8 + dataBytes);
        out.write("WAVE", 4);
        out.write("fmt ", 4);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        if (extraChunk) {
            out.write("LIST", 4);
            u32(5);  // odd size: padded to 6
            // The pad byte is written but not counted in the size, so a reader must skip 6 bytes
            // to land on "data".
            out.write("abcde\0", 6);
        }
        out.write("data", 4);
        u32(dataBytes);
        for (std::uint32_t i = 0; i < dataBytes; ++i)
            out.put(0);
        return path;
    }
    std::filesystem::path dir;
};

TEST(SoundClip, ShippedClipsHaveTheirRecordedLengths) {
    struct Case {
        const char* name;
        double seconds;
    };
    for (const Case c : {Case{"ButtonClick", 0.07}, Case{"PourWater1", 1.6}, Case{"Win", 1.4},
                         Case{"WaterFull", 0.6}, Case{"Peng", 0.18}}) {
        const auto length =
            SoundClip::ReadLength(std::string(TINTORA_RESOURCES_DIR) + "/Sound/" + c.name + ".ogg");
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(length.has_value()) << c.name;
        EXPECT_NEAR(*length, c.seconds, 0.005) << c.name;
    }
}

TEST_F(SoundClipFiles, WaveLengthIsTheDataOverTheByteRate) {
    EXPECT_DOUBLE_EQ(*SoundClip::ReadLength(WriteWav("plain.wav", 8000, 8000, false)), 1.0);
    // 11025 samples are 22050 bytes, and at 44100 bytes per second they last 0.5 s.
    EXPECT_DOUBLE_EQ(*SoundClip::ReadLength(WriteWav("list.wav", 22050, 11025, true)), 0.5);
    const auto clip = SoundClip::FromFile((dir / "list.wav").string());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "list");
}

TEST_F(SoundClipFiles, UnreadableFilesGiveNoClip) {
    std::ofstream(dir / "text.ogg") << "this is not a sound";
    std::ofstream(dir / "short.wav", std::ios::binary) << "RIFF";
    std::ofstream(dir / "empty.wav", std::ios::binary);
    for (const char* name : {"text.ogg", "short.wav", "empty.wav", "missing.ogg"}) {
        EXPECT_EQ(SoundClip::ReadLength((dir / name).string()), std::nullopt) << name;
        EXPECT_EQ(SoundClip::FromFile((dir / name).string()), nullptr) << name;
    }
    // A truncated Ogg file: the first page only.
    std::ifstream in(std::string(TINTORA_RESOURCES_DIR) + "/Sound/Win.ogg", std::ios::binary);
    std::string head(58, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(dir / "cut.ogg", std::ios::binary) << head;
    EXPECT_EQ(SoundClip::ReadLength((dir / "cut.ogg").string()), std::nullopt);
}

}  // namespace
