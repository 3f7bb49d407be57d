// Saves flush the folder after the rename, so that a power loss cannot take the new name back.
// The test program stands in for the C library's fsync and fdatasync (and passes every call on
// to it) to see which file each flush is made on and what the saved name holds at that moment.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "StorageTestSupport.h"
#include "storage/AtomicFile.h"
#include "storage/StorageTool.h"

namespace {

struct FolderFlush {
    std::string folder;
    std::string watchedContent;  // what the watched file held when the folder was flushed
};

struct DataFlush {
    std::string file;
    std::string watchedContent;  // what the watched file held when this file was flushed
    std::size_t folderFlushesBefore = 0;
};

struct FlushLog {
    std::mutex mutex;
    std::string watched;  // the file whose content is noted at each folder flush
    std::vector<FolderFlush> flushes;
    std::vector<DataFlush> dataFlushes;
};

std::string FileOf(int fd) {
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "";
}

FlushLog& Flushes() {
    static FlushLog log;
    return log;
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        log.flushes.push_back(
            {FileOf(fd), log.watched.empty() ? "" : storage_test::ReadBytes(log.watched)});
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    {
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        if (!log.watched.empty()) {
            log.dataFlushes.push_back(
                {FileOf(fd), storage_test::ReadBytes(log.watched), log.flushes.size()});
        }
    }
    using Fdatasync = int (*)(int);
    static const auto real = reinterpret_cast<Fdatasync>(::dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

namespace {

class FolderSync : public storage_test::DataDirTest {
  protected:
    void Watch(const std::filesystem::path& file) {
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        log.watched = file.string();
        log.flushes.clear();
        log.dataFlushes.clear();
    }
    std::vector<FolderFlush> Taken() {
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        log.watched.clear();
        return std::move(log.flushes);
    }
    std::vector<DataFlush> TakenDataFlushes() {
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        return std::move(log.dataFlushes);
    }
};

TEST_F(FolderSync, EachSaveFlushesItsFolderAfterTheRename) {
    const std::filesystem::path folder = std::filesystem::canonical(Base());
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::function<std::string()> save;  // saves, and gives the bytes now under the name
    };
    const Case cases[] = {
        {"a whole-file replacement", folder / "plain.data",
         [&] {
             storage_test::WriteBytes(folder / "plain.data", "old");
             AtomicFile::Replace((folder / "plain.data").string(), "new content");
             return std::string("new content");
         }},
        {"a progress record", File("UserData"),
         [&] {
             StorageTool::SaveClassToLocal(storage_test::SampleUser(77));
             return storage_test::ReadBytes(File("UserData"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watch(c.file);
        const std::string saved = c.save();
        const std::vector<FolderFlush> flushes = Taken();
        ASSERT_FALSE(flushes.empty()) << "the folder was never flushed";
        EXPECT_EQ(flushes.back().folder, folder.string());
        EXPECT_EQ(flushes.back().watchedContent, saved) << "flushed before the rename";
    }
}

// The first-launch copy of the level set: many files, one flush of the disk for them all.
TEST_F(FolderSync, ABatchFlushesEveryFileBeforeAnyRenameAndEachFolderOnceAfterTheLast) {
    const std::filesystem::path a = std::filesystem::canonical(Base());
    const std::filesystem::path b = a / "sub";
    std::filesystem::create_directories(b);
    storage_test::WriteBytes(a / "one.data", "old one");
    const std::vector<std::pair<std::filesystem::path, std::string>> files = {
        {a / "one.data", "new one"},
        {b / "two.data", "new two"},
        {a / "three.data", std::string(100000, 'x')},
    };
    Watch(a / "one.data");  // the first renamed: it holds "old one" until the flushes are done
    std::vector<DataFlush> data;
    std::vector<FolderFlush> flushes;
    {
        AtomicFile::Batch batch;
        for (const auto& [file, bytes] : files) {
            batch.Add(file.string(), bytes);
        }
        batch.Commit();
        data = TakenDataFlushes();
        flushes = Taken();
    }
    for (const auto& [file, bytes] : files) {
        EXPECT_EQ(storage_test::ReadBytes(file), bytes) << file;
    }
    for (const std::filesystem::path& folder : {a, b}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << "left behind: " << entry.path();
        }
    }
    // The flushes run side by side: in any order, each temporary file once.
    EXPECT_EQ(data.size(), files.size());
    for (const auto& [file, bytes] : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(std::count_if(data.begin(), data.end(),
                                [&](const DataFlush& d) {
                                    return d.file.starts_with(file.string() + ".tmp-");
                                }),
                  1)
            << "the temporary file is flushed once, before it takes the name";
    }
    for (const DataFlush& d : data) {
        SCOPED_TRACE(d.file);
        EXPECT_EQ(d.watchedContent, "old one") << "a name changed before every flush";
        EXPECT_EQ(d.folderFlushesBefore, 0u);
    }
    ASSERT_EQ(flushes.size(), 2u) << "one flush for each folder";
    EXPECT_EQ(flushes[0].folder, a.string());
    EXPECT_EQ(flushes[1].folder, b.string());
    for (const FolderFlush& f : flushes) {
        EXPECT_EQ(f.watchedContent, "new one") << "a folder flushed before the renames";
    }
}

// A batch that is given up (an error while writing, or no Commit) changes no name and leaves no
// temporary file behind.
TEST_F(FolderSync, ABatchGivenUpChangesNothingAndLeavesNoTemporaryFile) {
    const std::filesystem::path folder = Base();
    storage_test::WriteBytes(folder / "kept.data", "old");
    struct Case {
        const char* what;
        std::function<void(AtomicFile::Batch&)> giveUp;
    };
    const Case cases[] = {
        {"never committed", [](AtomicFile::Batch&) {}},
        {"a file that cannot be made",
         [&](AtomicFile::Batch& batch) {
             EXPECT_THROW(batch.Add((folder / "missing/x.data").string(), "x"), std::runtime_error);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            AtomicFile::Batch batch;
            batch.Add((folder / "kept.data").string(), "new");
            batch.Add((folder / "fresh.data").string(), "new");
            c.giveUp(batch);
        }
        EXPECT_EQ(storage_test::ReadBytes(folder / "kept.data"), "old");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"kept.data"});
    }
}

// A rename that fails (a folder stands where the file should be) is reported; the names
// renamed before it have their new content, the rest keep their old one, and no temporary file
// is left.
TEST_F(FolderSync, ABatchWhoseRenameFailsSaysSoAndLeavesNoTemporaryFile) {
    const std::filesystem::path folder = Base();
    storage_test::WriteBytes(folder / "first.data", "old first");
    storage_test::WriteBytes(folder / "last.data", "old last");
    std::filesystem::create_directories(folder / "blocked.data/inside");
    AtomicFile::Batch batch;
    batch.Add((folder / "first.data").string(), "new first");
    batch.Add((folder / "blocked.data").string(), "never");
    batch.Add((folder / "last.data").string(), "new last");
    EXPECT_THROW(batch.Commit(), std::runtime_error);
    EXPECT_EQ(storage_test::ReadBytes(folder / "first.data"), "new first");
    EXPECT_EQ(storage_test::ReadBytes(folder / "last.data"), "old last");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "blocked.data/inside"));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << "left behind: " << entry.path();
    }
}

}  // namespace
