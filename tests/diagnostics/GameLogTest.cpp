/*
 * Checks the timestamped lines GameLog writes to the console and the log file, with info and
 * warning logging both built in and built out. The logger is a template on that switch, so one
 * test program can run the same table of forms against either variant. Each test initialises the
 * logger first, since the file is not opened before that. The expected time is computed from clock
 * readings taken around the call. Further tests cover unused formatting, asserts, absent text,
 * many threads at once, and an error logged before initialisation, which needs a new process.
 */
#include "diagnostics/GameLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "diagnostics/GameLogExtension.h"

namespace gamelog_test {

using ZorviFramework::BasicGameLog;
using ZorviFramework::BasicGameLogExtension;
using Clock = std::chrono::system_clock;

// The virtual destructor makes the type polymorphic, so the run-time type of an object can be told
// through a reference to this base.
struct Probe {
    virtual ~Probe() = default;
};
// Lets a test pass a derived object through a base pointer and see which of the two names becomes
// the tag.
struct DerivedProbe : Probe {};

// Counts how often the logger turned it into text.
struct Counted {
    // Points to the test's own counter, because ToString is const and cannot change a plain
    // member.
    int* conversions;
    std::string ToString() const {
        ++*conversions;
        return "counted";
    }
};

// The time text goes down to whole seconds, which decides how closely the tests can predict it.
constexpr const char* kTimePattern = "yyyy-MM-dd-HH-mm-ss";

// Gives an empty path until both the folder and the file name are known, so a caller that reads
// too early gets no lines.
std::string GameLogPath() {
    const auto dir = ZorviFramework::GameLog::LogFileDir();
    const std::string name = ZorviFramework::GameLog::LogFileName();
    return dir && !name.empty() ? *dir + name : std::string();
}

// One logging form: how to call it with a marker text and what it must write.
struct FormCase {
    std::string name;
    bool gated;  // exists only with ENABLE_LOG
    // Runs the form with a marker that is unique to one test, so its output can be found again in
    // the capture and in the file.
    std::function<void(const std::string& marker)> call;
    engine::LogType level;
    // Expected console and file lines for the time text T and the marker.
    std::function<std::string(const std::string& T, const std::string& m)> console;
    std::function<std::string(const std::string& T, const std::string& m)> file;
    // Whether a stack follows the line in the file. In this table that holds for the error forms
    // and for no others.
    bool stack;
};

// GoogleTest calls this when it prints a parameter, so a failure names the form and the variant it
// belongs to.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// Pairs with the argument 7 in the table: the marker "m" becomes "m n={0}" and is written as "m
// n=7", the ending that the formatted expectation below adds.
std::string Fmt(const std::string& m) {
    return m + " n={0}";
}

// Builds the same table for either variant. The expectations are those of a form that writes; for
// the variant without info logging, the test itself expects silence from the gated forms.
template <bool E>
std::vector<FormCase> Forms() {
    using L = BasicGameLog<E>;
    using X = BasicGameLogExtension<E>;
    const std::string build = E ? "on:" : "off:";
    // The time runs straight into the message with no space between them. Capturing the bare
    // pointer is fine because the tags are string literals, which live as long as the program.
    const auto plain = [](const char* tag) {
        return [tag](const std::string& T, const std::string& m) { return tag + T + m; };
    };
    // Here "> " belongs to the text itself, so it shows up in the file after the level as well:
    // "[I]> " and then the time. The inner brackets matter: they make a std::string first, as two
    // plain character pointers cannot be added.
    const auto formatted = [](const char* tag) {
        return [tag](const std::string& T, const std::string& m) {
            return tag + ("> " + T + m + " n=7");
        };
    };
    // For "[E]", "Tag" and " 2.5" the expected line is "[E]", the time, " [Tag]::", the marker and
    // " 2.5". The tag and suffix are copied in because the function outlives this call.
    const auto tagged = [](const char* fileTag, std::string tag, std::string suffix) {
        return [fileTag, tag, suffix](const std::string& T, const std::string& m) {
            return fileTag + T + " [" + tag + "]::" + m + suffix;
        };
    };
    // The pointer's type selects the overload with a context object. Being null, it must leave the
    // text as it is without one.
    const engine::Object* noContext = nullptr;
    const std::string probeTag = "gamelog_test::Probe";
    const std::string derivedTag = "gamelog_test::DerivedProbe";
    // These objects are static because the functions in the table use them after Forms() has
    // returned.
    static Probe probe;
    static DerivedProbe derived;
    // Declared as the base but referring to the derived object. The form that gets its address
    // must tag the line "gamelog_test::DerivedProbe", which shows that the run-time type is used
    // and not the declared one.
    static const Probe& asBase = derived;
    using LT = engine::LogType;
    return {
        {build + "Log", true, [](const std::string& m) { L::Log(m); }, LT::Log, plain("> "),
         plain("[I]"), false},
        {build + "Log with context", true, [=](const std::string& m) { L::Log(m, noContext); },
         LT::Log, plain("> "), plain("[I]"), false},
        {build + "LogFormat", true, [](const std::string& m) { L::LogFormat(Fmt(m), 7); }, LT::Log,
         formatted(""), formatted("[I]"), false},
        {build + "Log tag", true, [](const std::string& m) { L::Log("Tag", m); }, LT::Log,
         tagged("> ", "Tag", ""), tagged("[I]", "Tag", ""), false},
        {build + "Log tag format", true,
         [](const std::string& m) { L::Log("Tag", m + " {0}/{1}", 1, "two"); }, LT::Log,
         tagged("> ", "Tag", " 1/two"), tagged("[I]", "Tag", " 1/two"), false},
        {build + "LogWarning", true, [](const std::string& m) { L::LogWarning(m); }, LT::Warning,
         plain("> "), plain("[W]"), false},
        {build + "LogWarning with context", true,
         [=](const std::string& m) { L::LogWarning(m, noContext); }, LT::Warning, plain("> "),
         plain("[W]"), false},
        {build + "LogWarningFormat", true,
         [](const std::string& m) { L::LogWarningFormat(Fmt(m), 7); }, LT::Warning, formatted(""),
         formatted("[W]"), false},
        {build + "LogWarning tag (bare W)", true,
         [](const std::string& m) { L::LogWarning("Tag", m); }, LT::Warning,
         tagged("> ", "Tag", ""), tagged("W", "Tag", ""), false},
        {build + "LogWarning tag format", true,
         [](const std::string& m) { L::LogWarning("Tag", m + " {0}", 1); }, LT::Warning,
         tagged("> ", "Tag", " 1"), tagged("[W]", "Tag", " 1"), false},
        {build + "LogError", false, [](const std::string& m) { L::LogError(m); }, LT::Error,
         plain("> "), plain("[E]"), true},
        {build + "LogError with context", false,
         [=](const std::string& m) { L::LogError(m, noContext); }, LT::Error, plain("> "),
         plain("[E]"), true},
        {build + "LogErrorFormat", false,
         [](const std::string& m) { L::LogErrorFormat(Fmt(m), 7); }, LT::Error, formatted(""),
         formatted("[E]"), true},
        {build + "LogError tag", false, [](const std::string& m) { L::LogError("Tag", m); },
         LT::Error, tagged("> ", "Tag", ""), tagged("[E]", "Tag", ""), true},
        {build + "LogError tag format", false,
         [](const std::string& m) { L::LogError("Tag", m + " {0}", 2.5); }, LT::Error,
         tagged("> ", "Tag", " 2.5"), tagged("[E]", "Tag", " 2.5"), true},
        {build + "extension LogError", false, [](const std::string& m) { X::LogError(probe, m); },
         LT::Error, tagged("> ", probeTag, ""), tagged("[E]", probeTag, ""), true},
        {build + "extension LogError format by run-time type", false,
         [](const std::string& m) { X::LogError(&asBase, m + " {0}", 3); }, LT::Error,
         tagged("> ", derivedTag, " 3"), tagged("[E]", derivedTag, " 3"), true},
        {build + "extension Log", true, [](const std::string& m) { X::Log(probe, m); }, LT::Log,
         tagged("> ", probeTag, ""), tagged("[I]", probeTag, ""), false},
        {build + "extension Log format", true,
         [](const std::string& m) { X::Log(probe, m + " {0}", 4); }, LT::Log,
         tagged("> ", probeTag, " 4"), tagged("[I]", probeTag, " 4"), false},
        {build + "extension LogWarning", true,
         [](const std::string& m) { X::LogWarning(probe, m); }, LT::Warning,
         tagged("> ", probeTag, ""), tagged("W", probeTag, ""), false},
        // Formatted first, then the tag form with the message: the bare W again.
        {build + "extension LogWarning format", true,
         [](const std::string& m) { X::LogWarning(probe, m + " {0}", 5); }, LT::Warning,
         tagged("> ", probeTag, " 5"), tagged("W", probeTag, " 5"), false},
    };
}

// The parameter joins a form with the variant it was built for, because the same gated form must
// write in one and stay silent in the other.
class GameLogForms : public testing::TestWithParam<std::pair<bool, FormCase>> {
  protected:
    // The folder is chosen before the logger is initialised, so the log lands in the test's own
    // place. This runs before each test, so initialisation is repeated many times in one process.
    void SetUp() override {
        logtest::DataDir();
        ZorviFramework::GameLog::InitGameLog();
    }
};

// Calls one form and checks its console line, its file line and whether a stack follows. A gated
// form in the switched-off variant must leave neither line.
TEST_P(GameLogForms, WritesItsConsoleAndFileLines) {
    const auto& [enabled, form] = GetParam();
    // The counter is shared by both instantiations of this test, so their markers differ even when
    // the clock gives the same value twice.
    static std::atomic<int> counter{0};
    const std::string marker = "marker-" + std::to_string(counter++) + "-" +
                               std::to_string(Clock::now().time_since_epoch().count());

    logtest::ConsoleCapture capture;
    // The logger reads the clock itself, somewhere between these two readings, so the exact text
    // cannot be known beforehand, only the range it must fall in.
    const auto before = Clock::now();
    form.call(marker);
    const auto after = Clock::now();

    const auto console = capture.With(marker);
    const auto fileLines = logtest::ReadLines(GameLogPath());
    const int at = logtest::FindLine(fileLines, marker);
    // Nothing is left to compare once both outputs are shown to be empty, so the test ends here
    // for these forms.
    if (form.gated && !enabled) {
        EXPECT_TRUE(console.empty());
        EXPECT_EQ(at, -1) << "the file got " << fileLines[static_cast<std::size_t>(at)];
        return;
    }

    // Mostly this yields a single text. If the second changes during the call there are two, and
    // either one is right.
    const auto times = logtest::TimeTexts(before, after, kTimePattern);
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, form.level);
    std::set<std::string> consoleExpected;
    std::set<std::string> fileExpected;
    // Makes one full expected line for each possible time, so that the comparison stays exact
    // apart from the second.
    for (const auto& T : times) {
        consoleExpected.insert(form.console(T, marker));
        fileExpected.insert(form.file(T, marker));
    }
    EXPECT_THAT(consoleExpected, testing::Contains(console[0].text));
    ASSERT_NE(at, -1) << "no file line in " << GameLogPath();
    // The file line may carry a different second from the console line checked above, as each is
    // matched on its own.
    EXPECT_THAT(fileExpected, testing::Contains(fileLines[static_cast<std::size_t>(at)]));
    // The line may be the last one in the file, so the next index is tested before it is used.
    const bool followedByStack = static_cast<std::size_t>(at) + 1 < fileLines.size() &&
                                 logtest::IsStackLine(fileLines[static_cast<std::size_t>(at) + 1]);
    EXPECT_EQ(followedByStack, form.stack);
}

