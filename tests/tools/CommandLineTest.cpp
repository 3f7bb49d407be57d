// The levelgen command on bad input: a clear line naming the file, the level and the reason,
// and a non-zero exit status; never a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "TempResources.h"
#include "levelgen/Generator.h"
#include "levelgen/LevelSet.h"

namespace levelgen {
namespace {

using testing::HasSubstr;

// Status stays at -1 when the command cannot be started as well, so a check for 0, 1 or 2 cannot
// pass by accident.
struct Outcome {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string output;
};

Outcome Levelgen(const std::string& arguments) {
    // The executable's path is quoted here, but the arguments go to the shell as they are, so a
    // caller must quote paths itself. The redirect brings error messages into the same pipe, where
    // the tests look for them.
    const std::string command = std::string("'") + LEVELGEN_EXECUTABLE + "' " + arguments + " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    // Reads until fread returns 0, before pclose waits: a child with much to say would otherwise
    // block on a full pipe.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be taken out with the
    // macros.
    if (WIFEXITED(raw)) {
        run.status = WEXITSTATUS(raw);
    }
    return run;
}

// A valid one-stage set with a palette of three colours, for one test to damage.
class BadInput : public testing::Test {
  protected:
    void SetUp() override {
        std::vector<GeneratedLevel> levels(2);
        levels[0].data = TutorialLevel(1, {1});
        levels[1].data = TutorialLevel(2, {1, 2});
        // Fixed steps, so that a test can damage a known one: the third, {2, 1}, is the winning
        // pour.
        levels[1].data.steps = {{0, 2}, {1, 0}, {2, 1}};
        BuildLevelSet(levels, 100, "1766448000000", map_, stages_);
        WriteLevelSet(dir_.root(), map_, stages_);
        std::filesystem::create_directories(dir_.root() / "Config");
        std::ofstream(PaletteFile(dir_.root()))
            << WritePalette({{0, 0, 0, 0}, FromHex(0xFF8800), FromHex(0x2255FF)});
        // Taken from the map's url, so the damaged file is the one the command will read.
        stageFile_ = TextResourceFile(dir_.root(), map_.stages[0].url).string();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before Check() starts the command.
    void WriteStageText(const std::string& text) { std::ofstream(stageFile_) << text; }
    Outcome Check() { return Levelgen("check --resources '" + dir_.root().string() + "'"); }

    TempResources dir_;
    MapData map_;
    std::vector<StageData> stages_;
    std::string stageFile_;
};

// The baseline for the other BadInput tests: with the undamaged set passing, their failures come
// from the damage alone.
TEST_F(BadInput, AGoodSetPasses) {
    const Outcome run = Check();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("2 levels, 2 stored solutions replayed to a win"));
}

TEST_F(BadInput, StageFileThatIsNotJson) {
    WriteStageText("{\"stage_id\": \"stage_001\", \"levels\": [");
    const Outcome run = Check();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr(stageFile_ + ": not valid JSON"));
}

TEST_F(BadInput, StepNamingAMissingTube) {
    // Levels and steps are reported from 1 but tubes from 0: index [1].steps[2] becomes level 2,
    // step 3, and the valid tubes are 0 to 2.
    stages_[0].levels[1].steps[2] = {2, 5};
    WriteStageText(WriteStage(stages_[0]));
    const Outcome run = Check();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output,
                HasSubstr(stageFile_ + ": level 2 (s01-002): step 3 [2,5] names tube 5 but the "
                                       "level has 3 tubes"));
}

TEST_F(BadInput, ColourThatIsNotAnInteger) {
    WriteStageText(R"({"stage_id":"stage_001","levels":[{"puzzle_id":"s01-001",
        "tubes":[[0,0,1,"x"],[0,0,1,1]],"steps":[[0,1]]},{"puzzle_id":"s01-002","tubes":[[0,1]]}]})");
    const Outcome run = Check();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output,
                HasSubstr(stageFile_ + ": level 1 (s01-001): tube 0 slot 3: colour \"x\" is not "
                                       "an integer"));
}

TEST_F(BadInput, MissingPalette) {
    std::filesystem::remove(PaletteFile(dir_.root()));
    const Outcome run = Check();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("ColorData.asset.json: cannot read the palette"));
}

TEST(CommandLine, SolvePrintsAWinningSequence) {
    TempResources dir;
    const std::string file = (dir.root() / "stage.json").string();
    // Stored without steps, so the solver must find them: 0 to 2, 1 to 0, then 2 to 1 makes three
    // pours.
    std::ofstream(file)
        << R"({"levels":[{"puzzle_id":"x","tubes":[[2,2,1,1],[1,1,2,2],[0,0,0,0]]}]})";
    const Outcome run = Levelgen("solve '" + file + "' --resources '" + dir.root().string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("level 1 (x): 3 pours"));
}

// Usage errors exit with 2, which keeps them apart from the 1 that bad level data gives.
TEST(CommandLine, UnknownCommandsAndOptionsAreUsageErrors) {
    EXPECT_EQ(Levelgen("frobnicate").status, 2);
    EXPECT_EQ(Levelgen("check --colour-blind").status, 2);
    const Outcome run = Levelgen("generate --levels many");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr("--levels: wants a whole number of at least 3"));
}

}  // namespace
}  // namespace levelgen
