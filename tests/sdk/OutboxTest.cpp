// The outbox files the stand-ins write: one JSON line per request, never carrying a token.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/outbox/Outbox.h"

namespace {

TEST(Outbox, ALineNeverCarriesAToken) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tintora-outbox-" + std::to_string(std::random_device{}()));
    const auto file = dir / "share.jsonl";
    // Secrets sit in two places: a query parameter inside a link and a member of a nested object.
    // The folder doesn't exist yet, so Append has to create it.
    ASSERT_TRUE(outbox::Append(file, {{"service", "share"},
                                      {"link", "https://h/o/l.json?alt=media&token=9f8e7d"},
                                      {"auth", {{"idToken", "eyJ.secret"}}}}));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Removed before the checks, so a failing one leaves no folder behind.
    std::filesystem::remove_all(dir);
    const std::string line = text.str();
    EXPECT_EQ(line.find("9f8e7d"), std::string::npos) << line;
    EXPECT_EQ(line.find("eyJ.secret"), std::string::npos) << line;
    // Parsing the whole file also proves that it holds a single document.
    const nlohmann::json parsed = nlohmann::json::parse(line);
    // Only the token's value is replaced; the rest of the link stays readable.
    EXPECT_EQ(parsed["link"], "https://h/o/l.json?alt=media&token=<redacted>");
    EXPECT_EQ(parsed["auth"]["idToken"], "<redacted>");
    EXPECT_EQ(parsed["service"], "share");
}

}  // namespace
