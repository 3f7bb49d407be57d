/*
 * XORs each byte on its way to or from a file with a one-byte key taken from the storage settings.
 * Both constructors end in a single open call, with flags built by OpenFlags; after that, reading,
 * writing and seeking share the descriptor's own offset, so a call carries on where the last one
 * stopped. XOR undoes itself, so one key serves both directions, and no byte depends on its
 * position, so reading can start anywhere. A descriptor of -1 marks a closed stream.
 */
#include "storage/EncryStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "storage/StorageSettings.h"

namespace {

// Access picks one of the three open modes, then mode adds creation and truncation bits. Open adds
// none, so a missing file fails, while CreateNew fails on an existing one through O_EXCL.
int OpenFlags(EncryStream::FileMode mode, EncryStream::FileAccess access) {
    int flags = O_CLOEXEC;
    switch (access) {
        case EncryStream::FileAccess::Read:
            flags |= O_RDONLY;
            break;
        case EncryStream::FileAccess::Write:
            flags |= O_WRONLY;
            break;
        case EncryStream::FileAccess::ReadWrite:
            flags |= O_RDWR;
            break;
    }
    switch (mode) {
        case EncryStream::FileMode::CreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case EncryStream::FileMode::Create:
            flags |= O_CREAT | O_TRUNC;
            break;
        case EncryStream::FileMode::Open:
            break;
        case EncryStream::FileMode::OpenOrCreate:
            flags |= O_CREAT;
            break;
        case EncryStream::FileMode::Truncate:
            flags |= O_TRUNC;
            break;
        case EncryStream::FileMode::Append:
            // With O_APPEND the kernel moves to the end before each write, so an earlier Seek does
            // not change where Write puts its bytes.
            flags |= O_CREAT | O_APPEND;
            break;
    }
    return flags;
}

// Append streams are write-only by default, so Read on one throws.
EncryStream::FileAccess DefaultAccess(EncryStream::FileMode mode) {
    return mode == EncryStream::FileMode::Append ? EncryStream::FileAccess::Write
                                                 : EncryStream::FileAccess::ReadWrite;
}

}  // namespace

std::uint8_t EncryStream::KEY() {
    return StorageSettings::Instance().streamKey;
}

EncryStream::EncryStream(const std::string& path, FileMode mode)
    : EncryStream(path, mode, DefaultAccess(mode), FileShare::Read, 4096, false) {}

// The key is copied once per stream: a later change of the setting does not reach a stream already
// open.
EncryStream::EncryStream(const std::string& path, FileMode mode, FileAccess access,
                         FileShare /*share*/, int /*bufferSize*/, bool /*useAsync*/)
    : key_(KEY()) {
    fd_ = ::open(path.c_str(), OpenFlags(mode, access), 0644);
    if (fd_ < 0) {
        throw std::runtime_error("cannot open '" + path + "': " + std::strerror(errno));
    }
}

EncryStream::~EncryStream() {
    Close();
}

// Makes one successful read call at most, so fewer than `count` bytes may come back before the
// end. A closed stream or a count of zero or less also gives 0.
int EncryStream::Read(std::uint8_t* buffer, int offset, int count) {
    if (fd_ < 0 || count <= 0) {
        return 0;
    }
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer + offset, static_cast<std::size_t>(count));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        throw std::runtime_error(std::string("cannot read: ") + std::strerror(errno));
    }
    // Only the n bytes just read are shifted; with key 0x0F a stored 0x4E becomes 0x41.
    for (ssize_t i = 0; i < n; ++i) {
        buffer[offset + i] ^= key_;
    }
    return static_cast<int>(n);
}

void EncryStream::Write(const std::uint8_t* buffer, int offset, int count) {
    if (fd_ < 0) {
        throw std::runtime_error("write to a closed stream");
    }
    if (count <= 0) {
        return;
    }
    std::vector<std::uint8_t> shifted(buffer + offset, buffer + offset + count);
    for (std::uint8_t& b : shifted) {
        b ^= key_;
    }
    std::size_t written = 0;
    // The system may take only part of the data: if 6 of 10 bytes go out, the next round sends 4
    // from index 6.
    while (written < shifted.size()) {
        const ssize_t n = ::write(fd_, shifted.data() + written, shifted.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("cannot write: ") + std::strerror(errno));
        }
        written += static_cast<std::size_t>(n);
    }
}

// On a closed stream lseek fails, so this throws, unlike Position and Length, which give 0.
std::int64_t EncryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Begin
                           ? SEEK_SET
                           : (origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END);
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) {
        throw std::runtime_error(std::string("cannot seek: ") + std::strerror(errno));
    }
    return at;
}

std::int64_t EncryStream::Position() const {
    return fd_ < 0 ? 0 : ::lseek(fd_, 0, SEEK_CUR);
}

std::int64_t EncryStream::Length() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

void EncryStream::Flush() {
    if (fd_ >= 0) {
        ::fsync(fd_);
    }
}

void EncryStream::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Resetting the descriptor makes a second Close, such as the destructor's, do nothing
        // instead of closing a number the process may have reused.
        fd_ = -1;
    }
}
