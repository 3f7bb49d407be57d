#pragma once

// A file stream whose bytes are shifted by a one-byte key on their way to and from the file, so
// that what is written through it reads back unchanged through it while the file itself does
// not hold the plain bytes. Only the bytes of the range being read or written are shifted.

#include <cstddef>
#include <cstdint>
#include <string>

class EncryStream {
  public:
    enum class FileMode { CreateNew, Create, Open, OpenOrCreate, Truncate, Append };
    enum class FileAccess { Read, Write, ReadWrite };
    enum class FileShare { None, Read, Write, ReadWrite };
    enum class SeekOrigin { Begin, Current, End };

    // Throws std::runtime_error when the file cannot be opened as asked.
    EncryStream(const std::string& path, FileMode mode);
    EncryStream(const std::string& path, FileMode mode, FileAccess access, FileShare share,
                int bufferSize, bool useAsync);
    EncryStream(const EncryStream&) = delete;
    EncryStream& operator=(const EncryStream&) = delete;
    ~EncryStream();

    // Reads up to `count` bytes into buffer[offset ...]; returns how many were read (0 at end).
    int Read(std::uint8_t* buffer, int offset, int count);
    // Writes buffer[offset .. offset + count); the caller's buffer is left as it was.
    void Write(const std::uint8_t* buffer, int offset, int count);
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    std::int64_t Position() const;
    std::int64_t Length() const;
    void Flush();
    void Close();

    // The key in force (from the storage settings).
    static std::uint8_t KEY();

  private:
    int fd_ = -1;
    std::uint8_t key_ = 0;
};
