// The toolkit beside the store: digests and request signatures, the shifted file stream, the
// whole-file and folder helpers, and the settings they read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "engine/resources/Resources.h"
#include "storage/EncryStream.h"
#include "storage/Encryption.h"
#include "storage/FileUtil.h"
#include "storage/StorageSettings.h"

namespace {

using namespace storage_test;

// The expected digests in the signature test depend on this text, so changing it means working
// them out again.
constexpr const char* kSecret = "Secret0123456789abcdefghijklmnop";

class StorageHelpersTest : public DataDirTest {
  protected:
    // The settings are shared by the whole process and one of the tests below resets them, so they
    // are set again before each test. The base class goes first to prepare the data directory.
    void SetUp() override {
        DataDirTest::SetUp();
        StorageSettings settings;
        settings.signingSecret = kSecret;
        settings.streamKey = 0x5A;
        StorageSettings::Configure(settings);
    }
};

TEST(Sha1, GivesFortyLowerCaseHexDigitsOfTheUtf8Bytes) {
    struct Case {
        std::string input;
        std::string digest;
    };
    // The last input is two characters but six UTF-8 bytes; hashing it in another encoding would
    // give a different digest.
    const std::vector<Case> cases = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"中文", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encryption::Sha1(c.input), c.digest) << c.input;
    }
}

TEST_F(StorageHelpersTest, SignatureSortsValuesWithSecretAndStamp) {
    struct Case {
        const char* data;
        const char* digest;
    };
    // In the first row the sorted order is 1700000000, 2, the secret, x and {"k":1}, since '1' <
    // '2' < 'S' < 'x' < '{'. In the second row the pair begins with 0xD83D, which is below 0xFF01;
    // comparing code points or UTF-8 bytes would turn the two round and change the digest.
    const std::vector<Case> cases = {
        // Nested objects are written back as compact JSON; other values by their text.
        {R"({"b": "x", "a": 2, "o": {"k": 1}})", "b502f14d8ce8daf0b327f619ae0e148708863999"},
        // Ordered by UTF-16 code unit: U+1F600 (a surrogate pair) sorts before U+FF01.
        {R"({"a": "😀", "b": "！"})", "b881fcd3fc64a9744eaf64a6317a024537494d82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Passing the stamp makes the digest repeatable. The result holds the stamp as text first,
        // then the digest.
        EXPECT_THAT(Encryption::getEncryptionResults(c.data, 1700000000),
                    ::testing::ElementsAre("1700000000", c.digest));
    }
    // A JSON array has no named values to sign, and the answer is an empty list, not an exception.
    EXPECT_TRUE(Encryption::getEncryptionResults("[1, 2]", 1).empty());
    const auto now = Encryption::getEncryptionResults("{}");
    ASSERT_EQ(now.size(), 2u);
    // Without a stamp argument the current Unix time in seconds is used; two seconds of tolerance
    // cover a clock tick between the two readings.
    EXPECT_NEAR(std::stoll(now[0]), static_cast<long long>(std::time(nullptr)), 2);
}

TEST_F(StorageHelpersTest, ShiftedStreamReadsBackWhatItWroteButStoresOtherBytes) {
    const fs::path file = Base() / "shifted.bin";
    // The values include the edge cases of the shift: 0x00 is stored as 0x5A, 0x5A as 0x00 and
    // 0xFF as 0xA5.
    const std::vector<std::uint8_t> plain = {0x00, 0x01, 0x5A, 0xFF, 'h', 'i'};
    std::vector<std::uint8_t> buffer = {0xEE, 0x00, 0x01, 0x5A, 0xFF, 'h', 'i', 0xEE};
    {
        // The inner scope closes the stream, so the bytes are on disk before the file is read raw.
        EncryStream out(file.string(), EncryStream::FileMode::Create);
        out.Write(buffer.data(), 1, 6);  // only the middle range
    }
    EXPECT_EQ(buffer[1], 0x00) << "the caller's buffer is left alone";
    const std::string raw = ReadBytes(file);
    ASSERT_EQ(raw.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Each byte is combined with the key by exclusive or. Doing so twice gives the first value
        // back, which is why reading can undo writing with the same key.
        EXPECT_EQ(static_cast<std::uint8_t>(raw[i]), plain[i] ^ 0x5A) << i;
    }
    EncryStream in(file.string(), EncryStream::FileMode::Open, EncryStream::FileAccess::Read,
                   EncryStream::FileShare::Read, 4096, false);
    // The filler shows where Read writes: offset 2 and count 6 may touch indexes 2 to 7, so 0 and
    // 8 must keep 0xCC.
    std::vector<std::uint8_t> back(10, 0xCC);
    EXPECT_EQ(in.Read(back.data(), 2, 6), 6);
    EXPECT_EQ(back[0], 0xCC);
    EXPECT_EQ(back[8], 0xCC);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 2, back.begin() + 8), plain);
    // At the end of the file Read returns 0 and does not throw; opening a missing file does throw.
    EXPECT_EQ(in.Read(back.data(), 0, 4), 0);
    EXPECT_THROW(EncryStream((Base() / "missing").string(), EncryStream::FileMode::Open),
                 std::runtime_error);
}

