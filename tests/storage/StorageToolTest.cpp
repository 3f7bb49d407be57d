// The file store: file names and bytes, loads and their failure handling, background saves
// with their lock and order, crash safety of saves, and the folder move.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "StorageTestSupport.h"
#include "engine/platform/PlayerPrefs.h"
#include "storage/AtomicFile.h"
#include "storage/IO_Util.h"
#include "storage/StorageTool.h"
#include "storage/nrbf/NrbfWriter.h"

namespace {

using namespace storage_test;
using ::testing::HasSubstr;
using Tools::Nrbf::Writer;

using StorageToolTest = DataDirTest;

TEST_F(StorageToolTest, TextFileHasTheStandardBytesAndLoadsBack) {
    StorageTool::SaveFileToLocal("x", "abc");
    ASSERT_TRUE(fs::exists(File("x")));
    EXPECT_EQ(ReadBytes(File("x")), Writer::WriteText("abc"));
    // The 27 bytes are 17 for the header, 9 for the text record (a type byte, a 4-byte id, a
    // length byte and 3 characters) and 1 for the end mark.
    EXPECT_EQ(fs::file_size(File("x")), 27u);

    std::string loaded = "before";
    ASSERT_TRUE(StorageTool::LoadFileFromLocal("x", loaded));
    EXPECT_EQ(loaded, "abc");
    EXPECT_TRUE(StorageTool::FileExtsts("x"));
}

TEST_F(StorageToolTest, TextsOfEveryLengthClassRoundTripInSubFolders) {
    // Saving does not create folders, so the sub folder has to exist beforehand.
    fs::create_directories(Base() / "cache/cfg");
    // The length prefix holds 7 bits per byte. 127 is the longest text with a one-byte prefix and
    // 128 the first with two; 16383 is the last with two and 16384 the first with three.
    for (const std::string& text :
         {std::string(), std::string("关卡数据 ✓"), std::string(127, 'a'), std::string(128, 'b'),
          std::string(16383, 'c'), std::string(16384, 'd')}) {
        SCOPED_TRACE(text.size());
        StorageTool::SaveFileToLocal("cache/cfg/mapdata", text);
        // The old value must be replaced even when the stored text is empty.
        std::string loaded = "stale";
        ASSERT_TRUE(StorageTool::LoadFileFromLocal("cache/cfg/mapdata", loaded));
        EXPECT_EQ(loaded, text);
    }
}

TEST_F(StorageToolTest, MissingFilesLoadAsFalseAndLeaveTheValue) {
    std::string text = "untouched";
    EXPECT_FALSE(StorageTool::LoadFileFromLocal("nothing", text));
    EXPECT_EQ(text, "untouched");

    UserData user = SampleUser(3);
    // A missing file is an ordinary case, as on a first launch, so it stays silent, unlike a
    // damaged one.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StorageTool::LoadClassFromLocal(user));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // nothing is logged
    EXPECT_EQ(user, SampleUser(3));
}

TEST_F(StorageToolTest, RecordsRoundTripUnderTheirTypeNames) {
    StorageTool::SaveClassToLocal(SampleUser(77));
    StorageTool::SaveClassToLocal(SampleSetting());
    EXPECT_TRUE(fs::exists(File("UserData")));
    EXPECT_TRUE(fs::exists(File("LocalSetting")));

    UserData user;
    LocalSetting setting;
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(user));
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(setting));
    EXPECT_EQ(user, SampleUser(77));
    EXPECT_EQ(setting, SampleSetting());

    // DeleteLocal takes the file name from the type of the record passed in, ClearLocalData from
    // its template argument; both remove the whole file.
    StorageTool::DeleteLocal(user);
    EXPECT_FALSE(fs::exists(File("UserData")));
    StorageTool::ClearLocalData<LocalSetting>();
    EXPECT_FALSE(fs::exists(File("LocalSetting")));
}

