/*
 * Checks what each Debuger logging form writes to the console and to the log file as its static
 * switches are turned on and off. A table pairs a call with its expected level, texts and stack,
 * and three parameterised tests run that table under different switches. Each call logs a marker
 * of its own, which is how its line is found among those of other tests in the same file. The
 * single tests after them cover time text, file naming and the cost of forms that are switched
 * off.
 */
#include "diagnostics/Debuger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "diagnostics/DebugerExtension.h"

namespace debuger_test {

// The extension forms use the object's type name as the tag. Because this type sits in a named
// namespace, that tag is the predictable "debuger_test::Widget".
struct Widget {
    virtual ~Widget() = default;
};

// Counts how often it is turned into text. ToString is const, so the count lives behind a pointer
// to a variable that the test owns and that must outlive this object.
struct Counted {
    int* conversions;
    std::string ToString() const {
        ++*conversions;
        return "counted";
    }
};

// The counter keeps markers apart within one run and the clock value keeps them apart between
// runs. The hyphen after the counter stops marker 1 from being found inside marker 11. There are
// no braces or special regex characters in it, so it can go into formats and patterns as it is.
std::string NewMarker() {
    static std::atomic<int> counter{0};
    return "dbg-" + std::to_string(counter++) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Gives an empty path while no log file has a name yet. The folder text already ends in a slash,
// so the name is simply joined on.
std::string DebugerPath() {
    const std::string name = Debuger::LogFileName();
    return name.empty() ? std::string() : Debuger::LogFileDir() + name;
}

class DebugerTest : public testing::Test {
  protected:
    // The data folder is set up before anything can log, so files land in the test's own place.
    void SetUp() override {
        logtest::DataDir();
        Reset();
    }
    void TearDown() override { Reset(); }
    // The switches are static and would carry over into the next test. With all four off, a test
    // turns on just what it needs.
    static void Reset() {
        Debuger::EnableLog = false;
        Debuger::EnableTime = false;
        Debuger::EnableSave = false;
        Debuger::EnableStack = false;
    }
};

// One logging form: how to call it with a marker, and functions that build the expected console
// and file texts from that marker.
struct FormCase {
    std::string name;
    bool switched;  // needs EnableLog
    std::function<void(const std::string&)> call;
    engine::LogType level;
    std::function<std::string(const std::string&)> console;
    std::function<std::string(const std::string&)> file;
    bool stack;  // with EnableStack off
};

// GoogleTest finds this by name and uses it to print a parameter, so a failure shows the form's
// name and not its raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// The file texts differ in ways the table pins down: the untagged format forms keep "> " after the
// level, the tagged warning has a bare W with no brackets, and of the forms here just the tagged
// error formats bring a stack unasked.
std::vector<FormCase> Forms() {
    using LT = engine::LogType;
    // Builds a function that wraps the marker: with("> ", " n=7") turns "dbg-1" into "> dbg-1
    // n=7". Both parts are captured by value because the function is used long after this call has
    // returned.
    const auto with = [](std::string before, std::string after = "") {
        return [before, after](const std::string& m) { return before + m + after; };
    };
    // A typed null pointer selects the overload that takes a context object; a null context must
    // not change the text.
    const engine::Object* noContext = nullptr;
    // Static because the table's functions run after Forms() has returned and still refer to it.
    static Widget widget;
    const std::string w = "debuger_test::Widget::";
    return {
        {"Log", true, [](const std::string& m) { Debuger::Log(m); }, LT::Log, with("> "),
         with("[I]"), false},
        {"Log with context", true, [=](const std::string& m) { Debuger::Log(m, noContext); },
         LT::Log, with("> "), with("[I]"), false},
        {"LogFormat", true, [](const std::string& m) { Debuger::LogFormat(m + " n={0}", 7); },
         LT::Log, with("> ", " n=7"), with("[I]> ", " n=7"), false},
        {"Log tag", true, [](const std::string& m) { Debuger::Log("Tag", m); }, LT::Log,
         with("> Tag::"), with("[I]Tag::"), false},
        {"Log tag format", true, [](const std::string& m) { Debuger::Log("Tag", m + " {0}", 1); },
         LT::Log, with("> Tag::", " 1"), with("[I]Tag::", " 1"), false},
        {"LogWarning", true, [](const std::string& m) { Debuger::LogWarning(m); }, LT::Warning,
         with("> "), with("[W]"), false},
        {"LogWarningFormat", true,
         [](const std::string& m) { Debuger::LogWarningFormat(m + " n={0}", 7); }, LT::Warning,
         with("> ", " n=7"), with("[W]> ", " n=7"), false},
        {"LogWarning tag (bare W)", true,
         [](const std::string& m) { Debuger::LogWarning("Tag", m); }, LT::Warning, with("> Tag::"),
         with("WTag::"), false},
        {"LogWarning tag format", true,
         [](const std::string& m) { Debuger::LogWarning("Tag", m + " {0}", 1); }, LT::Warning,
         with("> Tag::", " 1"), with("[W]Tag::", " 1"), false},
        {"LogError", false, [](const std::string& m) { Debuger::LogError(m); }, LT::Error,
         with("> "), with("[E]"), false},
        {"LogErrorFormat", false,
         [](const std::string& m) { Debuger::LogErrorFormat(m + " n={0}", 7); }, LT::Error,
         with("> ", " n=7"), with("[E]> ", " n=7"), false},
        {"LogError tag", false, [](const std::string& m) { Debuger::LogError("Tag", m); },
         LT::Error, with("> Tag::"), with("[E]Tag::"), false},
        {"LogError tag format (the one with a stack)", false,
         [](const std::string& m) { Debuger::LogError("Tag", m + " {0}", 1); }, LT::Error,
         with("> Tag::", " 1"), with("[E]Tag::", " 1"), true},
        {"extension Log", true, [](const std::string& m) { DebugerExtension::Log(widget, m); },
         LT::Log, with("> " + w), with("[I]" + w), false},
        {"extension LogWarning format", true,
         [](const std::string& m) { DebugerExtension::LogWarning(widget, m + " {0}", 2); },
         LT::Warning, with("> " + w, " 2"), with("[W]" + w, " 2"), false},
        {"extension LogError", false,
         [](const std::string& m) { DebugerExtension::LogError(widget, m); }, LT::Error,
         with("> " + w), with("[E]" + w), false},
        {"extension LogError format", false,
         [](const std::string& m) { DebugerExtension::LogError(&widget, m + " {0}", 3); },
         LT::Error, with("> " + w, " 3"), with("[E]" + w, " 3"), true},
    };
}

class DebugerForms : public DebugerTest, public testing::WithParamInterface<FormCase> {};

TEST_P(DebugerForms, WriteConsoleAndFileWhileSwitchedOn) {
    const FormCase& form = GetParam();
    Debuger::EnableLog = true;
    Debuger::EnableSave = true;
    const std::string marker = NewMarker();
    logtest::ConsoleCapture capture;

    form.call(marker);

    const auto console = capture.With(marker);
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, form.level);
    EXPECT_EQ(console[0].text, form.console(marker));
    // The file is read as soon as the call returns, so the line has to be in it by then and cannot
    // wait in a buffer.
    const auto lines = logtest::ReadLines(DebugerPath());
    const int at = logtest::FindLine(lines, marker);
    ASSERT_NE(at, -1) << DebugerPath();
    // Whole lines can be compared because EnableTime is off, so no changing time text gets in.
    EXPECT_EQ(lines[static_cast<std::size_t>(at)], form.file(marker));
    // The marker may be on the last line of the file, so the next index is checked before it is
    // read.
    const bool stacked = static_cast<std::size_t>(at) + 1 < lines.size() &&
                         logtest::IsStackLine(lines[static_cast<std::size_t>(at) + 1]);
    EXPECT_EQ(stacked, form.stack);
}

// Saving is on but EnableLog stays off, as the fixture left it. Forms that depend on it must leave
// both outputs alone, and the error forms must still write to both.
TEST_P(DebugerForms, OnlyErrorsWriteWhileTheLogSwitchIsOff) {
    const FormCase& form = GetParam();
    Debuger::EnableSave = true;
    const std::string marker = NewMarker();
    logtest::ConsoleCapture capture;

    form.call(marker);

    const auto console = capture.With(marker);
    const int at = logtest::FindLine(logtest::ReadLines(DebugerPath()), marker);
    if (form.switched) {
        EXPECT_TRUE(console.empty());
        EXPECT_EQ(at, -1);
    } else {
        ASSERT_EQ(console.size(), 1u);
        EXPECT_EQ(console[0].text, form.console(marker));
        EXPECT_NE(at, -1);
    }
}

// With EnableStack on, the table's stack column no longer matters: forms that normally write a
// single line are followed by a stack too.
TEST_P(DebugerForms, EveryFileLineCarriesTheStackWhileStackIsOn) {
    const FormCase& form = GetParam();
    Debuger::EnableLog = true;
    Debuger::EnableSave = true;
    Debuger::EnableStack = true;
    const std::string marker = NewMarker();

    form.call(marker);

    const auto lines = logtest::ReadLines(DebugerPath());
    const int at = logtest::FindLine(lines, marker);
    ASSERT_NE(at, -1);
    ASSERT_LT(static_cast<std::size_t>(at) + 1, lines.size());
    EXPECT_TRUE(logtest::IsStackLine(lines[static_cast<std::size_t>(at) + 1]));
}

INSTANTIATE_TEST_SUITE_P(Forms, DebugerForms, testing::ValuesIn(Forms()));

// The console line of an error depends on none of the switches, while the file line needs
// EnableSave. If no file has been opened, the path is empty and the marker is not found either.
TEST_F(DebugerTest, TaggedErrorWithAllSwitchesOffWritesOnlyTheConsole) {
    const std::string marker = NewMarker();
    logtest::ConsoleCapture capture;

    Debuger::LogError("Tag", marker);

    const auto console = capture.With(marker);
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].text, "> Tag::" + marker);
    EXPECT_EQ(logtest::FindLine(logtest::ReadLines(DebugerPath()), marker), -1);
}

