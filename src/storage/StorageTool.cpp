/*
 * Stores records and texts as one file per name and reads them back. A save encodes its content,
 * replaces the file through AtomicFile and then clears leftover temporary files; it runs on the
 * calling thread, on one serial worker or on a thread of its own. A batch queued on the worker
 * marks its names in PendingNames, and a read of such a name blocks until the batch has finished.
 * Failed saves are logged or returned as a result, while unreadable or malformed files make a load
 * throw. Small keyed values go to PlayerPrefs instead.
 */
#include "storage/StorageTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SerialWorker.h"
#include "storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// The names of the batches queued on the worker and not yet finished: a load of one of them
// waits until its batch is done.
class PendingNames {
  public:
    static PendingNames& Instance() {
        static PendingNames names;
        return names;
    }
    void Add(const std::vector<std::string>& names) {
        std::lock_guard lock(mutex_);
        for (const std::string& name : names) {
            // Counted, not just marked: with "A" in two queued batches the count is 2, and after
            // the first finishes a reader still waits for the second.
            ++pending_[name];
        }
    }
    void Remove(const std::vector<std::string>& names) {
        {
            std::lock_guard lock(mutex_);
            for (const std::string& name : names) {
                if (auto it = pending_.find(name); it != pending_.end() && --it->second == 0) {
                    pending_.erase(it);
                }
            }
        }
        done_.notify_all();
    }
    // Returns at once for a name that is not pending. Calling it on the save worker for a name
    // queued there would block forever, since the batch needs that worker.
    void WaitFor(std::string_view name) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_.find(name) == pending_.end(); });
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    // A name is erased when its count reaches 0, so its presence alone means pending.
    std::map<std::string, int, std::less<>> pending_;
};

// The single background worker: runs the saves one at a time, in the order they were asked for.
engine::SerialWorker& SaveWorker() {
    static engine::SerialWorker& worker = []() -> engine::SerialWorker& {
        // Made before the worker, so that they outlive its last jobs: the logger's file, and
        // the names those jobs still mark done.
        (void)ZorviFramework::GameLog::LogFileName();
        (void)PendingNames::Instance();
        static engine::SerialWorker made;
        return made;
    }();
    return worker;
}

// All bytes of the file; nothing when there is no file of that name.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or path part counts as no file; other failures, such as denied access,
        // throw, so a caller does not mistake an unreadable record for an absent one.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw std::runtime_error("cannot open '" + path + "': " + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw std::runtime_error("cannot read '" + path + "': " + std::strerror(errno));
    }
    // A directory can be opened read-only too, so the type is checked here, and anything but a
    // regular file counts as absent.
    if (!S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // read may return less than asked: for 100 bytes it can give 60, then 40 from offset 60. An
    // empty file skips the loop and returns an empty vector, not nullopt.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::runtime_error("cannot read '" + path + "': " + std::strerror(errno));
        }
        if (n == 0) {
            bytes.resize(done);  // the file shrank while we read it
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace

std::string StorageTool::cfg_BasePath() {
    return ZorviFramework::LogOutput::PersistentDataPath();
}

namespace {
std::string RecordPath(std::string base, std::string_view name) {
    base += '/';
    base += name;
    base += StorageTool::FileTag;
    base += ".data";
    return base;
}

// For reads and removals: a data folder that does not exist yet holds no file, so it is not
// made (nor even looked at) first.
std::string ExistingRecordPath(std::string_view name) {
    return RecordPath(engine::Application::persistentDataPathAsIs(), name);
}
}  // namespace

std::string StorageTool::FilePath(std::string_view name) {
    return RecordPath(cfg_BasePath(), name);
}

bool StorageTool::FileExtsts(std::string_view name) {
    std::error_code ec;
    return fs::is_regular_file(ExistingRecordPath(name), ec);
}

std::optional<std::vector<std::uint8_t>> StorageTool::ReadStoreFile(std::string_view name) {
    // A batch being written on the worker is read once it is complete.
    PendingNames::Instance().WaitFor(name);
    // Temporary files of interrupted saves are never read; the next save of the name removes
    // them.
    return ReadWholeFile(ExistingRecordPath(name));
}

void StorageTool::SaveNow(std::string_view name, const Serialiser& serialise, bool text) {
    try {
        const std::string path = FilePath(name);
        // serialise() runs before Replace is entered, so content that fails to encode leaves the
        // stored file as it was.
        AtomicFile::Replace(path, serialise());
        if (text) {
            textSaves_.fetch_add(1, std::memory_order_acq_rel);
        }
        AtomicFile::RemoveLeftovers(path);
    } catch (const std::exception& e) {
        Debuger::LogError("【SaveClassToLocal】Exception:", std::string(e.what()));
    }
}

void StorageTool::SaveInBackground(std::string_view name, Serialiser serialise, bool text) {
    // The path is built on the calling thread before the job is queued, so the view in name need
    // not outlive this call. The name is not added to PendingNames: a read right after may still
    // find the previous content.
    SaveWorker().Post([path = FilePath(name), serialise = std::move(serialise), text] {
        try {
            // The worker runs one job at a time anyway; the lock keeps its writes apart from
            // SaveFileToLocalInBackground, which writes on another thread.
            std::lock_guard lock(lockObj);
            AtomicFile::Replace(path, serialise());
            if (text) {
                textSaves_.fetch_add(1, std::memory_order_acq_rel);
            }
            AtomicFile::RemoveLeftovers(path);
        } catch (const std::exception& e) {
            ZorviFramework::GameLog::LogError("【保存文件到本地失败】", std::string(e.what()));
        }
    });
}

void StorageTool::WaitForBackgroundSaves() {
    // Saves started by SaveFileToLocalInBackground are not on this worker; their own futures tell
    // when they are done.
    SaveWorker().Flush();
}

void StorageTool::SaveFileToLocal(std::string_view name, std::string_view data) {
    SaveNow(
        name, [&] { return Tools::Nrbf::Writer::WriteText(data); }, true);
}

bool StorageTool::SaveFilesToLocal(const std::vector<std::pair<std::string, std::string>>& files) {
    return CommitTexts(files);
}

std::shared_future<bool> StorageTool::SaveFilesToLocalInBackground(
    std::vector<std::pair<std::string, std::string>> files) {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const auto& file : files) {
        names.push_back(file.first);
    }
    // Registered before the job is queued. The other way round, the job could finish and remove
    // its names first, and the late Add would leave them pending for good.
    PendingNames::Instance().Add(names);
    auto done = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> result = done->get_future().share();
    SaveWorker().Post([files = std::move(files), names = std::move(names), done = std::move(done)] {
        bool ok = false;
        {
            std::lock_guard lock(lockObj);
            ok = CommitTexts(files);
        }
        // Done for a failed commit as well, or loads of these names would keep waiting. It comes
        // before set_value, so whoever sees the future ready does not wait for this batch again.
        PendingNames::Instance().Remove(names);
        done->set_value(ok);
    });
    return result;
}