// Attaches the variant to each form and keeps their order. The list is taken by value, so its
// entries can be moved out without touching the caller's.
std::vector<std::pair<bool, FormCase>> WithBuild(bool enabled, std::vector<FormCase> forms) {
    std::vector<std::pair<bool, FormCase>> out;
    for (auto& f : forms) {
        out.emplace_back(enabled, std::move(f));
    }
    return out;
}

// Both variants are tested whatever the build's own ENABLE_LOG setting is, because the switch is a
// template argument here.
INSTANTIATE_TEST_SUITE_P(LogSwitchOn, GameLogForms,
                         testing::ValuesIn(WithBuild(true, Forms<true>())));
INSTANTIATE_TEST_SUITE_P(LogSwitchOff, GameLogForms,
                         testing::ValuesIn(WithBuild(false, Forms<false>())));

class GameLogTest : public testing::Test {
  protected:
    void SetUp() override {
        logtest::DataDir();
        ZorviFramework::GameLog::InitGameLog();
    }
};

// The gated forms are called in their switched-off variant with an argument that counts its
// conversions, so text made and then thrown away would be noticed.
TEST_F(GameLogTest, SwitchedOffFormsNeverFormatTheirArguments) {
    using Off = BasicGameLog<false>;
    int conversions = 0;
    const Counted value{&conversions};
    logtest::ConsoleCapture capture;

    Off::Log(value);
    Off::Log("Tag", value);
    Off::Log("Tag", "{0}", value);
    Off::LogFormat("{0}", value);
    Off::LogWarning(value);
    Off::LogWarning("Tag", value);
    Off::LogWarning("Tag", "{0}", value);
    Off::LogWarningFormat("{0}", value);
    // The extension forms are included because they prepare a tag, and for formats the message
    // too, before passing the call on.
    BasicGameLogExtension<false>::Log(Probe{}, "{0}", value);
    BasicGameLogExtension<false>::LogWarning(Probe{}, value);

    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(capture.With("counted").empty());

    // This also proves that the counter works, so the 0 above means something. One conversion is
    // enough although an error goes to both the console and the file.
    BasicGameLog<false>::LogError(value);  // errors do format
    EXPECT_EQ(conversions, 1);
}