TEST_F(StorageToolTest, DamagedOrForeignRecordFilesLoadAsFalseWithTheReasonLogged) {
    const std::string good = StorageTool::SerialiseRecord(SampleUser());
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The rows fail at successive stages: reading the stream, then checking the kind and class of
    // the record, then its members. In the last row both members refer back to the record itself,
    // and the load has to end with a type error instead of following the cycle.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), "end of data"},
        {"empty", "", "end of data"},
        {"garbage", std::string(64, '\x07'), "header"},
        {"a text instead of a record", Writer::WriteText("abc"), "not a 'UserData'"},
        {"a record of another class", StorageTool::SerialiseRecord(SampleSetting()),
         "'LocalSetting', not a 'UserData'"},
        {"a member missing",
         Writer::WriteClass(StorageTool::LibraryName, "UserData", {{"Level", std::int32_t{3}}}),
         "missing"},
        {"a member of the wrong kind",
         Writer::WriteClass(StorageTool::LibraryName, "UserData",
                            {{"Level", true},
                             {"UserCreatedTimestamp", std::optional<std::string>()},
                             {"LastGameTime", Tools::Nrbf::DateTime{}},
                             {"GapDays", std::int32_t{1}},
                             {"LastPopRateGameTime", Tools::Nrbf::DateTime{}},
                             {"HasShowRate", true},
                             {"HasFinishRate", true}}),
         "'Level' of 'UserData' is not an Int32"},
        {"a reference cycle where the text belongs",
         Writer()
             .Header()
             .Library(2, StorageTool::LibraryName)
             .ClassWithMembers(1, "UserData", {"Level", "UserCreatedTimestamp"}, 2)
             .MemberReference(1)
             .MemberReference(1)
             .MessageEnd()
             .Take(),
         "not an Int32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File("UserData"), c.bytes);
        // The load must be all or nothing. In the row with a missing member the file holds a valid
        // Level 3, so a loader that assigned members one by one would leave 3 here instead of 5.
        UserData user = SampleUser(5);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(StorageTool::LoadClassFromLocal(user));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, HasSubstr("【本地读取数据异常】:"));
        EXPECT_THAT(log, HasSubstr(c.reason));
        EXPECT_EQ(user, SampleUser(5));
    }
}

TEST_F(StorageToolTest, DamagedTextFileRaisesToTheCaller) {
    // 20 of the 27 bytes cut the file inside the text record, just after the header.
    WriteBytes(File("cache"), Writer::WriteText("abc").substr(0, 20));
    std::string text = "kept";
    // Text loads differ from record loads: damage reaches the caller as an exception, though the
    // caller's string is still left alone.
    EXPECT_THROW(StorageTool::LoadFileFromLocal("cache", text), std::runtime_error);
    EXPECT_EQ(text, "kept");
    StorageTool::SaveClassToLocal(SampleSetting());
    // This file is intact but holds a record, not a text, and that raises as well.
    EXPECT_THROW(StorageTool::LoadFileFromLocal("LocalSetting", text), std::runtime_error);
}

TEST_F(StorageToolTest, SaveIntoAMissingFolderLogsAndWritesNothing) {
    testing::internal::CaptureStderr();
    StorageTool::SaveFileToLocal("no/such/folder/x", "abc");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("【SaveClassToLocal】Exception:"));
    EXPECT_FALSE(fs::exists(Base() / "no"));

    testing::internal::CaptureStderr();
    StorageTool::SaveFileToLocalAsync("no/such/folder/y", "abc");
    // The failure is logged by the background save, so the wait must come before the captured
    // output is read. The two ways of saving log different messages.
    StorageTool::WaitForBackgroundSaves();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("【保存文件到本地失败】"));
    EXPECT_FALSE(fs::exists(Base() / "no"));
}

