#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/BoardModel.h"
#include "levelgen/ColourVision.h"
#include "levels/LevelData.h"
#include "levels/MapData.h"
#include "levels/StageData.h"
#include "levels/StageDesc.h"

namespace levelgen {

// Levels, stages and the level map are the game's own records (src/levels): a level's tubes
// list their slots from the top down (free slots, id 0, first), its steps are [from, to] pairs.
using ::LevelData;
using ::MapData;
using ::StageData;
using ::StageDesc;

// A level's stored steps as pours, and pours as stored steps.
std::vector<Move> StepsOf(const LevelData& level);
std::vector<std::array<int32_t, 2>> StoredSteps(const std::vector<Move>& moves);

// Something wrong with a level file: which file, which level (its number across the whole
// level set, 0 when the problem is not about one level), and why.
struct Problem {
    std::string file;
    int level = 0;
    std::string puzzleId;
    std::string reason;
    std::string toString() const;
};

// Every document is read by the game's own readers (`MapData::FromJson`,
// `LevelData::FromJson`), which take member names in any letter case, ignore unknown members,
// leave a missing member's field empty and read a step by its first two entries. They stop at
// the first value of the wrong kind, so each document is first walked for problems: every one
// is reported, a level with one is still read as far as it goes (and marked in `malformed`,
// one flag per level, when given), and the rest of the file is still read. A level the walk
// finds nothing wrong with but the game's reader refuses is reported with the game's reason.
// `firstLevel` is the level number of the stage's first level, used in problem reports.
std::optional<MapData> ParseMap(std::string_view text, const std::string& file,
                                std::vector<Problem>& problems);
std::optional<StageData> ParseStage(std::string_view text, const std::string& file, int firstLevel,
                                    std::vector<Problem>& problems,
                                    std::vector<bool>* malformed = nullptr);
// The records in the shipped form (the game only reads them): compact JSON, members in a
// fixed order.
std::string WriteMap(const MapData& map);
std::string WriteStage(const StageData& stage);

// The palette asset {"colorList": [[r, g, b, a], ...]}.
std::optional<std::vector<Rgba>> ParsePalette(std::string_view text, const std::string& file,
                                              std::vector<Problem>& problems);
std::string WritePalette(const std::vector<Rgba>& colours);

// Colour ids to the classes the pour rule compares: ids whose palette colours are equal (the
// squared component differences sum below 1e-10) share a class, the smallest such id; id 0 is
// class 0 (free slot). A segment whose id shows the empty colour (an id outside the palette,
// or an entry equal to entry 0) is class kEmptyColour. Without a palette every id 0..254 is its
// own class. A palette whose entries all differ therefore maps every id onto itself.
class ColourClasses {
  public:
    static constexpr uint8_t kEmptyColour = 255;
    static constexpr int kMaxIds = 255;

    ColourClasses() = default;
    explicit ColourClasses(const std::vector<Rgba>& palette);
    // Number of ids the palette holds (kMaxIds without a palette).
    int idCount() const { return idCount_; }
    uint8_t classOf(int id) const;

  private:
    int idCount_ = kMaxIds;
    std::vector<uint8_t> classes_;  // empty: identity
};

// Problems with a level's shape, as text: no tubes, a tube without slots, a free slot below a
// segment, a colour id outside the palette.
std::vector<std::string> ShapeProblems(const LevelData& level, const ColourClasses& colours);
// The level's tubes as a board (the level must have no shape problems).
Board ToBoard(const LevelData& level, const ColourClasses& colours);
// The board's tubes back in the stored form, reading each class as the colour id it stands for
// (boards built with identity classes, as the generator does).
std::vector<std::vector<int>> ToTubes(const Board& board);

// Replays the stored steps by the pour rule. Empty when they start from an unwon board, every
// step pours, and the board is won after the last step and not before; otherwise the reason.
std::optional<std::string> ReplayProblem(const LevelData& level, const ColourClasses& colours);

}  // namespace levelgen
