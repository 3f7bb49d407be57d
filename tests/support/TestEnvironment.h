#pragma once
// Per-test temporary folders and the persistent data directory the game sees.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "storage/StorageTool.h"

namespace TestEnvironment {

// A new empty folder under the system's temporary folder.
inline std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << pattern;
    return std::filesystem::path(pattern);
}

// Points the game's persistent data directory into `root` and returns it.
inline std::filesystem::path UseDataDirUnder(const std::filesystem::path& root) {
    const std::filesystem::path xdg = root / "xdg";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    const std::filesystem::path data = xdg / "tintora";
    std::filesystem::create_directories(data);
    EXPECT_EQ(std::filesystem::path(StorageTool::cfg_BasePath()), data);
    return data;
}

}  // namespace TestEnvironment
