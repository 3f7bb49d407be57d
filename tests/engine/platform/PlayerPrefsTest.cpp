// The preference store: kinds of values, persistence across a restart, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WriteQueue.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

using namespace engine;
using enginetest::LogCapture;

namespace {

// Exercises the static preference store against a real file in a temporary folder. Each test
// starts with the store open and ends by closing it; in between, closing and reopening stands for
// a new run of the program, so what is read afterwards must have come from the file. The later
// tests close the store before they damage or block its file, then check that opening reports one
// error and still leaves a usable store.
class PlayerPrefsTest : public ::testing::Test {
  protected:
    PlayerPrefsTest() : file(dir.str() + "/prefs.sqlite") { PlayerPrefs::Open(file); }
    // The store is closed before the members go, so its file is no longer in use when the
    // temporary folder is destroyed.
    ~PlayerPrefsTest() override { PlayerPrefs::Close(); }
    // What a new run of the program sees.
    void Restart() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }
    // Must stay declared before the file name, which is built from it in the constructor; members
    // are initialised in the order of declaration.
    enginetest::TempDir dir;
    std::string file;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartAfterSave) {
    PlayerPrefs::SetInt("Level", 42);
    PlayerPrefs::SetFloat("TchAD001RevValue", 0.012f);
    PlayerPrefs::SetString("OVRA_UID", "uid-7");
    // The length is given explicitly because a string made from the bare literal would end at the
    // zero byte. The value must come back with that byte inside it.
    PlayerPrefs::SetString("Text", std::string("中文\0bytes", 11));
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TchAD001RevValue"), 0.012f);
    EXPECT_EQ(PlayerPrefs::GetString("OVRA_UID"), "uid-7");
    EXPECT_EQ(PlayerPrefs::GetString("Text"), std::string("中文\0bytes", 11));
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::path(), file);
}

// The start opens the store on a thread of its own: the data folder's file, with its values, or
// the store already open, untouched.
TEST_F(PlayerPrefsTest, OpeningAsideOpensTheDataFoldersFileUnlessAStoreIsOpen) {
    PlayerPrefs::SetInt("Level", 7);
    std::future<void> aside = PlayerPrefs::OpenAside();
    ASSERT_TRUE(aside.valid());
    aside.get();
    EXPECT_EQ(PlayerPrefs::path(), file);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7) << "the open store, unsaved changes and all";

    const ApplicationConfig before = Application::config();
    ApplicationConfig config = before;
    config.dataDir = dir.str() + "/data";
    Application::Configure(config);
    const std::string dataFile = Application::persistentDataPath() + "/prefs.sqlite";
    PlayerPrefs::Open(dataFile);
    PlayerPrefs::SetInt("Level", 9);
    PlayerPrefs::Close();
    aside = PlayerPrefs::OpenAside();
    ASSERT_TRUE(aside.valid());
    aside.get();
    // Read already: the values are there with the file moved away.
    std::filesystem::rename(dataFile, dataFile + ".moved");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
    EXPECT_EQ(PlayerPrefs::path(), dataFile);
    Application::Configure(before);
}

TEST_F(PlayerPrefsTest, CloseSavesPendingChanges) {
    PlayerPrefs::SetInt("A", 1);
    Restart();  // Close saves
    EXPECT_EQ(PlayerPrefs::GetInt("A"), 1);
}

TEST_F(PlayerPrefsTest, MissingKeysAndOtherKindsReadAsDefaults) {
    PlayerPrefs::SetString("S", "text");
    PlayerPrefs::SetInt("I", 5);
    struct Case {
        const char* what;
        bool holds;
    };
    // The reads happen while this table is built, so they see the values as set above and not the
    // change of kind further down. Kinds are not converted: the int 5 read as a float gives the
    // default 2.5, not 5.0.
    const Case cases[] = {
        {"missing int", PlayerPrefs::GetInt("nope") == 0},
        {"missing int with default", PlayerPrefs::GetInt("nope", -1) == -1},
        {"missing float", PlayerPrefs::GetFloat("nope") == 0.0f},
        {"missing string", PlayerPrefs::GetString("nope").empty()},
        {"string read as int", PlayerPrefs::GetInt("S", 9) == 9},
        {"int read as float", PlayerPrefs::GetFloat("I", 2.5f) == 2.5f},
        {"int read as string", PlayerPrefs::GetString("I", "d") == "d"},
        {"no key", !PlayerPrefs::HasKey("nope")},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds) << c.what;
    // Setting another kind replaces the value.
    PlayerPrefs::SetFloat("S", 1.5f);
    // The key now holds a float only, so the earlier text must not show through.
    EXPECT_EQ(PlayerPrefs::GetString("S", "gone"), "gone");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("S"), 1.5f);
}