TEST_F(StorageToolTest, BackgroundSavesWriteTheCopyTakenAtTheCallInRequestOrder) {
    UserData user = SampleUser(1);
    {
        // While the lock is held no background save can write; the requests queue up.
        std::lock_guard hold(StorageTool::lockObj);
        for (int level : {10, 20, 30}) {
            user.Level = level;
            StorageTool::SaveClassToLocalAsync(user);
        }
        user.Level = 99;  // changed after the last request: must not reach the file
        // Gives the background worker time to reach the lock; without the pause the check could
        // pass just because nothing had started yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(fs::exists(File("UserData")));
    }
    // Must stay outside the block above: the queued saves need the lock, so waiting while holding
    // it would never end.
    StorageTool::WaitForBackgroundSaves();
    UserData loaded;
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
    // 30 is the last request. 10 or 20 would mean the order was lost, and 99 that the save read
    // the caller's object late.
    EXPECT_EQ(loaded.Level, 30);
}

TEST_F(StorageToolTest, BackgroundTextSavesKeepTheirOrderPerFile) {
    // The requests for two files alternate, so either file would show a wrong last value if saves
    // overtook each other or mixed up their targets.
    for (int i = 0; i < 50; ++i) {
        StorageTool::SaveFileToLocalAsync("a", "a" + std::to_string(i));
        StorageTool::SaveFileToLocalAsync("b", "b" + std::to_string(i));
    }
    StorageTool::WaitForBackgroundSaves();
    std::string a, b;
    ASSERT_TRUE(StorageTool::LoadFileFromLocal("a", a));
    ASSERT_TRUE(StorageTool::LoadFileFromLocal("b", b));
    EXPECT_EQ(a, "a49");
    EXPECT_EQ(b, "b49");
}

TEST_F(StorageToolTest, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
    StorageTool::SaveClassToLocal(SampleUser(8));
    // Uses the store's own prefix for temporary files of this record, so the file looks like the
    // remains of a save that was cut off before it finished.
    const std::string leftover =
        AtomicFile::TemporaryPrefix(File("UserData").string()) + "999999-0";
    WriteBytes(leftover, "half a record");
    UserData user;
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(user));
    EXPECT_EQ(user.Level, 8);
    // Loading ignores the leftover but does not remove it; the next save of the same record does.
    StorageTool::SaveClassToLocalAsync(SampleUser(9));
    StorageTool::WaitForBackgroundSaves();
    EXPECT_FALSE(fs::exists(leftover));
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(user));
    EXPECT_EQ(user.Level, 9);
}

// A save that is killed at any moment leaves the old or the new record, never a broken or
// missing file.
TEST_F(StorageToolTest, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewRecord) {
    const UserData oldRecord = SampleUser(100);
    UserData newRecord = SampleUser(200);
    newRecord.UserCreatedTimestamp = std::string(3000, 'n');  // a longer write to interrupt
    // The fixed seed repeats the same pauses in each run, though where the kill lands still
    // depends on scheduling. The pauses reach up to 3 ms.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(0, 3000);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        // Puts a complete record in place before the child starts, so a kill before its first save
        // still leaves something valid to load.
        StorageTool::SaveClassToLocal(oldRecord);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must never return into the test framework, so it saves until it is killed.
            // Switching between the two records makes each save change the content.
            for (int i = 0;; ++i) {
                StorageTool::SaveClassToLocal(i % 2 == 0 ? newRecord : oldRecord);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        // Collecting the child also makes sure it has ended before the file is checked. SIGKILL
        // cannot be caught, so no cleanup runs in it.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the kill ended the child; an exit of its own would mean that the saves had
        // failed instead of being interrupted.
        ASSERT_TRUE(WIFSIGNALED(status));

        UserData loaded;
        ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
        EXPECT_TRUE(loaded == oldRecord || loaded == newRecord) << loaded.Level;
    }
    // What the killed saves left behind goes with the next save.
    StorageTool::SaveClassToLocal(oldRecord);
    // Any temporary file from the killed rounds would appear here as a second entry.
    for (const auto& entry : fs::directory_iterator(Base())) {
        EXPECT_EQ(entry.path(), File("UserData")) << "left behind";
    }
}

