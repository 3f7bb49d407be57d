#include "storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> g_sequence{0};

[[noreturn]] void Throw(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " '" + path + "': " + std::strerror(error));
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    int get() const { return fd_; }
    int Close() {
        int rc = 0;
        if (fd_ >= 0) {
            rc = ::close(fd_);
            fd_ = -1;
        }
        return rc;
    }

  private:
    int fd_;
};

std::string TemporaryName(const std::string& path) {
    return AtomicFile::TemporaryPrefix(path) + std::to_string(::getpid()) + "-" +
           std::to_string(g_sequence.fetch_add(1));
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

void FlushFolder(const std::string& folder, const std::string& path) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        Throw("cannot open the folder to flush the new name of", path, errno);
    }
    if (::fsync(dir.get()) != 0) {
        Throw("cannot flush the folder holding", path, errno);
    }
}

// Writes all of `bytes`; the errno of the failure otherwise.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// Temporary files a batch keeps open at most; beyond, the older ones are flushed and closed.
constexpr std::size_t kBatchOpenFiles = 32;

}  // namespace

std::string AtomicFile::TemporaryPrefix(const std::string& path) {
    return path + ".tmp-";
}

void AtomicFile::Replace(const std::string& path, std::string_view bytes) {
    const std::string temp = TemporaryName(path);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        Throw("cannot create", path, errno);
    }
    const auto fail = [&](const char* what, int error) {
        fd.Close();
        ::unlink(temp.c_str());
        Throw(what, path, error);
    };
    if (const int error = WriteAll(fd.get(), bytes); error != 0) {
        fail("cannot write", error);
    }
    if (::fdatasync(fd.get()) != 0) {
        fail("cannot flush", errno);
    }
    if (fd.Close() != 0) {
        fail("cannot close", errno);
    }
    // The content is on the disk before the name points at it, so after a crash or power loss the
    // name holds either the old or the new content in full.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Throw("cannot replace", path, error);
    }
    // The rename lives in the folder: until the folder is on the disk too, a power loss may
    // bring back the old name.
    FlushFolder(FolderOf(path), path);
}

AtomicFile::Batch::~Batch() {
    Discard();
}

void AtomicFile::Batch::Discard() {
    for (Pending& p : pending_) {
        if (p.fd >= 0) {
            ::close(p.fd);
        }
        ::unlink(p.temp.c_str());
    }
    pending_.clear();
    open_ = 0;
}

void AtomicFile::Batch::Add(const std::string& path, std::string_view bytes) {
    if (open_ >= kBatchOpenFiles) {
        FlushOpen();
    }
    Pending p{path, TemporaryName(path), -1};
    p.fd = ::open(p.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (p.fd < 0) {
        Throw("cannot create", path, errno);
    }
    pending_.push_back(p);
    ++open_;
    if (const int error = WriteAll(p.fd, bytes); error != 0) {
        Throw("cannot write", path, error);
    }
    // The disk starts on this file now, while the next ones are written: the flush in Commit
    // then mostly finds the work done.
    ::sync_file_range(p.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFile::Batch::FlushOpen() {
    // The flushes run side by side, one thread per file: the disk then merges them into a few
    // cache flushes and journal commits instead of one each.
    std::vector<Pending*> open;
    for (Pending& p : pending_) {
        if (p.fd >= 0) {
            open.push_back(&p);
        }
    }
    std::vector<int> errors(open.size(), 0);
    {
        std::vector<std::jthread> flushes;
        flushes.reserve(open.size());
        for (std::size_t i = 0; i < open.size(); ++i) {
            flushes.emplace_back([fd = open[i]->fd, &error = errors[i]] {
                error = ::fdatasync(fd) != 0 ? errno : 0;
            });
        }
    }
    int firstError = 0;
    const std::string* failed = nullptr;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const int closed = ::close(open[i]->fd) != 0 ? errno : 0;
        open[i]->fd = -1;
        --open_;
        const int error = errors[i] != 0 ? errors[i] : closed;
        if (error != 0 && failed == nullptr) {
            firstError = error;
            failed = &open[i]->path;
        }
    }
    if (failed != nullptr) {
        Throw("cannot flush", *failed, firstError);
    }
}

void AtomicFile::Batch::Commit() {
    try {
        FlushOpen();
    } catch (...) {
        Discard();
        throw;
    }
    // Every content is on the disk before any name points at it.
    std::vector<std::pair<std::string, std::string>> folders;  // folder, a file renamed in it
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (::rename(pending_[i].temp.c_str(), pending_[i].path.c_str()) != 0) {
            const int error = errno;
            const std::string path = pending_[i].path;
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
            Discard();
            Throw("cannot replace", path, error);
        }
        std::string folder = FolderOf(pending_[i].path);
        if (std::none_of(folders.begin(), folders.end(),
                         [&](const auto& f) { return f.first == folder; })) {
            folders.emplace_back(std::move(folder), pending_[i].path);
        }
    }
    pending_.clear();
    for (const auto& [folder, path] : folders) {
        FlushFolder(folder, path);
    }
}

void AtomicFile::RemoveLeftovers(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    const std::string own = prefix + std::to_string(::getpid()) + "-";
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Temporary files of this process belong to saves that may still be running.
        if (name.starts_with(prefix) && !name.starts_with(own)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}
