// The file store against the real peer: Mono's BinaryFormatter, driven by a small C# program
// (tests/storage/peer/StoragePeer.cs) compiled at test time. Files go both ways and must give
// equal values; the bytes we write must also be the bytes the peer writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "storage/StorageTool.h"

namespace {

using namespace storage_test;

// Builds a peer program with the Mono compiler once for the suite, then passes records, settings
// and texts between it and the store. A shell runner starts the compiler and the peer and hands
// back exit status and output. Both sides turn a record into the same one-line text, so a test can
// compare what the peer prints with what Describe gives for the value in memory; files are
// compared byte by byte. The suite setup must come first, as its result decides whether a test is
// skipped, fails with the build log or runs.
struct RunResult {
    int status = -1;
    std::string out;
};

// The command goes through the shell, so callers do their own quoting. Standard error is folded
// into the output, which gives failed assertions the peer's messages. The status is -1 when the
// pipe cannot be opened or the command does not exit normally.
RunResult RunCommand(const std::string& command) {
    RunResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    // Reads to the end of the output before closing, as a command with more to write would
    // otherwise find its pipe shut.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        result.out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Lower case matters, because the result is compared with hex text the peer prints. Taking bytes
// as unsigned keeps the shift within 0 to 15: 0xE3 gives indexes 14 and 3, so e3.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Field order, separators and the mark for a missing timestamp must match the line the peer
// prints. A date gives both ticks and kind, since two dates with equal ticks can still differ in
// kind.
std::string Describe(const UserData& u) {
    const auto kind = [](Tools::Nrbf::DateTime d) {
        return std::to_string(static_cast<int>(d.Kind()));
    };
    return "UserData|" + std::to_string(u.Level) + "|" + u.UserCreatedTimestamp.value_or("<null>") +
           "|" + std::to_string(u.LastGameTime.Ticks()) + "|" + kind(u.LastGameTime) + "|" +
           std::to_string(u.GapDays) + "|" + std::to_string(u.LastPopRateGameTime.Ticks()) + "|" +
           kind(u.LastPopRateGameTime) + "|" + (u.HasShowRate ? "1" : "0") + "|" +
           (u.HasFinishRate ? "1" : "0");
}

std::string Describe(const LocalSetting& s) {
    const auto b = [](bool v) { return v ? "1" : "0"; };
    return std::string("LocalSetting|") + b(s.Sound) + "|" + b(s.Music) + "|" + b(s.Vibration) +
           "|" + LanguageTypeName(s.Language) + "|" + b(s.CheatMode);
}

// Gives the plain sample, a record with no creation timestamp, the minimum date and opposite rate
// flags, and one made from a negative argument whose last date is of local kind.
std::vector<UserData> Users() {
    std::vector<UserData> users = {SampleUser(1), SampleUser(123456)};
    users[1].UserCreatedTimestamp.reset();
    users[1].LastGameTime = Tools::Nrbf::DateTime::MinValue();
    users[1].HasShowRate = false;
    users[1].HasFinishRate = true;
    UserData local = SampleUser(-7);
    local.LastPopRateGameTime =
        Tools::Nrbf::DateTime::FromTicks(630822816000000000, Tools::Nrbf::DateTimeKind::Local);
    users.push_back(local);
    return users;
}

// The step of 4 gives languages 0, 4 and 8; Sound is true for 0 and 8 and false for 4.
std::vector<LocalSetting> Settings() {
    std::vector<LocalSetting> settings;
    for (int language = 0; language <= 8; language += 4) {
        LocalSetting s = SampleSetting();
        s.Language = static_cast<LanguageType>(language);
        s.Sound = language % 8 == 0;
        settings.push_back(s);
    }
    return settings;
}

// Lengths 127 and 128, then 16383 and 16384, lie on both sides of the points where the length
// prefix gains a second and a third byte.
std::vector<std::string> Texts() {
    return {"ascii text",           "本地读取数据异常，关卡配置", "",
            std::string(127, 'a'),  std::string(128, 'b'),        std::string(16383, 'c'),
            std::string(16384, 'd')};
}

class MonoPeerTest : public DataDirTest {
  protected:
    // Leaves peerDir_ empty when either tool is absent, which SetUp takes as the sign to skip. A
    // failed build is just recorded here; SetUp reports it with the compiler's output.
    static void SetUpTestSuite() {
        if (RunCommand("command -v mcs >/dev/null && command -v mono >/dev/null").status != 0) {
            return;
        }
        // The process id keeps test programs that run at the same time out of each other's folder.
        peerDir_ =
            fs::temp_directory_path() / ("tintora-storage-peer-" + std::to_string(::getpid()));
        fs::create_directories(peerDir_);
        // The assembly name must be the library name the store writes into record files.
        const RunResult build =
            RunCommand("mcs -nologo -out:" + (peerDir_ / "Assembly-CSharp.exe").string() + " " +
                       TINTORA_SOURCE_DIR + "/tests/storage/peer/StoragePeer.cs");
        buildLog_ = build.out;
        built_ = build.status == 0;
    }
    static void TearDownTestSuite() {
        // With an error code argument, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(peerDir_, ec);
    }

    void SetUp() override {
        if (peerDir_.empty()) {
            GTEST_SKIP() << "mcs or mono is not installed; the Mono peer tests need both";
        }
        ASSERT_TRUE(built_) << buildLog_;
        // This override replaces the base fixture's setup, so it has to call it; the checks above
        // return before this point.
        DataDirTest::SetUp();
    }

    static RunResult Peer(const std::string& args) {
        return RunCommand("mono " + (peerDir_ / "Assembly-CSharp.exe").string() + " " + args);
    }
    static std::string PeerRead(const fs::path& file) {
        const RunResult r = Peer("read '" + file.string() + "'");
        EXPECT_EQ(r.status, 0) << r.out;
        // Drops the newlines that end the output. If there is nothing else, the search gives npos,
        // and npos + 1 wraps to 0, which leaves an empty string.
        return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
    }

    static inline fs::path peerDir_;
    static inline std::string buildLog_;
    static inline bool built_ = false;
};

// Single quotes keep the shell from acting on spaces and on the angle brackets of the null mark.
// The text itself must hold no single quote.
std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// The peer reads our file, then writes the same user to a second file for the byte comparison.
// Settings are only read back here; their bytes are compared in the next test.
TEST_F(MonoPeerTest, RecordsWeWriteReadEquallyInMonoAndByteForByte) {
    for (const UserData& user : Users()) {
        SCOPED_TRACE(Describe(user));
        StorageTool::SaveClassToLocal(user);
        EXPECT_EQ(PeerRead(File("UserData")), Describe(user));

        const fs::path theirs = Base() / "theirs.data";
        const auto date = [](Tools::Nrbf::DateTime d) {
            return std::to_string(d.Ticks()) + " " + std::to_string(static_cast<int>(d.Kind()));
        };
        ASSERT_EQ(Peer("write-user " + Quoted(theirs.string()) + " " + std::to_string(user.Level) +
                       " " + Quoted(user.UserCreatedTimestamp.value_or("<null>")) + " " +
                       date(user.LastGameTime) + " " + std::to_string(user.GapDays) + " " +
                       date(user.LastPopRateGameTime) + " " + (user.HasShowRate ? "1" : "0") + " " +
                       (user.HasFinishRate ? "1" : "0"))
                      .status,
                  0);
        EXPECT_EQ(Hex(ReadBytes(File("UserData"))), Hex(ReadBytes(theirs)));
    }
    for (const LocalSetting& setting : Settings()) {
        SCOPED_TRACE(Describe(setting));
        StorageTool::SaveClassToLocal(setting);
        EXPECT_EQ(PeerRead(File("LocalSetting")), Describe(setting));
    }
}

TEST_F(MonoPeerTest, RecordsMonoWritesLoadWithEqualValues) {
    for (const UserData& user : Users()) {
        SCOPED_TRACE(Describe(user));
        const auto date = [](Tools::Nrbf::DateTime d) {
            return std::to_string(d.Ticks()) + " " + std::to_string(static_cast<int>(d.Kind()));
        };
        // The peer writes straight to the path the store loads from, replacing the previous user's
        // file.
        ASSERT_EQ(Peer("write-user " + Quoted(File("UserData").string()) + " " +
                       std::to_string(user.Level) + " " +
                       Quoted(user.UserCreatedTimestamp.value_or("<null>")) + " " +
                       date(user.LastGameTime) + " " + std::to_string(user.GapDays) + " " +
                       date(user.LastPopRateGameTime) + " " + (user.HasShowRate ? "1" : "0") + " " +
                       (user.HasFinishRate ? "1" : "0"))
                      .status,
                  0);
        UserData loaded;
        ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
        EXPECT_EQ(loaded, user);
    }
    for (const LocalSetting& s : Settings()) {
        SCOPED_TRACE(Describe(s));
        const auto b = [](bool v) { return v ? " 1" : " 0"; };
        ASSERT_EQ(
            Peer("write-setting " + Quoted(File("LocalSetting").string()) + b(s.Sound) +
                 b(s.Music) + b(s.Vibration) + " " + LanguageTypeName(s.Language) + b(s.CheatMode))
                .status,
            0);
        LocalSetting loaded;
        ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
        EXPECT_EQ(loaded, s);
        // Our own file for the same values is the one Mono wrote.
        EXPECT_EQ(Hex(StorageTool::SerialiseRecord(s)), Hex(ReadBytes(File("LocalSetting"))));
    }
}

TEST_F(MonoPeerTest, TextsGoBothWaysUnchanged) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(text.size());
        StorageTool::SaveFileToLocal("ours", text);
        // The peer prints the text as hex, so neither console encoding nor the trimming of
        // newlines can change what is compared.
        EXPECT_EQ(PeerRead(File("ours")), "String|" + Hex(text));

        ASSERT_EQ(
            Peer("write-text " + Quoted(File("theirs").string()) + " '" + Hex(text) + "'").status,
            0);
        // No entry of Texts has this value, so a load that reports success without setting the
        // text fails the comparison.
        std::string loaded = "stale";
        ASSERT_TRUE(StorageTool::LoadFileFromLocal("theirs", loaded));
        EXPECT_EQ(loaded, text);
        EXPECT_EQ(ReadBytes(File("theirs")), ReadBytes(File("ours")));
    }
}

}  // namespace