// The game's logger is the build with or without ENABLE_LOG, as the build was configured.
TEST_F(GameLogTest, InfoFormOfTheGameFollowsTheBuildSwitch) {
    logtest::ConsoleCapture capture;
    const std::string marker =
        "build-switch-" + std::to_string(Clock::now().time_since_epoch().count());
    // GameLog is the variant the game itself uses, unlike the explicit ones in the table, so the
    // expected result has to be chosen by the preprocessor.
    ZorviFramework::GameLog::Log(marker);
#if defined(ENABLE_LOG)
    EXPECT_EQ(capture.With(marker).size(), 1u);
#else
    EXPECT_TRUE(capture.With(marker).empty());
#endif
}

TEST_F(GameLogTest, AssertFormsWriteNothingInEitherBuild) {
    logtest::ConsoleCapture capture;
    // A fixed text will do here: no run is meant to write it, so finding one left by an earlier
    // run would be a failure just the same.
    const std::string marker = "assert-marker";
    // Both outcomes are tried, since a failed condition is the one a reader would expect to be
    // logged. It is as silent as a passed one.
    for (const bool condition : {true, false}) {
        BasicGameLog<true>::LogAssert(condition, marker);
        BasicGameLog<true>::LogAssert(condition, marker, nullptr);
        BasicGameLog<true>::LogAssertFormat(condition, marker + "{0}", 1);
        BasicGameLog<true>::LogAssert(condition, "Tag", marker);
        BasicGameLog<true>::LogAssert(condition, "Tag", marker + "{0}", 1);
        BasicGameLog<false>::LogAssert(condition, marker);
    }
    EXPECT_TRUE(capture.With(marker).empty());
    EXPECT_EQ(logtest::FindLine(logtest::ReadLines(GameLogPath()), marker), -1);
}

