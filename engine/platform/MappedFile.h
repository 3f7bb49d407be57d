#pragma once
// A file's bytes mapped read-only into memory. Pages come from the file (the page cache) as they
// are first touched, and nothing is copied: a reader that seeks about a large file, as a font
// parser does, costs no system call per read.
#include <cstddef>
#include <string>

namespace engine {

class MappedFile {
  public:
    // Empty (data() null) when the file cannot be opened or mapped, or is empty.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    void Unmap();
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
