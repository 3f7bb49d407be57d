/*
 * Makes, empties, copies and deletes folders, and reads and writes whole files. Making and
 * deleting a folder work on the path form from Plain and look at the link itself, so a link in the
 * folder's place is removed and not followed. Every write ends in WriteBytes, which replaces the
 * file through AtomicFile and turns exceptions into log lines, whereas folder methods can throw
 * filesystem errors to the caller. The asynchronous variants run the same code on another thread.
 */
#include "storage/FileUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "diagnostics/GameLog.h"
#include "storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace Tools {

namespace {

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            // Sub-folders wait until the files of this level are copied. The name filter covers
            // files only, so a folder whose name starts with "." is copied too.
            folders.push_back(entry.path());
        } else if (entry.is_regular_file() && !name.starts_with(".") && !name.starts_with("~")) {
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    for (const fs::path& folder : folders) {
        CopyFolder(folder, to / folder.filename());
    }
}

void WriteBytes(const std::string& file, std::string_view bytes) {
    try {
        const fs::path parent = fs::path(file).parent_path();
        // AtomicFile::Replace needs an existing folder, so the parents are made first; a bare file
        // name has none to make.
        if (!parent.empty()) {
            fs::create_directories(parent);
        }
        AtomicFile::Replace(file, bytes);
    } catch (const std::exception& e) {
        ZorviFramework::GameLog::LogError(std::string("WriteFile ") + file + " " + e.what());
    }
}

// The path without a trailing separator: "a/b/" names the folder a link "a/b" points to, so
// every test of what sits at a path is made on the plain form.
fs::path Plain(const std::string& path) {
    // "a/./b/" becomes "a/b/" and then "a/b"; the root itself is kept as it is.
    fs::path p = fs::path(path).lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) {
        p = p.parent_path();
    }
    return p;
}

// Removes the symbolic link at `p`, if there is one. False when it could not be removed.
bool RemoveLinkAt(const fs::path& p) {
    std::error_code ec;
    // symlink_status describes the link and not its target. A path with nothing there is no link
    // and counts as success.
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
        return true;
    }
    fs::remove(p, ec);
    if (ec) {
        ZorviFramework::GameLog::LogError("【FileUtil】",
                                          "a link where the folder " + p.string() +
                                              " should be cannot be removed: " + ec.message());
        return false;
    }
    ZorviFramework::GameLog::LogError(
        "【FileUtil】", "removed a link where the folder " + p.string() + " should be");
    return true;
}

}  // namespace

void FileUtil::CreateDir(const std::string& path, bool clean) {
    // Either branch deals with a link in the last part of the path before the folder is made,
    // since create_directories would accept a link to a folder as the folder. Links higher up are
    // the business of RemoveLinksBelow.
    if (clean) {
        DeleteDir(path);
    } else {
        RemoveLinkAt(Plain(path));
    }
    fs::create_directories(Plain(path));
}

void FileUtil::DeleteDir(const std::string& path) {
    const fs::path p = Plain(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(p, ec);
    // A plain file or a missing path matches neither branch and is left alone.
    if (fs::is_symlink(status)) {
        if (!RemoveLinkAt(p)) {
            throw fs::filesystem_error("cannot remove the link", p,
                                       std::make_error_code(std::errc::operation_not_permitted));
        }
    } else if (fs::is_directory(status)) {
        fs::remove_all(p);
    }
}

bool FileUtil::RemoveLinksBelow(const std::string& base, const std::string& path) {
    const fs::path root = Plain(base);
    const fs::path target = Plain(path);
    const fs::path relative = target.lexically_relative(root);
    // An outside path such as "/e" for base "/d" gives "../e" and stops here; a pair with no
    // relative form gives an empty path.
    if (relative.empty() || *relative.begin() == "..") {
        return true;
    }
    fs::path at = root;
    bool removed = true;
    // For base "/d" and path "/d/a/b" this checks "/d/a", then "/d/a/b", but not "/d" itself.
    // Going from the top down matters: once a higher link is gone, deeper parts no longer resolve
    // through it.
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") {
            continue;
        }
        at /= part;
        // RemoveLinkAt stands before the && so that it still runs after an earlier failure.
        removed = RemoveLinkAt(at) && removed;
    }
    return removed;
}

void FileUtil::CopyDir(const std::string& from, const std::string& to) {
    if (fs::is_directory(from)) {
        CopyFolder(from, to);
    }
}

std::vector<std::uint8_t> FileUtil::ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // An unreadable file gives the same empty result as an empty one.
    if (!in) {
        return {};
    }
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

std::future<std::vector<std::uint8_t>> FileUtil::ReadFileAsync(const std::string& file) {
    // The path is captured by value because the caller's string may be gone before the thread
    // reads it. Destroying the returned future waits for the task, so a caller that drops it
    // blocks until the read ends.
    return std::async(std::launch::async, [file] { return ReadFile(file); });
}

void FileUtil::WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void FileUtil::WriteFile(const std::string& file, std::string_view text) {
    WriteBytes(file, text);
}

std::future<void> FileUtil::WriteFileAsync(const std::string& file, std::string text) {
    // WriteBytes logs a failed write, so the future becomes ready without saying whether the file
    // was replaced.
    return std::async(std::launch::async,
                      [file, text = std::move(text)] { WriteBytes(file, text); });
}

std::future<void> FileUtil::WriteFileAsync(const std::string& file,
                                           std::vector<std::uint8_t> bytes) {
    return std::async(std::launch::async, [file, bytes = std::move(bytes)] {
        WriteBytes(file,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

bool FileUtil::Exists(const std::string& file) {
    // With the error code a failed lookup gives false instead of throwing; a folder also gives
    // false.
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

}  // namespace Tools
