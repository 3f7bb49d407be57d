/*
 * Exercises a log file object that takes a naming function and a folder, and that has no file name
 * until a line has been written. The tests append lines and read the file back from disk while the
 * object is still alive. Where a write must fail, they also capture the engine's log output,
 * because a dropped line is reported there. The naming function's counter shows how often a new
 * name was requested.
 */
#include "diagnostics/LogFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LogTestSupport.h"

namespace {

namespace fs = std::filesystem;

int g_names = 0;
// The number in the name tells how many names have been requested since SetUp reset the counter,
// so a repeated request shows up as run-2.log.
std::string CountingName() {
    return "run-" + std::to_string(++g_names) + ".log";
}
std::string FixedName() {
    return "fixed.log";
}

class LogFileTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(logtest::DataDir()) / "logfile" / info->name();
        // Clears what an earlier run of the same test in this process left behind, since files are
        // appended to.
        fs::remove_all(root);
        fs::create_directories(root);
        g_names = 0;
    }
    // Ends in a slash because the expected paths are formed by joining this text directly to a
    // file name.
    std::string Folder(const std::string& name) const { return (root / name).string() + "/"; }

    fs::path root;
};

TEST_F(LogFileTest, FirstLineOpensTheFileAndEveryLineIsFlushed) {
    ZorviFramework::LogFile file(&CountingName);
    file.SetDirectory(Folder("new/nested"));
    EXPECT_EQ(file.FileName(), "");

    file.Append("one", false);
    file.Append("two", false);

    EXPECT_EQ(file.FileName(), "run-1.log");
    EXPECT_EQ(file.FilePath(), Folder("new/nested") + "run-1.log");
    // Read while the writer is still open: nothing may wait in a buffer.
    EXPECT_THAT(logtest::ReadLines(file.FilePath()), testing::ElementsAre("one", "two"));
}

TEST_F(LogFileTest, StackFollowsTheLineWhenAsked) {
    ZorviFramework::LogFile file(&CountingName);
    file.SetDirectory(Folder("stack"));
    file.Append("with", true);
    file.Append("without", false);

    const auto lines = logtest::ReadLines(file.FilePath());
    // The depth of the stack is not fixed, so only the least is required: two messages and one
    // stack line. Stopping here also keeps the indexing below in range.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "with");
    EXPECT_TRUE(logtest::IsStackLine(lines[1]));
    EXPECT_EQ(lines.back(), "without");
    EXPECT_TRUE(logtest::IsStackLine(lines[lines.size() - 2]));
}

TEST_F(LogFileTest, WithoutAFolderTheLineIsDroppedAndReportedEachTime) {
    ZorviFramework::LogFile file(&CountingName);
    logtest::ConsoleCapture capture;

    file.Append("lost 1", true);
    file.Append("lost 2", false);

    const auto reports = capture.With("LogToCache() ");
    // Two lost lines give two reports, so a repeated failure is not silenced after the first.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].type, engine::LogType::Error);
    EXPECT_EQ(file.FileName(), "");

    file.SetDirectory(Folder("later"));
    file.Append("kept", false);
    // Lines dropped earlier are not held back and written once a folder is known.
    EXPECT_THAT(logtest::ReadLines(file.FilePath()), testing::ElementsAre("kept"));
}

TEST_F(LogFileTest, FolderThatCannotBeMadeIsRetriedWithANewName) {
    // A plain file stands where the folder should be.
    std::ofstream(root / "blocked") << "not a folder";
    ZorviFramework::LogFile file(&CountingName);
    file.SetDirectory(Folder("blocked"));
    logtest::ConsoleCapture capture;

    file.Append("first", false);
    EXPECT_EQ(capture.With("LogToCache() ").size(), 1u);
    EXPECT_EQ(file.FileName(), "");

    fs::remove(root / "blocked");
    file.Append("second", false);

    // The failed first attempt used up run-1.log although FileName stayed empty, so the retry gets
    // the second name.
    EXPECT_EQ(file.FileName(), "run-2.log");
    EXPECT_THAT(logtest::ReadLines(file.FilePath()), testing::ElementsAre("second"));
    EXPECT_EQ(capture.With("LogToCache() ").size(), 1u);
}

TEST_F(LogFileTest, ExistingFileIsAppendedTo) {
    fs::create_directories(root / "append");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // log opens the file.
    std::ofstream(root / "append" / "fixed.log") << "earlier\n";
    ZorviFramework::LogFile file(&FixedName);
    file.SetDirectory(Folder("append"));

    file.Append("now", false);

    EXPECT_THAT(logtest::ReadLines(file.FilePath()), testing::ElementsAre("earlier", "now"));
}

TEST_F(LogFileTest, OpenFileStaysWhenTheFolderChangesLater) {
    ZorviFramework::LogFile file(&CountingName);
    file.SetDirectory(Folder("first"));
    file.Append("a", false);
    file.SetDirectory(Folder("second"));
    file.Append("b", false);

    EXPECT_EQ(file.FilePath(), Folder("first") + "run-1.log");
    EXPECT_THAT(logtest::ReadLines(file.FilePath()), testing::ElementsAre("a", "b"));
    // The later folder is not even created, because the file was already open.
    EXPECT_FALSE(fs::exists(root / "second"));
}

}  // namespace
