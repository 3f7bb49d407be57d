// The mail application, store page and web pages: recorded in the outbox in headless runs,
// handed to Application::OpenURL otherwise, and refused when the address does not fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ExtendTool.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"
#include "sdk/links/Links.h"

namespace {

namespace fs = std::filesystem;
using links::LinkKind;
using links::Links;

// Follows addresses through Links to one of two ends: a JSON line in the outbox, or the handler
// behind Application::OpenURL, which here collects them in a vector. The mode decides which end is
// used, and Auto takes the outbox when the engine is headless. The check on the address comes
// before either end, so a refused one leaves no trace. Links and the OpenURL handler are shared by
// the whole process, so the fixture sets both up before each test and resets them after it.
class LinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // A random suffix keeps this run's folder apart from those of other runs.
        dir = fs::temp_directory_path() / ("tintora-links-" + std::to_string(rd()));
        outbox = dir / "outbox" / "links.jsonl";
        Links::Instance().SetOutboxPath(outbox);
        Links::Instance().SetMode(Links::Mode::Auto);
        // The handler holds a pointer to this fixture, so it has to be removed in TearDown before
        // the fixture is destroyed.
        engine::Application::SetOpenURLHandler(
            [this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        engine::Application::SetOpenURLHandler(nullptr);
        Links::Instance().SetOutboxPath(std::nullopt);
        Links::Instance().SetMode(Links::Mode::Auto);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot turn a
        // passing test into a failing one.
        fs::remove_all(dir, ec);
    }
    std::vector<nlohmann::json> Recorded() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(outbox);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    fs::path dir, outbox;
    std::vector<std::string> opened;
};

TEST_F(LinksTest, HeadlessRunsRecordEveryAddressInsteadOfOpeningIt) {
    engine::Engine eng(std::make_unique<engine::NullPlatform>(1080, 1920));  // headless
    eng.Tick();
    // Subject and body are escaped because the line breaks and spaces would not survive in an
    // address. The outbox must show them decoded again, while its url field keeps the escaped
    // form.
    const std::string mail =
        "mailto:a@zorvi.com,b@zorvi.com?subject=" + ExtendTool::EscapeURL("Tintora - RateStar:3") +
        "&body=" + ExtendTool::EscapeURL("Too hard\n--------------------\n");
    // True means the address was accepted; in a headless run that is a record and not an opened
    // application.
    EXPECT_TRUE(Links::Instance().OpenMailApp(mail));
    EXPECT_TRUE(Links::Instance().OpenStorePage("com.zorvi.tintora"));
    EXPECT_TRUE(Links::Instance().OpenWebPage("https://zorvi.com/policy.html"));
    EXPECT_TRUE(opened.empty());

    const std::vector<nlohmann::json> lines = Recorded();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["service"], "links");
    EXPECT_EQ(lines[0]["kind"], "mail");
    EXPECT_EQ(lines[0]["url"], mail);
    // A braced list of two plain strings becomes a JSON array, matching the recipients split at
    // the comma.
    EXPECT_EQ(lines[0]["to"], (nlohmann::json{"a@zorvi.com", "b@zorvi.com"}));
    EXPECT_EQ(lines[0]["subject"], "Tintora - RateStar:3");
    EXPECT_EQ(lines[0]["body"], "Too hard\n--------------------\n");
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_EQ(lines[1]["kind"], "store");
    EXPECT_EQ(lines[1]["url"], "market://details?id=com.zorvi.tintora");
    EXPECT_EQ(lines[2]["kind"], "web");
    EXPECT_EQ(lines[2]["url"], "https://zorvi.com/policy.html");
    EXPECT_TRUE(lines[2].contains("timestamp"));
}

TEST_F(LinksTest, RunsWithAWindowOpenThroughApplicationOpenURL) {
    // Set explicitly because this test has no engine from which Auto could choose.
    Links::Instance().SetMode(Links::Mode::Open);
    EXPECT_TRUE(Links::Instance().OpenWebPage("https://zorvi.com/termsofservice.html"));
    EXPECT_TRUE(Links::Instance().OpenStorePage("com.zorvi.tintora"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://zorvi.com/termsofservice.html",
                                                "market://details?id=com.zorvi.tintora"}));
    // Opened addresses are not recorded as well, so not even the file is created.
    EXPECT_FALSE(fs::exists(outbox));
}

