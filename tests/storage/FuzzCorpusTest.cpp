// Replays the inputs the reader's fuzzer found interesting (fuzz/corpus/nrbf): each must
// decode or be refused with a FormatError, and as a record file must load or be refused with
// the logged reason, never raise.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "storage/StorageTool.h"
#include "storage/nrbf/NrbfReader.h"

namespace {

using namespace storage_test;

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(TINTORA_SOURCE_DIR) / "fuzz" / "corpus" / "nrbf";
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

using FuzzCorpusTest = DataDirTest;

TEST_F(FuzzCorpusTest, EveryInputDecodesOrIsRefused) {
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_FALSE(files.empty());
    std::size_t decoded = 0;
    std::size_t loadedRecords = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = ReadBytes(file);
        try {
            Tools::Nrbf::Reader::Decode(AsBytes(bytes));
            ++decoded;
        } catch (const Tools::Nrbf::FormatError&) {
        }
        WriteBytes(File("UserData"), bytes);
        WriteBytes(File("LocalSetting"), bytes);
        UserData user;
        LocalSetting setting;
        testing::internal::CaptureStderr();
        const bool userLoaded = StorageTool::LoadClassFromLocal(user);
        const bool settingLoaded = StorageTool::LoadClassFromLocal(setting);
        const std::string log = testing::internal::GetCapturedStderr();
        loadedRecords += (userLoaded ? 1 : 0) + (settingLoaded ? 1 : 0);
        if (!userLoaded || !settingLoaded) {
            EXPECT_NE(log.find("【本地读取数据异常】:"), std::string::npos);
        }
    }
    // The seeds of the corpus are well-formed records.
    EXPECT_GT(decoded, 0u);
    EXPECT_GT(loadedRecords, 0u);
}

}  // namespace
