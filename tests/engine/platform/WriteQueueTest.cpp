// The write queue: jobs run in the order they were queued, Flush() waits for them, and the
// ones still queued when the process ends are finished first; the preference store's saves
// go through it and reach the file in order.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WriteQueue.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

using namespace std::chrono_literals;

// A folder both the test and its death-test child use: the child re-runs the test from the
// start, so it takes the folder its parent passed down instead of making its own.
class SharedFolder {
  public:
    SharedFolder() {
        const char* inherited = std::getenv(kVariable);
        path_ = inherited ? std::string(inherited) : own_.str();
        ::setenv(kVariable, path_.c_str(), 1);
    }
    ~SharedFolder() { ::unsetenv(kVariable); }
    const std::string& str() const { return path_; }

  private:
    static constexpr const char* kVariable = "TINTORA_WRITE_QUEUE_TEST_DIR";
    enginetest::TempDir own_;
    std::string path_;
};

std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WriteQueueTest, JobsRunInQueueOrderAndFlushWaitsForThem) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> slowDone{false};
    // The first job is slow: anything that runs jobs side by side lets the later ones pass it.
    WriteQueue::Post([&] {
        std::this_thread::sleep_for(30ms);
        std::lock_guard lock(mutex);
        order.push_back(0);
        slowDone = true;
    });
    for (int i = 1; i < 20; ++i) {
        WriteQueue::Post([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        });
    }
    WriteQueue::Flush();
    EXPECT_TRUE(slowDone);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i);
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, expected);
}

TEST(WriteQueueTest, QueuedWritesAreFinishedWhenTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedFolder dir;
    const std::string file = dir.str() + "/late.txt";
    EXPECT_EXIT(
        {
            WriteQueue::Post([file] {
                std::this_thread::sleep_for(100ms);
                std::ofstream(file) << "first";
            });
            WriteQueue::Post([file] { std::ofstream(file, std::ios::app) << " second"; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(file), "first second");
}

TEST(WriteQueueTest, PreferenceSavesPendingAtExitReachTheFileInOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedFolder dir;
    const std::string file = dir.str() + "/prefs.sqlite";
    EXPECT_EXIT(
        {
            PlayerPrefs::Open(file);
            PlayerPrefs::SetString("OVRA_UID", "first");
            PlayerPrefs::SetInt("Level", 1);
            PlayerPrefs::Save();
            PlayerPrefs::SetString("OVRA_UID", "second");
            PlayerPrefs::DeleteKey("Level");
            PlayerPrefs::Save();
            // Read at once from memory, whatever the queue has written so far.
            if (PlayerPrefs::GetString("OVRA_UID") != "second" || PlayerPrefs::HasKey("Level"))
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The file itself, read with a connection of our own.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key || '=' || value FROM prefs ORDER BY key", -1, &st,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows, std::vector<std::string>{"OVRA_UID=second"});
}

}  // namespace