TEST_F(LinksTest, AddressesThatDoNotFitTheirKindAreRefused) {
    struct Case {
        LinkKind kind;
        std::string url;
        bool allowed;
    };
    // The scheme must suit the kind, in either letter case, and something must follow it. A line
    // break or a zero byte refuses the whole address. The last case passes its length, 14, because
    // a plain literal would end at the zero byte and look valid.
    const std::vector<Case> cases = {
        {LinkKind::Mail, "mailto:support@zorvi.com", true},
        {LinkKind::Mail, "MAILTO:support@zorvi.com", true},
        {LinkKind::Mail, "https://zorvi.com", false},
        {LinkKind::Mail, "", false},
        {LinkKind::Store, "market://details?id=x", true},
        {LinkKind::Store, "market://", false},
        {LinkKind::Store, "file:///etc/passwd", false},
        {LinkKind::Web, "https://zorvi.com/policy.html", true},
        {LinkKind::Web, "http://zorvi.com", true},
        {LinkKind::Web, "https://", false},
        {LinkKind::Web, "file:///home/player/.ssh/id_rsa", false},
        {LinkKind::Web, "javascript:alert(1)", false},
        {LinkKind::Web, "-h", false},
        {LinkKind::Web, "https://zorvi.com/\nrm -rf /", false},
        {LinkKind::Mail, std::string("mailto:a@b.c\0x", 14), false},
    };
    // Recording lets the accepted addresses be counted without opening them.
    Links::Instance().SetMode(Links::Mode::Record);
    int recorded = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Links::IsAllowed(c.kind, c.url), c.allowed) << c.url;
        // Open has to give the same verdict as IsAllowed, so the check cannot be skipped by
        // calling Open directly.
        EXPECT_EQ(Links::Instance().Open(c.kind, c.url), c.allowed) << c.url;
        recorded += c.allowed ? 1 : 0;
    }
    // Five of the fifteen cases are allowed, so five lines are expected; a refused address must
    // not be written.
    EXPECT_EQ(static_cast<int>(Recorded().size()), recorded);
    EXPECT_FALSE(Links::Instance().OpenStorePage("")) << "no identifier, no store page";
}

TEST(MailtoAddress, SplitsRecipientsAndDecodesSubjectAndBody) {
    const auto mail =
        links::ParseMailto("mailto:a@x.y,b@x.y?subject=Hi%20there&body=50%25%20off%0A");
    // Stops the test here if parsing failed, since the lines below dereference the result.
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->to, (std::vector<std::string>{"a@x.y", "b@x.y"}));
    EXPECT_EQ(mail->subject, "Hi there");
    EXPECT_EQ(mail->body, "50% off\n");
    EXPECT_FALSE(links::ParseMailto("https://x.y").has_value());
    const auto bare = links::ParseMailto("mailto:a@x.y");
    ASSERT_TRUE(bare.has_value());
    // No query part gives empty texts, not a failed parse.
    EXPECT_EQ(bare->subject, "");
    // An empty recipient list still parses. "%zz" has no hex digits and "%4" is one digit short,
    // so both are kept as written.
    EXPECT_EQ(links::ParseMailto("mailto:?body=%zz%4")->body, "%zz%4") << "bad escapes stay";
}

TEST_F(LinksTest, TheRecordingHandlerTakesDirectOpenURLCallsToTheOutbox) {
    // Replaces the collecting handler from SetUp, so direct calls to OpenURL end in the outbox
    // too.
    engine::Application::SetOpenURLHandler(Links::Instance().RecordingHandler());
    engine::Application::OpenURL("mailto:x@y.z?subject=S");
    engine::Application::OpenURL("https://zorvi.com");
    const auto lines = Recorded();
    ASSERT_EQ(lines.size(), 2u);
    // The caller gave no kind here; it is worked out from the address itself.
    EXPECT_EQ(lines[0]["kind"], "mail");
    EXPECT_EQ(lines[0]["subject"], "S");
    EXPECT_EQ(lines[1]["kind"], "web");
}

}  // namespace