TEST_F(StorageHelpersTest, FileHelpersReplaceCopyAndDelete) {
    const fs::path file = Base() / "made" / "on" / "demand.txt";
    Tools::FileUtil::WriteFile(file.string(), std::string_view("first, longer content"));
    // The second text is shorter than the first, so a write that failed to truncate would leave a
    // tail of the old content.
    Tools::FileUtil::WriteFile(file.string(), std::string_view("second"));
    EXPECT_EQ(ReadBytes(file), "second");
    // get() waits for the background write, so the read that follows sees the finished file.
    Tools::FileUtil::WriteFileAsync(file.string(), std::string("third")).get();
    EXPECT_EQ(Tools::FileUtil::ReadFileAsync(file.string()).get(),
              (std::vector<std::uint8_t>{'t', 'h', 'i', 'r', 'd'}));
    // A missing file reads as empty, so callers that must tell it from an empty file need Exists.
    EXPECT_TRUE(Tools::FileUtil::ReadFile((Base() / "none").string()).empty());
    EXPECT_TRUE(Tools::FileUtil::Exists(file.string()));

    const fs::path from = Base() / "from";
    fs::create_directories(from / "sub");
    WriteBytes(from / "a.txt", "a");
    WriteBytes(from / ".hidden", "h");
    WriteBytes(from / "~backup", "b");
    WriteBytes(from / "sub" / "c.txt", "c");
    fs::create_directories(Base() / "to");
    WriteBytes(Base() / "to" / "a.txt", "old");
    // Copying merges into the existing target: a.txt is overwritten and sub is followed, while
    // names starting with '.' or '~' are skipped.
    Tools::FileUtil::CopyDir(from.string(), (Base() / "to").string());
    EXPECT_EQ(ReadBytes(Base() / "to" / "a.txt"), "a");
    EXPECT_EQ(ReadBytes(Base() / "to" / "sub" / "c.txt"), "c");
    EXPECT_FALSE(fs::exists(Base() / "to" / ".hidden"));
    EXPECT_FALSE(fs::exists(Base() / "to" / "~backup"));

    // With true, a folder that already exists is emptied as well, including its subfolders.
    Tools::FileUtil::CreateDir((Base() / "to").string(), true);
    EXPECT_TRUE(fs::is_empty(Base() / "to"));
    Tools::FileUtil::DeleteDir((Base() / "to").string());
    EXPECT_FALSE(fs::exists(Base() / "to"));
}

TEST_F(StorageHelpersTest, WriteFailureIsLoggedNotRaised) {
    // A regular file where a folder is needed makes the write fail whatever rights the test runs
    // with.
    WriteBytes(Base() / "blocker", "x");
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(
        Tools::FileUtil::WriteFile((Base() / "blocker" / "f").string(), std::string_view("x")));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), ::testing::HasSubstr("WriteFile"));
}

TEST_F(StorageHelpersTest, SettingsComeFromTheSettingsAsset) {
    fs::create_directories(root_ / "Resources" / "Config");
    WriteBytes(root_ / "Resources" / "Config" / "StorageSettings.asset.json",
               R"({"signingSecret": "Asset0123456789abcdefghijklmnopq", "streamKey": 7})");
    engine::Resources::SetRoot((root_ / "Resources").string());
    // Drops the values set in SetUp, so the next Instance() reads the asset under the new root.
    StorageSettings::Reset();
    EXPECT_EQ(StorageSettings::Instance().signingSecret, "Asset0123456789abcdefghijklmnopq");
    EXPECT_EQ(EncryStream::KEY(), 7);

    fs::remove(root_ / "Resources" / "Config" / "StorageSettings.asset.json");
    // The loaded values are kept between calls, so removing the asset has no effect until they are
    // reset.
    StorageSettings::Reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(StorageSettings::Instance().signingSecret, "");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                ::testing::HasSubstr("Config/StorageSettings"));
    // The resource root is shared by the process; later tests need it back in its usual place.
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
}

TEST(StorageSettingsJson, ReadsBothValuesAndRefusesIncompleteOnes) {
    const auto good = StorageSettings::FromJson(R"({"signingSecret": "abc", "streamKey": 200})");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->signingSecret, "abc");
    EXPECT_EQ(good->streamKey, 200);
    // The stream key must fit one byte, so 200 is accepted and 256 is not. A missing or wrongly
    // typed value refuses the whole text instead of returning half-filled settings.
    for (const char* bad :
         {"", "[]", R"({"signingSecret": "abc"})", R"({"signingSecret": "abc", "streamKey": 256})",
          R"({"signingSecret": 5, "streamKey": 1})"}) {
        EXPECT_FALSE(StorageSettings::FromJson(bad).has_value()) << bad;
    }
}

}  // namespace
