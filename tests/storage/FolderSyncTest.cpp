// Saves flush the folder after the rename, so that a power loss cannot take the new name back.
// The test program stands in for the C library's fsync (and passes every call on to it) to see
// which file each flush is made on and what the saved name holds at that moment.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "storage/AtomicFile.h"
#include "storage/StorageTool.h"

namespace {

struct FolderFlush {
    std::string folder;
    std::string watchedContent;  // what the watched file held when the folder was flushed
};

struct FlushLog {
    std::mutex mutex;
    std::string watched;  // the file whose content is noted at each folder flush
    std::vector<FolderFlush> flushes;
};

FlushLog& Flushes() {
    static FlushLog log;
    return log;
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        char target[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        log.flushes.push_back({n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "",
                               log.watched.empty() ? "" : storage_test::ReadBytes(log.watched)});
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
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
    }
    std::vector<FolderFlush> Taken() {
        FlushLog& log = Flushes();
        std::lock_guard lock(log.mutex);
        log.watched.clear();
        return std::move(log.flushes);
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

}  // namespace
