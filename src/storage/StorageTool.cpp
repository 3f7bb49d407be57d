#include "storage/StorageTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// The single background worker: runs the saves one at a time, in the order they were asked for.
class SaveWorker {
  public:
    static SaveWorker& Instance() {
        static SaveWorker worker;
        return worker;
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    }

    ~SaveWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();  // the jobs still queued are written first
    }

  private:
    SaveWorker() {
        // The logger's file is made before the worker, so it outlives the worker's last job.
        (void)ZorviFramework::GameLog::LogFileName();
        thread_ = std::thread([this] { Run(); });
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;  // stopping, nothing left
            }
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) {
                idle_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// All bytes of the file; nothing when there is no file of that name.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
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
    if (!S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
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
    // Temporary files of interrupted saves are never read; the next save of the name removes
    // them.
    return ReadWholeFile(ExistingRecordPath(name));
}

void StorageTool::SaveNow(std::string_view name, const Serialiser& serialise, bool text) {
    try {
        const std::string path = FilePath(name);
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
    SaveWorker::Instance().Post([path = FilePath(name), serialise = std::move(serialise), text] {
        try {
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
    SaveWorker::Instance().WaitIdle();
}

void StorageTool::SaveFileToLocal(std::string_view name, std::string_view data) {
    SaveNow(
        name, [&] { return Tools::Nrbf::Writer::WriteText(data); }, true);
}

bool StorageTool::SaveFilesToLocal(const std::vector<std::pair<std::string, std::string>>& files) {
    try {
        AtomicFile::Batch batch;
        std::vector<std::string> paths;
        paths.reserve(files.size());
        for (const auto& [name, text] : files) {
            paths.push_back(FilePath(name));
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
    SaveInBackground(
        name, [text = std::move(data)] { return Tools::Nrbf::Writer::WriteText(text); }, true);
}

std::future<std::string> StorageTool::SaveFileToLocalInBackground(std::string name,
                                                                  std::string data) {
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
    if (text == nullptr) {
        throw Tools::Nrbf::FormatError("the stored object of '" + std::string(name) +
                                       "' is not a text");
    }
    data = std::move(text->value);
    return true;
}

void StorageTool::DeleteStoreFile(std::string_view name) {
    std::error_code ec;
    fs::remove(ExistingRecordPath(name), ec);
}

std::int32_t StorageTool::GetInt(std::string_view key) {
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
