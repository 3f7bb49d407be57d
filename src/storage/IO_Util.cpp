/*
 * Moves the regular files directly inside one folder into another, replacing files of the same
 * name and leaving sub-folders behind. A missing source does nothing, while a destination that
 * cannot be made throws.
 */
#include "storage/IO_Util.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

void IO_Util::MoveFolderOnlyFiles(const std::string& sourcePath, const std::string& destPath) {
    std::error_code ec;
    if (!fs::is_directory(sourcePath, ec)) {
        return;
    }
    if (!fs::is_directory(destPath, ec)) {
        fs::create_directories(destPath, ec);
        if (ec || !fs::is_directory(destPath)) {
            const std::string cause = ec ? ec.message() : "not a folder";
            throw std::runtime_error("创建目标目录失败：" + cause);
        }
    }
    // The names are gathered first because moving files out during the iteration could change what
    // it visits.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    for (const fs::path& file : files) {
        const fs::path target = fs::path(destPath) / file.filename();
        fs::remove(target);
        std::error_code moveError;
        fs::rename(file, target, moveError);
        // A rename cannot cross file systems, so the file is copied instead; a failed copy throws
        // before the source is removed.
        if (moveError == std::errc::cross_device_link) {
            fs::copy_file(file, target, fs::copy_options::overwrite_existing);
            fs::remove(file);
        } else if (moveError) {
            throw fs::filesystem_error("cannot move file", file, target, moveError);
        }
    }
}
