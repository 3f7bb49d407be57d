#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levelgen/BoardModel.h"
#include "levelgen/Difficulty.h"
#include "levelgen/LevelFiles.h"

namespace levelgen {

// What a level should be like, by its number: colours, tubes and the difficulty score the
// generator aims at.
struct LevelPlan {
    int colours = 3;
    int capacity = 4;
    int spareTubes = 2;
    double targetScore = 0;
    bool breather = false;  // a deliberately easier level between harder ones
    bool mayBeTrivial = false;
};

// The difficulty curve: colours rise from 3 to `kMaxColours` in bands (level 1 and 2 are the
// hand-made tutorial levels); inside a band the target score rises linearly from where the
// previous band ended, so the curve is continuous and rising. Every tenth level is a breather
// aiming 20 % lower.
inline constexpr int kMaxColours = 10;  // + 2 spare tubes = 12, six in each row
LevelPlan PlanFor(int level, int totalLevels);

// The tutorial levels. Level 1: its first pour, tube 0 into tube 1, wins it. Level 2: one
// spare tube; the two colours must be sorted by pouring onto the same colour and into the
// empty tube.
LevelData TutorialLevel(int level, const std::vector<int>& colourIds);

// A random level for `plan`: `plan.colours` full tubes of shuffled segments using the given
// colour ids, then the spare tubes; no tube starts complete.
Board RandomBoard(const LevelPlan& plan, const std::vector<int>& colourIds, uint64_t seed);

struct GeneratedLevel {
    int number = 0;
    LevelData data;
    Difficulty difficulty;
    SolveResult solve;  // steps moved into data.steps
    int candidates = 0;
};

struct GeneratorOptions {
    uint64_t seed = 1;
    int levels = 2000;
    int candidates = 10;      // random levels tried per level; the closest to the target wins
    int maxCandidates = 400;  // when no candidate fits (unsolved, or trivial where it must not be)
    int threads = 2;
    int paletteSize = 13;  // colour ids 1..paletteSize-1 are used
    SolverOptions solver;
    CasualPlayers players;
    std::function<void(int done, int total)> progress;  // called from worker threads, serialised
};

// Generates levels 1..options.levels. The result depends only on the options, not on the
// number of threads or their timing.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options);

// Generates one level (1-based number) the way GenerateLevels does.
GeneratedLevel GenerateLevel(int number, const GeneratorOptions& options, int attempt = 0);

// Puzzle ids "sSS-LLL" and stages "stage_SSS" of `stageSize` levels, with stage resources under
// "data/stages/".
std::string PuzzleId(int stage, int levelInStage);
std::string StageId(int stage);
void BuildLevelSet(const std::vector<GeneratedLevel>& levels, int stageSize,
                   const std::string& updateAt, MapData& map, std::vector<StageData>& stages);

}  // namespace levelgen
