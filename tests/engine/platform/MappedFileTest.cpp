// Files mapped into memory: their bytes as the file holds them, and nothing for what cannot be
// mapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/platform/MappedFile.h"
#include "tests/support/TempDir.h"

namespace {

TEST(MappedFile, HoldsTheFilesBytesAndNothingForWhatCannotBeMapped) {
    enginetest::TempDir dir;
    const std::string bytes = std::string("font\0data", 9) + std::string(10000, 'x');
    const std::string file = dir.str() + "/face.ttf";
    std::ofstream(file, std::ios::binary) << bytes;
    std::ofstream(dir.str() + "/empty.ttf", std::ios::binary);

    engine::MappedFile mapped(file);
    ASSERT_NE(mapped.data(), nullptr);
    ASSERT_EQ(mapped.size(), bytes.size());
    EXPECT_EQ(std::string(static_cast<const char*>(mapped.data()), mapped.size()), bytes);

    // Moved, the mapping goes along; the file may go meanwhile.
    std::filesystem::remove(file);
    engine::MappedFile moved(std::move(mapped));
    EXPECT_EQ(mapped.data(), nullptr);
    ASSERT_NE(moved.data(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(moved.data()), 4), "font");

    for (const std::string& unmappable :
         {dir.str() + "/missing.ttf", dir.str() + "/empty.ttf", dir.str()}) {
        const engine::MappedFile none(unmappable);
        EXPECT_EQ(none.data(), nullptr) << unmappable;
        EXPECT_EQ(none.size(), 0u) << unmappable;
    }
}

}  // namespace
