// The table manager: the sound rows read from the "sound" table, and the shipped table.

#include "app/tables/TableMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "MediaTestSupport.h"
#include "app/tables/TableReader.h"
#include "engine/resources/Resources.h"

using media_test::LogCapture;
using media_test::ScopedTable;

namespace {

// Checks how the table manager turns the registered "sound" table into rows, caches them and finds
// one by type or by id. Tests register a table from text for the length of a scope, then query the
// singleton. The reader's tables and the manager's caches both outlive a test, so the fixture
// clears the two before and after each one. The last test loads the shipped table and compares it
// with the clip files on disk.
class TableMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        Tools::TableReader::ClearResource(TableMgr::cfg_SoundName);
        TableMgr::GetInstance().Clear();
    }
    void TearDown() override {
        Tools::TableReader::ClearResource(TableMgr::cfg_SoundName);
        TableMgr::GetInstance().Clear();
    }
};

TEST_F(TableMgrTest, SoundRowsAreReadInTableOrderWithTheDefaultRow) {
    const ScopedTable table(TableMgr::cfg_SoundName,
                            "Type\tName\tAssetPath\tDesc\n"
                            "5\tWin\tWin\tlevel won\n"
                            "3.0\tPour\tPourWater1\t\n"
                            "\tClick\tButtonClick\tclick\n");
    const std::vector<SoundDesc>& rows = TableMgr::GetInstance().GetSoundDescList();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (SoundDesc{5, "Win", "Win", "level won"}));
    // "3.0" is cut to 3, and the empty Desc takes the text of the first row.
    EXPECT_EQ(rows[1], (SoundDesc{3, "Pour", "PourWater1", "level won"}));
    // An empty Type reads the first row's.
    EXPECT_EQ(rows[2], (SoundDesc{5, "Click", "ButtonClick", "click"}));
    // The first match wins.
    EXPECT_EQ(TableMgr::GetInstance().GetSoundDesc(AudioType::Win).Name, "Win");
    EXPECT_EQ(TableMgr::GetInstance().GetSoundDescByID(3).AssetPath, "PourWater1");
    // An unknown id gives a default-constructed row, not an exception.
    EXPECT_EQ(TableMgr::GetInstance().GetSoundDescByID(42), SoundDesc{});
}

TEST_F(TableMgrTest, SoundListIsBuiltOnceAfterASuccessfulLoad) {
    TableMgr& mgr = TableMgr::GetInstance();
    EXPECT_TRUE(mgr.GetSoundDescList().empty());
    {
        const ScopedTable table(TableMgr::cfg_SoundName,
                                "Type\tName\tAssetPath\tDesc\n1\ta\tb\tc\n");
        EXPECT_EQ(mgr.GetSoundDescList().size(), 1u) << "an empty list is read again";
    }
    // The first table was forgotten when its scope closed, so this one really is registered. The
    // single row seen below therefore comes from the manager's own list.
    const ScopedTable replaced(TableMgr::cfg_SoundName,
                               "Type\tName\tAssetPath\tDesc\n1\ta\tb\tc\n2\td\te\tf\n");
    EXPECT_EQ(mgr.GetSoundDescList().size(), 1u) << "a filled list is never rebuilt";
}

TEST_F(TableMgrTest, GetSoundDescRemembersAnEmptyAnswer) {
    TableMgr& mgr = TableMgr::GetInstance();
    EXPECT_EQ(mgr.GetSoundDesc(AudioType::Win), SoundDesc{});
    const ScopedTable table(TableMgr::cfg_SoundName,
                            "Type\tName\tAssetPath\tDesc\n5\tWin\tWin\t\n");
    EXPECT_EQ(mgr.GetSoundDesc(AudioType::Win), SoundDesc{}) << "cached before the table loaded";
    // The two lookups can disagree: the one by type keeps its first answer, even an empty one,
    // until Clear is called.
    EXPECT_EQ(mgr.GetSoundDescByID(5).Name, "Win") << "the uncached lookup sees the table";
    EXPECT_EQ(mgr.GetSoundDesc(AudioType::PourWater1), SoundDesc{});
}

TEST_F(TableMgrTest, RowWithoutANumericTypeIsLoggedAndLeftOut) {
    LogCapture log;
    const ScopedTable table(TableMgr::cfg_SoundName,
                            "Type\tName\tAssetPath\tDesc\n1\tClick\tButtonClick\t\nloud\tBad\tx\t\n"
                            "5\tWin\tWin\t\n");
    const auto& rows = TableMgr::GetInstance().GetSoundDescList();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "Click");
    EXPECT_EQ(rows[1].Name, "Win");
    // "loud" cannot be converted to a number, which costs only that row; the rows around it keep
    // their order.
    EXPECT_EQ(log.Count("loud"), 1);
}

TEST_F(TableMgrTest, DoLoadTablesLoadsTheShippedSoundTable) {
    bool called = false;
    TableMgr::GetInstance().DoLoadTables([&] { called = true; });
    // The flag is checked straight after the call, so the callback has to run before DoLoadTables
    // returns.
    EXPECT_TRUE(called);
    const auto& rows = TableMgr::GetInstance().GetSoundDescList();
    std::set<std::int32_t> types;
    for (const SoundDesc& row : rows) {
        // Lookups return the first match, so a second row of the same type would never be found.
        EXPECT_TRUE(types.insert(row.EType).second) << "type " << row.EType << " twice";
        // AssetPath holds the bare name; the folder and the extension are added here.
        const std::filesystem::path clip =
            std::filesystem::path(TINTORA_RESOURCES_DIR) / "Sound" / (row.AssetPath + ".ogg");
        EXPECT_TRUE(std::filesystem::is_regular_file(clip)) << clip;
    }
    // Every sound but None has a row.
    EXPECT_EQ(types, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(TableMgr::GetInstance().GetSoundDesc(AudioType::PourWater2).AssetPath, "PourWater2");
}

}  // namespace