TEST_F(PlayerPrefsTest, DeletionsArePersistent) {
    PlayerPrefs::SetInt("Keep", 1);
    PlayerPrefs::SetInt("Drop", 2);
    PlayerPrefs::Save();
    // Both keys are already in the file at this point, so the deletion has to reach it when
    // Restart closes the store.
    PlayerPrefs::DeleteKey("Drop");
    EXPECT_FALSE(PlayerPrefs::HasKey("Drop"));
    Restart();
    EXPECT_TRUE(PlayerPrefs::HasKey("Keep"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Drop"));
    PlayerPrefs::DeleteAll();
    // Set after DeleteAll and before anything is saved, so the order has to be kept: clearing the
    // file last would lose this value too.
    PlayerPrefs::SetInt("After", 3);
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("Keep"));
    EXPECT_EQ(PlayerPrefs::GetInt("After"), 3);
}

TEST_F(PlayerPrefsTest, DamagedFileIsReportedKeptAsideAndReplacedByAnEmptyStore) {
    // Closed first, so that the store neither holds the file nor writes over the damage.
    PlayerPrefs::Close();
    dir.Write("prefs.sqlite", std::string(4096, '\x5a'));
    LogCapture log;
    PlayerPrefs::Open(file);
    EXPECT_EQ(log.Count(LogType::Error, {"PlayerPrefs", "damaged", file}), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
    PlayerPrefs::SetInt("Fresh", 1);
    // Reopening shows that the replacement file is a good one; the total of one error at the end
    // shows that it was not reported again.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Fresh"), 1);
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(PlayerPrefsTest, TruncatedDatabaseIsTreatedAsDamaged) {
    // 200 values of 100 characters make at least 20,000 bytes, so half the file is still a
    // sizeable piece with its beginning intact.
    for (int i = 0; i < 200; ++i)
        PlayerPrefs::SetString("k" + std::to_string(i), std::string(100, 'x'));
    Restart();
    // The size is taken after closing, when the store has finished with the file.
    PlayerPrefs::Close();
    auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 2);
    LogCapture log;
    PlayerPrefs::Open(file);
    EXPECT_EQ(log.Count(LogType::Error, {"damaged"}), 1);
    PlayerPrefs::SetInt("x", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
}

// A first start has no file: it is made on the write queue. One that cannot be made (a file
// where its folder belongs) is reported once; the values live on in memory and saving them
// neither fails nor reports again.
TEST_F(PlayerPrefsTest, AFileThatCannotBeMadeIsReportedOnceAndTheValuesStayInMemory) {
    PlayerPrefs::Close();
    dir.Write("blocked", "a file, not a folder");
    const std::string blocked = dir.str() + "/blocked/prefs.sqlite";
    LogCapture log;
    PlayerPrefs::Open(blocked);
    PlayerPrefs::SetInt("Level", 7);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("Level", 8);
    PlayerPrefs::Save();
    // The file is made on another queue, so the failure may come later than the calls above;
    // waiting for the queue makes the counts below dependable.
    WriteQueue::Flush();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 8);
    EXPECT_EQ(log.Count(LogType::Error, {"PlayerPrefs", "cannot create", blocked}), 1);
    EXPECT_EQ(log.errors(), 1);
    PlayerPrefs::Close();
    // Leaves the fixture with its usual store open, as the destructor expects to close one.
    PlayerPrefs::Open(file);
}

}  // namespace
