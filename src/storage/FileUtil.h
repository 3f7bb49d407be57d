#pragma once

// Directory and whole-file helpers.

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace Tools {

class FileUtil {
  public:
    // When `clean`, deletes the folder first; then makes it with any missing parents.
    static void CreateDir(const std::string& path, bool clean);
    // Deletes the folder with everything in it, when it exists.
    static void DeleteDir(const std::string& path);
    // Copies the files of `from` (except names starting with "." or "~") into `to`, replacing
    // files of the same name, then every sub-folder the same way.
    static void CopyDir(const std::string& from, const std::string& to);

    // All bytes of the file, or none when it does not exist.
    static std::vector<std::uint8_t> ReadFile(const std::string& file);
    static std::future<std::vector<std::uint8_t>> ReadFileAsync(const std::string& file);

    // Makes the parent folder, then replaces the file's content (text as UTF-8 without a byte
    // order mark). An error is logged and swallowed.
    static void WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes);
    static void WriteFile(const std::string& file, std::string_view text);
    static std::future<void> WriteFileAsync(const std::string& file, std::string text);
    static std::future<void> WriteFileAsync(const std::string& file,
                                            std::vector<std::uint8_t> bytes);

    static bool Exists(const std::string& file);
};

}  // namespace Tools