TEST_F(DebugerTest, TimeTextAppearsOnlyWhileTimeIsOn) {
    Debuger::EnableLog = true;
    Debuger::EnableTime = true;
    const std::string marker = NewMarker();
    logtest::ConsoleCapture capture;

    Debuger::Log(marker);
    Debuger::Log("Tag", marker);

    const auto console = capture.With(marker);
    ASSERT_EQ(console.size(), 2u);
    // The untagged form has a space between the time and the message. The marker goes into the
    // pattern unescaped, as it holds nothing but letters, digits and hyphens.
    EXPECT_TRUE(
        std::regex_match(console[0].text, std::regex(R"(> \d\d:\d\d:\d\d\.\d{3} )" + marker)))
        << console[0].text;
    // Tagged lines put the time right before the tag, with no space.
    EXPECT_TRUE(
        std::regex_match(console[1].text, std::regex(R"(> \d\d:\d\d:\d\d\.\d{3}Tag::)" + marker)))
        << console[1].text;
}

TEST_F(DebugerTest, FileIsNamedAfterTheRunUnderDebugerLog) {
    // A written error makes sure there is a file to look at, whichever test runs first. It works
    // with EnableLog off.
    Debuger::EnableSave = true;
    Debuger::LogError(NewMarker());

    EXPECT_EQ(Debuger::LogFileDir(), logtest::DataDir() + "/DebugerLog/");
    // The name has underscores where a time would have colons, so it is a valid file name on
    // Windows too.
    EXPECT_TRUE(std::regex_match(Debuger::LogFileName(),
                                 std::regex(R"(\d{4}_\d\d_\d\dT\d\d_\d\d_\d\d\.log)")))
        << Debuger::LogFileName();
    EXPECT_TRUE(std::filesystem::exists(DebugerPath()));
}

TEST_F(DebugerTest, SwitchedOffFormsNeverFormatTheirArguments) {
    // The count stays 0 only if the switch is tested before an argument becomes text. The error
    // forms are left out because they write even with the switches off, and so have to format.
    int conversions = 0;
    const Counted value{&conversions};
    Widget widget;

    Debuger::Log(value);
    Debuger::Log("Tag", "{0}", value);
    Debuger::LogFormat("{0}", value);
    Debuger::LogWarning("Tag", value);
    Debuger::LogWarningFormat("{0}", value);
    DebugerExtension::Log(widget, value);
    DebugerExtension::LogWarning(widget, "{0}", value);

    EXPECT_EQ(conversions, 0);
}

}  // namespace debuger_test
