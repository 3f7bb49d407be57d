// A unique temporary folder, removed with its contents when the object goes (after the
// writes still on the write queue, which may target it, have landed).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/WriteQueue.h"

namespace enginetest {

class TempDir {
  public:
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "tintora-test-XXXXXX").string();
        if (char* p = ::mkdtemp(tmpl.data()))
            path_ = p;
    }
    ~TempDir() {
        engine::WriteQueue::Flush();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes a file (folders created as needed) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content) const {
        std::filesystem::path p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace enginetest
