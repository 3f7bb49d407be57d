#include "storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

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

}  // namespace

std::string AtomicFile::TemporaryPrefix(const std::string& path) {
    return path + ".tmp-";
}

void AtomicFile::Replace(const std::string& path, std::string_view bytes) {
    const std::string temp = TemporaryPrefix(path) + std::to_string(::getpid()) + "-" +
                             std::to_string(g_sequence.fetch_add(1));
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        Throw("cannot create", path, errno);
    }
    const auto fail = [&](const char* what, int error) {
        fd.Close();
        ::unlink(temp.c_str());
        Throw(what, path, error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write", errno);
        }
        written += static_cast<std::size_t>(n);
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
    const std::string folder = fs::path(path).parent_path().empty()
                                   ? std::string(".")
                                   : fs::path(path).parent_path().string();
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        Throw("cannot open the folder to flush the new name of", path, errno);
    }
    if (::fsync(dir.get()) != 0) {
        Throw("cannot flush the folder holding", path, errno);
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