// A null text pointer counts as empty text: the line still appears with its time and tag, and
// nothing follows the "::".
TEST_F(GameLogTest, AbsentMessageOrFormatWritesEmptyText) {
    logtest::ConsoleCapture capture;
    const char* absent = nullptr;
    ZorviFramework::GameLog::LogError("AbsentTag", absent);
    // With a null format the extra argument has nowhere to go, so the 1 must not appear in the
    // line.
    ZorviFramework::GameLog::LogError("AbsentTag2", absent, 1);
    const auto lines = capture.Lines();
    // "AbsentTag" is also part of "AbsentTag2", so this search finds both lines. The searches
    // below include the brackets to tell them apart.
    ASSERT_EQ(capture.With("AbsentTag").size(), 2u);
    // Just the end is compared, because the line starts with a time that changes from run to run.
    EXPECT_THAT(capture.With("[AbsentTag]")[0].text, testing::EndsWith("[AbsentTag]::"));
    EXPECT_THAT(capture.With("[AbsentTag2]")[0].text, testing::EndsWith("[AbsentTag2]::"));
}

TEST_F(GameLogTest, LogFolderIsUnderThePersistentDataDirectory) {
    // The folder text ends with a slash, which GameLogPath relies on when it joins the file name
    // to it.
    EXPECT_EQ(ZorviFramework::GameLog::LogFileDir(), logtest::DataDir() + "/Log/");
}

// Eight threads write 40 errors each, and each error is a line with a stack after it. The test
// looks for lines that are torn, lost or parted from their stack.
TEST_F(GameLogTest, ErrorsFromManyThreadsStayWholeLines) {
    constexpr int kThreads = 8;
    constexpr int kLines = 40;
    const std::string marker =
        "thread-line-" + std::to_string(Clock::now().time_since_epoch().count());
    logtest::ConsoleCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop goes on changing it. The marker can be
        // shared by reference, since the threads are joined before it goes out of scope.
        threads.emplace_back([t, &marker] {
            for (int i = 0; i < kLines; ++i) {
                ZorviFramework::GameLog::LogError(
                    "Worker", marker + "-" + std::to_string(t) + "-" + std::to_string(i));
            }
        });
    }
    // The file is read only after the last thread has finished, or lines still to come would be
    // counted as lost.
    for (auto& thread : threads) {
        thread.join();
    }

    const auto lines = logtest::ReadLines(GameLogPath());
    // The pattern must match the whole line, so text from another thread before, inside or after
    // the message makes it fail.
    const std::regex whole(R"(\[E\]\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d \[Worker\]::)" + marker +
                           R"(-\d+-\d+)");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The file also holds stacks and lines of other tests, which are passed over.
        if (lines[i].find(marker) == std::string::npos) {
            continue;
        }
        EXPECT_TRUE(std::regex_match(lines[i], whole)) << lines[i];
        // The part from the marker on leaves out the time, so what is collected is one distinct
        // text for each thread and line number.
        seen.insert(lines[i].substr(lines[i].find(marker)));
        // Each line's own stack follows it directly.
        ASSERT_LT(i + 1, lines.size());
        // An error and its stack have to be written as one unit. If they were two separate writes,
        // another thread's error could land between them.
        EXPECT_TRUE(logtest::IsStackLine(lines[i + 1])) << lines[i + 1];
    }
    // Both counts must be 320. The set shows that no message is missing from the file, and the
    // capture's count that the console got each of them once, with none lost or doubled.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(capture.With(marker).size(), static_cast<std::size_t>(kThreads * kLines));
}

