#pragma once
// What the game benches share: once per process, a data folder of the bench's own (under the
// temporary folder), the shipped resources, the palette, the interface components and the
// player's record, with the log kept off the console.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UIComponents.h"
#include "levels/LevelData.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"

namespace bench {

inline void PrepareGame(const std::string& name) {
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tintora-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    engine::Debug::SetConsoleOutput(false);
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    ConfigManager::ReloadColorData();
    engine::RegisterUIComponents();
    PlayerGlobalData::Instance().InitUserData();
}

// `tubes` tubes of four: all but two filled with twelve colours in turn, two empty (14 tubes:
// twelve colours spread over twelve tubes).
inline LevelData TubesLevel(int tubes, const std::string& puzzleId) {
    LevelData level;
    level.puzzle_id = puzzleId;
    for (int t = 0; t < tubes - 2; ++t) {
        std::vector<int32_t> tube;
        for (int s = 0; s < 4; ++s)
            tube.push_back(1 + (t * 5 + s * 7) % 12);
        level.tubes.push_back(tube);
    }
    level.tubes.push_back({0, 0, 0, 0});
    level.tubes.push_back({0, 0, 0, 0});
    return level;
}

}  // namespace bench
