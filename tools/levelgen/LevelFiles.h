#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/BoardModel.h"
#include "levelgen/ColourVision.h"

namespace levelgen {

// One level as stored: tubes list their slots from the top down (free slots, id 0, first).
struct LevelData {
    std::string puzzleId;
    std::vector<std::vector<int>> tubes;
    std::vector<Move> steps;
    bool malformed = false;  // a member could not be read; see the reported problems
};

struct StageData {
    std::string stageId;
    std::vector<LevelData> levels;
};

struct StageDesc {
    std::string stageId;
    int levelCount = 0;
    std::string url;
};

struct MapData {
    std::string updateAt;
    std::vector<StageDesc> stages;
};

// Something wrong with a level file: which file, which level (its number across the whole
// level set, 0 when the problem is not about one level), and why.
struct Problem {
    std::string file;
    int level = 0;
    std::string puzzleId;
    std::string reason;
    std::string toString() const;
};

// Readers follow the game's rules: member names match in any letter case, unknown members are
// ignored, a missing member leaves its field empty, a step is read by its first two entries.
// Anything of the wrong type is reported and the rest is still read. `firstLevel` is the level
// number of the stage's first level, used in problem reports.
std::optional<MapData> ParseMap(std::string_view text, const std::string& file,
                                std::vector<Problem>& problems);
std::optional<StageData> ParseStage(std::string_view text, const std::string& file, int firstLevel,
                                    std::vector<Problem>& problems);
// Compact JSON, members in a fixed order.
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