TEST_F(StorageToolTest, PreferenceValuesPassStraightToTheEnginesStore) {
    // The preferences live in a file inside the test's folder, so values from other runs cannot
    // show up as "missing" keys.
    engine::PlayerPrefs::Open((Base() / "prefs.sqlite").string());
    EXPECT_EQ(StorageTool::GetInt("missing"), 0);
    EXPECT_EQ(StorageTool::GetString("missing"), "");
    EXPECT_EQ(StorageTool::GetFloat("missing"), 0.0f);
    StorageTool::SetInt("i", -17);
    StorageTool::SetString("s", "文本");
    StorageTool::SetFloat("f", 2.5f);
    // Asking the engine directly shows that the key is passed on unchanged.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("i"), -17);
    // Closing and opening again makes the values come from the file and not from memory.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open((Base() / "prefs.sqlite").string());
    EXPECT_EQ(StorageTool::GetInt("i"), -17);
    EXPECT_EQ(StorageTool::GetString("s"), "文本");
    // 2.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(StorageTool::GetFloat("f"), 2.5f);
    engine::PlayerPrefs::Close();
}

// ---- folder move --------------------------------------------------------------------------

using IoUtilTest = DataDirTest;

TEST_F(IoUtilTest, MovesOnlyTheTopLevelFilesAndReplacesTargets) {
    const fs::path src = Base() / "savecfg";
    const fs::path dst = Base() / "cfg";
    fs::create_directories(src / "sub");
    fs::create_directories(dst);
    WriteBytes(src / "mapdata", "new map");
    WriteBytes(src / "s1", "stage");
    WriteBytes(src / "sub" / "deep", "stays");
    // The same name exists on both sides, so the move has to replace the target instead of failing
    // or skipping it.
    WriteBytes(dst / "mapdata", "old map");

    IO_Util::MoveFolderOnlyFiles(src.string(), dst.string());
    EXPECT_EQ(ReadBytes(dst / "mapdata"), "new map");
    EXPECT_EQ(ReadBytes(dst / "s1"), "stage");
    EXPECT_FALSE(fs::exists(src / "mapdata"));
    // Subfolders stay where they are with their content, and no empty copy appears at the
    // destination.
    EXPECT_TRUE(fs::exists(src / "sub" / "deep"));
    EXPECT_FALSE(fs::exists(dst / "sub"));
}

TEST_F(IoUtilTest, MissingSourceDoesNothingAndMissingDestinationIsMade) {
    // The source is checked before the destination is made, so a missing source leaves no empty
    // folder behind.
    IO_Util::MoveFolderOnlyFiles((Base() / "none").string(), (Base() / "made").string());
    EXPECT_FALSE(fs::exists(Base() / "made"));

    fs::create_directories(Base() / "src");
    WriteBytes(Base() / "src" / "f", "1");
    // Neither "a" nor "a/b" exists yet; the whole chain is created.
    IO_Util::MoveFolderOnlyFiles((Base() / "src").string(), (Base() / "a" / "b").string());
    EXPECT_EQ(ReadBytes(Base() / "a" / "b" / "f"), "1");
}

TEST_F(IoUtilTest, DestinationThatCannotBeMadeRaisesTheDocumentedError) {
    fs::create_directories(Base() / "src");
    WriteBytes(Base() / "src" / "f", "1");
    // A folder cannot be created below a regular file, which forces the error.
    WriteBytes(Base() / "blocker", "a file where a folder should go");
    try {
        IO_Util::MoveFolderOnlyFiles((Base() / "src").string(),
                                     (Base() / "blocker" / "x").string());
        // Reached only when the call returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("创建目标目录失败："));
    }
    // The error comes before the file is moved, so the source is still complete and the move can
    // be tried again.
    EXPECT_TRUE(fs::exists(Base() / "src" / "f"));
}

}  // namespace
