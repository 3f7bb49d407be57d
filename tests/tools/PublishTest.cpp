// levelgen publish: a level set the development server serves as the game will fetch it,
// through the file storage's download addresses and through the content hosts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "devserver/LevelFolder.h"
#include "levelgen/LevelFiles.h"
#include "levelgen/Publish.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace levelgen {
namespace {

using testing::HasSubstr;

// Standard error is merged into the output, so a refusal's reason can be checked there as well.
// The arguments reach the shell as they are, which is why callers put quotes around folder names.
// The result is the exit status, or -1 when the command could not be started or did not exit by
// itself.
int RunLevelgen(const std::string& arguments, std::string* output = nullptr) {
    const std::string command = std::string("'") + LEVELGEN_EXECUTABLE + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::string text;
    char buffer[4096];
    // Reading to the end before pclose lets the tool write more than the pipe can hold without
    // blocking.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, n);
    }
    if (output != nullptr) {
        *output = text;
    }
    const int raw = ::pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path and query of an address on the server ("http://127.0.0.1:P/x?y" -> "/x?y").
std::string Target(const std::string& url) {
    // The search starts at index 7, behind the scheme's own slashes, so the first slash found
    // begins the path.
    return url.substr(url.find('/', std::string("http://").size()));
}

TEST(LevelgenPublish, ServedSetReadsBackThroughStorageAndContentHosts) {
    enginetest::TempDir dir;
    const std::string out = dir.str() + "/published";
    // The server does not start on a missing levels folder, so the folder is made first. It is
    // still empty then: everything fetched below was published while the server was already
    // running.
    std::filesystem::create_directories(out);
    testsupport::DevServerProcess::Options options;
    options.levels = out;
    testsupport::DevServerProcess server(options);
    ASSERT_TRUE(server.Running()) << server.Error();
    // BaseUrl() ends with a slash. The prefix has to end with "/o/", or publish refuses it.
    const std::string prefix = server.BaseUrl() + "storage/v0/b/tintora-levels.appspot.com/o/";

    std::string output;
    // Twelve levels at five to a stage need three stages (5 + 5 + 2), so the last one is not full.
    ASSERT_EQ(RunLevelgen("publish '" + out + "' --stamp 1766448000777 --levels 12 --seed 3 " +
                              "--stage-size 5 --storage-prefix " + prefix,
                          &output),
              0)
        << output;

    const auto descriptor = nlohmann::json::parse(ReadText(out + "/descriptor.json"));
    EXPECT_EQ(descriptor["update_at"], "1766448000777");
    const std::string mapUrl = descriptor["url"];
    // The object name is a single path segment here, with its slashes written as %2F.
    EXPECT_THAT(mapUrl, testing::StartsWith(prefix + "levels%2F1766448000777%2Fmapdata.json"
                                                     "?alt=media&token="));

    httplib::Client client("127.0.0.1", server.Port());
    auto mapAnswer = client.Get(Target(mapUrl));
    ASSERT_TRUE(mapAnswer);
    ASSERT_EQ(mapAnswer->status, 200) << mapAnswer->body;
    // One list gathers the problems of the map and of every stage; it is checked once, after the
    // loop.
    std::vector<Problem> problems;
    const auto map = ParseMap(mapAnswer->body, "map", problems);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->update_at, "1766448000777");
    ASSERT_EQ(map->stages.size(), 3u);

    int levels = 0;
    for (const StageDesc& desc : map->stages) {
        SCOPED_TRACE(desc.stage_id);
        auto stored = client.Get(Target(desc.url));
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->status, 200);
        const auto stage = ParseStage(stored->body, desc.stage_id, 1, problems);
        ASSERT_TRUE(stage);
        EXPECT_EQ(stage->stage_id, desc.stage_id);
        EXPECT_EQ(static_cast<int>(stage->levels.size()), desc.level_count);
        levels += desc.level_count;

        // The content host serves the same object under the name the address rewrite keeps.
        auto cdn = client.Get("/cdn-fallback/levels/1766448000777/" + desc.stage_id + ".json");
        ASSERT_TRUE(cdn);
        EXPECT_EQ(cdn->body, stored->body);

        // Another object's token does not open it.
        const std::string other =
            map->stages.front().url == desc.url ? map->stages.back().url : map->stages.front().url;
        // The address keeps its own object name and takes the other stage's token. The token is
        // the last parameter, so the text from "token=" on is all that has to be swapped.
        const std::string wrongToken = Target(desc.url).substr(0, Target(desc.url).find("token=")) +
                                       other.substr(other.find("token="));
        EXPECT_EQ(client.Get(wrongToken)->status, 403);
    }
    EXPECT_EQ(levels, 12);
    // The message is only built when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front().toString();

    // The server's tokens file keeps digests only.
    const std::string tokens = ReadText(out + "/.tokens.json");
    // The 6 skips "token=" itself.
    const std::string mapToken = mapUrl.substr(mapUrl.find("token=") + 6);
    EXPECT_EQ(tokens.find(mapToken), std::string::npos);
    EXPECT_THAT(tokens, HasSubstr(devserver::LevelFolder::TokenDigest(mapToken)));
}

TEST(LevelgenPublish, RefusesBadStampsPrefixesAndMissingArguments) {
    enginetest::TempDir dir;
    // Each case pairs a command line with a piece of the message it must give. Twenty nines are
    // all digits, yet exceed the largest 64-bit number (18446744073709551615), and are refused
    // with the same reason as "12ab".
    const struct {
        std::string arguments;
        const char* reason;
    } cases[] = {
        {"publish '" + dir.str() + "' --stamp 12ab", "decimal digits"},
        {"publish '" + dir.str() + "' --stamp 99999999999999999999", "decimal digits"},
        {"publish '" + dir.str() + "' --stamp 5 --storage-prefix http://127.0.0.1/x/",
         "ending with \"/o/\""},
        {"publish '" + dir.str() + "'", "--stamp"},
        {"publish --stamp 5", "OUT is required"},
    };
    for (const auto& c : cases) {
        std::string output;
        // A tool that failed to start or crashed would also give a non-zero result; the text
        // checked next shows that it refused for the expected reason.
        EXPECT_NE(RunLevelgen(c.arguments, &output), 0) << c.arguments;
        EXPECT_THAT(output, HasSubstr(c.reason)) << c.arguments;
    }
    // All cases name the same folder or none, so one look at the end covers them all.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "descriptor.json"));
}

}  // namespace
}  // namespace levelgen
