/*
 * Runs each store test against a folder of its own. SetUp creates the folder and configures the
 * application with it before the test body starts, so the store's base path already leads there.
 * The byte helpers go round the store, which lets tests plant damaged files and check what was
 * really written. TearDown lets background saves finish before it deletes the folder they write
 * to.
 */
#pragma once

// Shared helpers of the file store tests: a private data directory per test, byte access to
// files and the record values the tests use.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "storage/LocalSetting.h"
#include "storage/StorageTool.h"
#include "storage/UserData.h"

namespace storage_test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The span does not own the bytes, so the string must outlive it.
inline std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Points the store's base directory at a fresh folder for the test's lifetime.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tintora-storage-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(root_);
        fs::create_directories(root_ / "tintora");
        engine::ApplicationConfig config;
        config.dataDir = (root_ / "tintora").string();
        engine::Application::Configure(config);
        // Stops the test before it can write into another directory.
        ASSERT_EQ(fs::path(StorageTool::cfg_BasePath()), root_ / "tintora");
    }
    void TearDown() override {
        StorageTool::WaitForBackgroundSaves();
        // With an error code, a failed cleanup does not throw.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path Base() const { return root_ / "tintora"; }
    fs::path File(const std::string& name) const { return Base() / (name + "_RELEASE.data"); }

    fs::path root_;
};

inline UserData SampleUser(std::int32_t level = 12) {
    UserData u;
    u.Level = level;
    u.UserCreatedTimestamp = "20240305T140709";
    u.LastGameTime =
        Tools::Nrbf::DateTime::FromTicks(638450208000000000, Tools::Nrbf::DateTimeKind::Utc);
    u.GapDays = 4;
    // This time has a fraction down to single ticks, so any rounding in storage breaks the
    // comparison.
    u.LastPopRateGameTime =
        Tools::Nrbf::DateTime::FromTicks(638450712291234567, Tools::Nrbf::DateTimeKind::Utc);
    u.HasShowRate = true;
    u.HasFinishRate = false;
    return u;
}

inline LocalSetting SampleSetting() {
    LocalSetting s;
    s.Sound = true;
    s.Music = false;
    s.Vibration = true;
    s.Language = LanguageType::Portuguese;
    s.CheatMode = true;
    return s;
}

}  // namespace storage_test
