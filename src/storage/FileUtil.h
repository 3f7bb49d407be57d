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
    // When `clean`, deletes the folder first; then makes it with any missing parents. A
    // symbolic link where the folder should be is removed first (see RemoveLinksBelow).
    static void CreateDir(const std::string& path, bool clean);
    // Deletes the folder with everything in it, when it exists. Never follows a symbolic link:
    // a link where the folder should be is removed as a link (with a log line), and links
    // inside the folder go as links, whatever they point to.
    static void DeleteDir(const std::string& path);
    // Removes each symbolic link on the way from `base` down to `path` (`path` itself
    // included), the links only and never what they point to, with a log line for each: the
    // folders made there afterwards are then real folders inside `base`. False when a link
    // could not be removed (logged). `path` outside `base` is left alone.
    static bool RemoveLinksBelow(const std::string& base, const std::string& path);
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
