#pragma once
// A private data directory and resource root per test, with helpers that write small level
// sets: shipped ones as resources, working and waiting ones as stored files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "levelstore/LocalConfigMgr.h"
#include "storage/StorageTool.h"
#include "tests/support/TestEnvironment.h"

struct StagePlan {
    std::string id;
    int levelCount;
    int levelsInFile = -1;  // -1: as many as levelCount
};

class LevelSetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = TestEnvironment::MakeTempDir("tintora-levels");
        m_data = TestEnvironment::UseDataDirUnder(m_root);
        m_resources = m_root / "res";
        std::filesystem::create_directories(m_resources);
        engine::Resources::SetRoot(m_resources.string());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

  public:
    // Helpers, public so that table cases can call them on the fixture.

    // A level whose puzzle id tells where it came from: "<tag>/<stage>/<index>".
    static std::string LevelJson(const std::string& puzzleId) {
        return R"({"puzzle_id":")" + puzzleId +
               R"(","tubes":[[0,0,1,2],[0,0,2,1],[0,0,0,0]],"steps":[[0,2],[1,0],[2,1]]})";
    }
    static std::string StageJson(const std::string& tag, const StagePlan& stage) {
        const int n = stage.levelsInFile < 0 ? stage.levelCount : stage.levelsInFile;
        std::string text = R"({"stage_id":")" + stage.id + R"(","levels":[)";
        for (int i = 0; i < n; ++i) {
            text += (i ? "," : "") + LevelJson(PuzzleId(tag, stage.id, i));
        }
        return text + "]}";
    }
    static std::string MapJson(const std::string& stamp, const std::vector<StagePlan>& stages,
                               const std::string& urlPrefix) {
        std::string text = R"({"update_at":")" + stamp + R"(","stages":[)";
        for (size_t i = 0; i < stages.size(); ++i) {
            text += (i ? "," : "") + std::string(R"({"stage_id":")") + stages[i].id +
                    R"(","level_count":)" + std::to_string(stages[i].levelCount) + R"(,"url":")" +
                    urlPrefix + stages[i].id + R"("})";
        }
        return text + "]}";
    }
    static std::string PuzzleId(const std::string& tag, const std::string& stage, int index) {
        return tag + "/" + stage + "/" + std::to_string(index);
    }

    // A text resource at `path` (without extension) under the resource root.
    void WriteResource(const std::string& path, const std::string& text) {
        const std::filesystem::path file = m_resources / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void RemoveResource(const std::string& path) {
        std::filesystem::remove(m_resources / (path + ".json"));
    }
    // The shipped level set: map "data/mapdata" and stages "data/stages/<id>", tagged "ship".
    void Ship(const std::vector<StagePlan>& stages, const std::string& stamp = "100") {
        WriteResource("data/mapdata", MapJson(stamp, stages, "data/stages/"));
        for (const StagePlan& stage : stages) {
            WriteResource("data/stages/" + stage.id, StageJson("ship", stage));
        }
    }

    // Stored files under the data directory.
    void Store(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((m_data / name).parent_path());
        StorageTool::SaveFileToLocal(name, text);
    }
    std::optional<std::string> Stored(const std::string& name) {
        std::string text;
        if (StorageTool::LoadFileFromLocal(name, text)) {
            return text;
        }
        return std::nullopt;
    }
    bool StoredExists(const std::string& name) { return std::filesystem::exists(StoredPath(name)); }
    std::filesystem::path StoredPath(const std::string& name) {
        return m_data / (name + "_RELEASE.data");
    }
    // Overwrites a stored file with bytes that are not a stored text.
    void Damage(const std::string& name) {
        std::ofstream(StoredPath(name), std::ios::binary | std::ios::trunc) << "\x01\x02garbage";
    }
    // A downloaded set waiting in "cache/savecfg/", tagged `tag`; `skip` names a stage whose
    // file is left out.
    void StoreWaiting(const std::string& stamp, const std::vector<StagePlan>& stages,
                      const std::string& tag, const std::string& skip = "") {
        std::filesystem::create_directories(m_data / "cache/savecfg");
        Store("cache/savecfg/mapdata", MapJson(stamp, stages, "https://cdn.example/"));
        for (const StagePlan& stage : stages) {
            if (stage.id != skip) {
                Store("cache/savecfg/" + stage.id, StageJson(tag, stage));
            }
        }
    }
    std::vector<std::string> FilesIn(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_data / dir, ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_data;
    std::filesystem::path m_resources;
};