bool StorageTool::CommitTexts(const std::vector<std::pair<std::string, std::string>>& files) {
    try {
        AtomicFile::Batch batch;
        std::vector<std::string> paths;
        paths.reserve(files.size());
        for (const auto& [name, text] : files) {
            paths.push_back(FilePath(name));
            // Texts are encoded while the batch is being filled, so one that fails to encode ends
            // it before Commit is reached.
            batch.Add(paths.back(), Tools::Nrbf::Writer::WriteText(text));
        }
        batch.Commit();
        textSaves_.fetch_add(1, std::memory_order_acq_rel);
        for (const std::string& path : paths) {
            AtomicFile::RemoveLeftovers(path);
        }
        return true;
    } catch (const std::exception& e) {
        // Some names may have been renamed before the failure.
        textSaves_.fetch_add(1, std::memory_order_acq_rel);
        Debuger::LogError("【SaveClassToLocal】Exception:", std::string(e.what()));
        return false;
    }
}

void StorageTool::SaveFileToLocalAsync(std::string_view name, std::string data) {
    // The text is moved into the job, which runs after this call returns. SaveFileToLocal can
    // capture by reference because SaveNow encodes before returning.
    SaveInBackground(
        name, [text = std::move(data)] { return Tools::Nrbf::Writer::WriteText(text); }, true);
}

std::future<std::string> StorageTool::SaveFileToLocalInBackground(std::string name,
                                                                  std::string data) {
    // The caller should keep the returned future: its destructor blocks until the task ends, so
    // dropping it makes the call wait for the write. An empty string from it means success,
    // anything else is the error's text.
    return std::async(std::launch::async,
                      [path = FilePath(name), text = std::move(data)]() -> std::string {
                          try {
                              std::lock_guard lock(lockObj);
                              AtomicFile::Replace(path, Tools::Nrbf::Writer::WriteText(text));
                              textSaves_.fetch_add(1, std::memory_order_acq_rel);
                              AtomicFile::RemoveLeftovers(path);
                              return {};
                          } catch (const std::exception& e) {
                              return e.what();
                          }
                      });
}

bool StorageTool::LoadFileFromLocal(std::string_view name, std::string& data) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadStoreFile(name);
    if (!bytes) {
        return false;
    }
    Tools::Nrbf::Document doc = Tools::Nrbf::Reader::Decode(std::move(*bytes));
    Tools::Nrbf::Object* root = doc.Find(doc.RootId());
    auto* text = root != nullptr ? std::get_if<Tools::Nrbf::StringObject>(root) : nullptr;
    // Covers both a missing root and a root of another kind. data is assigned after this check, so
    // it keeps its old value when the load returns false or throws here.
    if (text == nullptr) {
        throw Tools::Nrbf::FormatError("the stored object of '" + std::string(name) +
                                       "' is not a text");
    }
    data = std::move(text->value);
    return true;
}

void StorageTool::DeleteStoreFile(std::string_view name) {
    std::error_code ec;
    // A missing file or a failed removal passes without notice. A save still queued for this name
    // will create the file again.
    fs::remove(ExistingRecordPath(name), ec);
}

std::int32_t StorageTool::GetInt(std::string_view key) {
    // These values live in PlayerPrefs, not in record files, so FileExtsts and DeleteStoreFile do
    // not concern them.
    return engine::PlayerPrefs::GetInt(std::string(key));
}
void StorageTool::SetInt(std::string_view key, std::int32_t value) {
    engine::PlayerPrefs::SetInt(std::string(key), value);
}
std::string StorageTool::GetString(std::string_view key) {
    return engine::PlayerPrefs::GetString(std::string(key));
}
void StorageTool::SetString(std::string_view key, std::string_view value) {
    engine::PlayerPrefs::SetString(std::string(key), std::string(value));
}
float StorageTool::GetFloat(std::string_view key) {
    return engine::PlayerPrefs::GetFloat(std::string(key));
}
void StorageTool::SetFloat(std::string_view key, float value) {
    engine::PlayerPrefs::SetFloat(std::string(key), value);
}
