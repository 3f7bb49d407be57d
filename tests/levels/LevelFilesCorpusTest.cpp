// Replays the inputs the level files' fuzzer found interesting (fuzz/corpus/levels) through
// the level store: stored as the working level map or as a working stage file, each one must
// leave the game with a playable level for every look-up, and never raise.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "levels/ColorData.h"
#include "levels/MapData.h"
#include "levels/StageData.h"
#include "levelstore/LocalConfigMgr.h"
#include "tests/support/LevelSetFixture.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string> CorpusTexts() {
    std::vector<std::string> texts;
    const auto dir = std::filesystem::path(TINTORA_SOURCE_DIR) / "fuzz" / "corpus" / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            texts.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
    }
    return texts;
}

class LevelFilesCorpus : public LevelSetFixture {};

TEST_F(LevelFilesCorpus, EveryInputIsReadOrRefusedWithAReason) {
    const std::vector<std::string> texts = CorpusTexts();
    ASSERT_FALSE(texts.empty());
    size_t stages = 0;
    size_t maps = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        std::string error;
        if (const auto stage = StageData::Parse(texts[i], &error)) {
            ++stages;
            for (const LevelData& level : stage->levels) {
                (void)level.Validate(ColorData::BuiltIn().colorList.size());
            }
        } else {
            EXPECT_FALSE(error.empty());
        }
        error.clear();
        if (const auto map = MapData::Parse(texts[i], &error)) {
            ++maps;
            (void)map->Validate();
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // The seeds of the corpus are a real stage file and a real level map.
    EXPECT_GT(stages, 0u);
    EXPECT_GT(maps, 0u);
}

// The stored file an input stands in for: the working level map or a working stage file.
struct WorkingFile {
    const char* name;  // of the test
    const char* file;
};
void PrintTo(const WorkingFile& w, std::ostream* os) {
    *os << w.file;
}

class LevelFilesCorpusAsWorkingFile : public LevelSetFixture,
                                      public ::testing::WithParamInterface<WorkingFile> {};

TEST_P(LevelFilesCorpusAsWorkingFile, StillLeavesAPlayableLevel) {
    const std::vector<std::string> texts = CorpusTexts();
    Ship({{"stage_001", 20}, {"stage_002", 30}});
    {
        LocalConfigMgr first;
        first.InitConfig();
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        Store(GetParam().file, texts[i]);
        LogCapture log;
        LocalConfigMgr mgr;
        mgr.InitConfig();
        for (const int number : {1, 25, 60}) {
            EXPECT_EQ(mgr.GetLevel(number).Validate(ColorData::BuiltIn().colorList.size()),
                      std::nullopt)
                << "level " << number;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LevelFiles, LevelFilesCorpusAsWorkingFile,
                         ::testing::Values(WorkingFile{"LevelMap", "cache/cfg/mapdata"},
                                           WorkingFile{"StageFile", "cache/cfg/stage_002"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