// Runs in a process of its own, so nothing has initialised the logger yet.
TEST(GameLogFreshProcessDeathTest, ErrorBeforeInitReachesTheConsoleAndTheFileComesAfterInit) {
    // This style starts the test program anew for the child process and does not just fork it, so
    // the logger's static state is fresh whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            logtest::DataDir();
            using ZorviFramework::GameLog;
            bool ok = true;
            const auto fail = [&ok](const std::string& why) {
                // The child reports through stderr and its exit code, because GoogleTest's checks
                // in the child would not count in the parent.
                std::fprintf(stderr, "FAILED: %s\n", why.c_str());
                // Noted but not acted on at once, so a single run lists all the failures it meets.
                ok = false;
            };
            logtest::ConsoleCapture capture;
            const auto before = Clock::now();
            GameLog::LogError("Early", "before init");
            const auto after = Clock::now();
            const auto lines = capture.Lines();
            const auto times = logtest::TimeTexts(before, after, kTimePattern);
            if (lines.size() != 2) {
                // The error itself and a second line from the logger are expected. The two are
                // only indexed in the other branch, where both are known to exist.
                fail("expected two console lines, got " + std::to_string(lines.size()));
            } else {
                bool matched = false;
                for (const auto& T : times) {
                    // The second may change during the call, so a match with one of the possible
                    // times is enough.
                    matched = matched || lines[0].text == "> " + T + " [Early]::before init";
                }
                if (!matched || lines[0].type != engine::LogType::Error) {
                    fail("first line: " + lines[0].text);
                }
                // Searching backwards from position 0 finds the text only at the very start, so
                // this is a prefix test. What follows the prefix is not compared.
                if (lines[1].text.rfind("LogToCache() ", 0) != 0 ||
                    lines[1].type != engine::LogType::Error) {
                    fail("second line: " + lines[1].text);
                }
            }
            if (!GameLog::LogFileName().empty()) {
                // Before initialisation there must be no file name, which also shows that the
                // early error did not open a file on its own.
                fail("a file was opened before init");
            }

            GameLog::InitGameLog();
            const auto before2 = Clock::now();
            GameLog::LogError("Late", "after init");
            const auto after2 = Clock::now();
            const std::string name = GameLog::LogFileName();
            std::set<std::string> names;
            for (auto T : logtest::TimeTexts(before2, after2, kTimePattern)) {
                // The file name is the time text with underscores for hyphens and ".log" added.
                // The clock readings are taken after InitGameLog, so the name has to carry the
                // time of the first write that follows it.
                std::replace(T.begin(), T.end(), '-', '_');
                names.insert(T + ".log");
            }
            if (!names.contains(name)) {
                // The name must be one of those collected, which are usually one and at most a few
                // if the clock moved on to another second.
                fail("file name " + name);
            }
            const auto fileLines = logtest::ReadLines(logtest::DataDir() + "/Log/" + name);
            if (fileLines.empty() || fileLines[0].find("[Late]::after init") == std::string::npos ||
                fileLines[0].rfind("[E]", 0) != 0) {
                // The late error has to be the very first line, with its level at the start, so
                // nothing may be written to the file ahead of it.
                fail("file does not start with the late error");
            }
            if (logtest::FindLine(fileLines, "before init") != -1) {
                // The early error is looked for in the whole file: it is not held back and added
                // once the file exists, so the console is the one place where it appears.
                fail("the early line reached the file");
            }
            std::fflush(stderr);
            std::error_code ec;  // this process ends without running its destructors
            std::filesystem::remove_all(std::filesystem::path(logtest::DataDir()).parent_path(),
                                        ec);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace gamelog_test
