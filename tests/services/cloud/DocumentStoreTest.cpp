// The document store: writes and reads on its worker thread, results on the main thread (or,
// for the ...Async reads, on the worker), and every failure reaching FailCallBack.
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/Application.h"
#include "sdk/cloud/Firestore.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ZorviFramework::FirebaseUtil;
using Fields = FirebaseUtil::Fields;

// A record read back from a document: it needs a "name".
struct Profile {
    std::string name;
    int level = 0;
    // The conversion used by the typed reads. An empty result makes a single-document read fail
    // and leaves the document out of a collection read.
    static std::optional<Profile> FromFields(const Fields& f) {
        const auto name = f.find("name");
        if (name == f.end() || !name->second.is_string())
            return std::nullopt;
        const auto level = f.find("level");
        // Only the name is required. A level that is absent or not an integer becomes 0, so
        // {"name": "Ada", "level": "3"} gives Ada at level 0.
        return Profile{
            name->second.get<std::string>(),
            level != f.end() && level->second.is_number_integer() ? level->second.get<int>() : 0};
    }
};

// Gives each test a document store in its own temporary directory. FirebaseUtil queues the work,
// Flush() waits for the worker, and Frames() runs what was posted to the main thread; a test picks
// one or both depending on where the answer is due.
class DocumentStoreTest : public enginetest::EngineTest {
  protected:
    DocumentStoreTest() {
        previous = engine::Application::config();
        // A copy of the current settings, so that only the data directory differs.
        engine::ApplicationConfig config = previous;
        config.dataDir = data.str();
        engine::Application::Configure(config);
    }
    ~DocumentStoreTest() override {
        // Queued work has to finish while the temporary directory is still configured and present;
        // the directory goes away after this body.
        cloud::Firestore::DefaultInstance().Flush();
        engine::Application::Configure(previous);
    }
    // Lets the worker finish and the main-thread continuations run.
    void Settle() {
        // The order matters: the worker posts its results first, then the frames deliver them. The
        // other way round the frames could pass before there is anything to run.
        cloud::Firestore::DefaultInstance().Flush();
        Frames(2);
    }
    enginetest::TempDir data;
    engine::ApplicationConfig previous;
    // Taken while the fixture is built, on the thread that also runs the test body.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(DocumentStoreTest, WritesAndReadsComeBackOnTheMainThread) {
    FirebaseUtil::FireStore_SetData("players", "p1", {{"name", "Ada"}, {"level", 3}});
    // Merging changes the level from 3 to 4 and keeps the name, which this call doesn't mention.
    FirebaseUtil::FireStore_SetData("players", "p1", {{"level", 4}}, cloud::SetOptions::MergeAll());
    FirebaseUtil::FireStore_UpdateData("players", "p1", "coins", 12);
    std::optional<Fields> got;
    std::thread::id where;
    FirebaseUtil::FireStore_GetDocumentData(
        "players", "p1",
        [&](const Fields& f) {
            got = f;
            where = std::this_thread::get_id();
        },
        [](const std::string& e) { ADD_FAILURE() << e; });
    // The read has finished on the worker by now, yet its callback is still waiting for a frame.
    cloud::Firestore::DefaultInstance().Flush();
    EXPECT_FALSE(got) << "not before the next frame";
    Frames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(where, mainThread);
    EXPECT_EQ(got->at("name"), "Ada");
    EXPECT_EQ(got->at("level"), 4);
    EXPECT_EQ(got->at("coins"), 12);

    // Without merge the document is replaced.
    FirebaseUtil::FireStore_SetData("players", "p1", {{"name", "Bea"}});
    got.reset();
    FirebaseUtil::FireStore_GetDocumentData(
        "players", "p1", [&](const Fields& f) { got = f; }, nullptr);
    Settle();
    ASSERT_TRUE(got);
    // The level came from the earlier writes, so finding it here would mean that the new data was
    // merged in.
    EXPECT_EQ(got->count("level"), 0u);
}

TEST_F(DocumentStoreTest, FailuresReachTheFailCallBack) {
    // This document exists but has no name, so a read succeeds and only the conversion to Profile
    // fails.
    FirebaseUtil::FireStore_SetData("players", "nameless", {{"level", 1}});
    struct Case {
        const char* name;
        std::string document;
        bool typed;
        const char* failure;
    };
    // The failure texts are compared in full and in the code's own spelling.
    const Case cases[] = {
        {"missing document", "nobody", false, "no document exist"},
        {"missing typed document", "nobody", true, "no document exist"},
        {"no conversion", "nameless", true, "conver to is null"},
    };
    for (const Case& c : cases) {
        int successes = 0;
        // Starts empty, so a callback that never runs fails the comparison below instead of
        // passing.
        std::string failure;
        auto fail = [&](const std::string& e) { failure = e; };
        if (c.typed) {
            FirebaseUtil::FireStore_GetDocumentData<Profile>(
                "players", c.document, [&](const Profile&) { ++successes; }, fail);
        } else {
            FirebaseUtil::FireStore_GetDocumentData(
                "players", c.document, [&](const Fields&) { ++successes; }, fail);
        }
        Settle();
        EXPECT_EQ(successes, 0) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
    }
    // A missing FailCallBack is skipped.
    FirebaseUtil::FireStore_GetDocumentData("players", "nobody", nullptr, nullptr);
    Settle();
}

TEST_F(DocumentStoreTest, AsyncReadsAnswerOnTheWorkerAndCollectionsKeepTheirOrder) {
    // Names are values, never statement text.
    const std::string odd = "x'); DROP TABLE documents; --";
    // No document name is given, and each call adds a document: the third write doesn't replace
    // the first.
    FirebaseUtil::FireStore_SetDocument(odd, {{"name", "first"}});
    FirebaseUtil::FireStore_SetDocument(odd, {{"level", 9}});  // no name: left out of the list
    FirebaseUtil::FireStore_SetDocument(odd, {{"name", "third"}, {"level", 3}});
    std::vector<Profile> list;
    std::thread::id where;
    FirebaseUtil::FireStore_GetCollectionsAsync<Profile>(
        odd,
        [&](const std::vector<Profile>& l) {
            list = l;
            where = std::this_thread::get_id();
        },
        nullptr);
    cloud::Firestore::DefaultInstance().Flush();  // no frame needed
    // Three documents were written and two convert. The check also guards the indexes below.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(where, mainThread);
    EXPECT_EQ(list[0].name, "first");
    EXPECT_EQ(list[1].name, "third");
    EXPECT_EQ(list[1].level, 3);

    bool fetched = false;
    FirebaseUtil::FireStore_GetDocumentDataAsync(
        "players", "nobody", [&](const Fields&) { fetched = true; },
        [&](const std::string& e) {
            EXPECT_EQ(e, "no document exist");
            EXPECT_NE(std::this_thread::get_id(), mainThread);
        });
    cloud::Firestore::DefaultInstance().Flush();
    // The missing document went to the failure callback alone.
    EXPECT_FALSE(fetched);
}

TEST_F(DocumentStoreTest, SetOptionsReplaceMergeAllOrMergeTheNamedFields) {
    struct Case {
        const char* name;
        cloud::SetOptions options;
        Fields want;
    };
    // In the last case the write carries the name Cy, but only level is listed, so Ada stays and 3
    // becomes 9. "missing" is listed without being in the data and adds nothing.
    const Case cases[] = {
        {"replace", cloud::SetOptions(), {{"name", "Cy"}, {"level", 9}}},
        {"merge all", cloud::SetOptions::MergeAll(), {{"name", "Cy"}, {"level", 9}, {"coins", 1}}},
        {"merge named fields",
         cloud::SetOptions::MergeFields({"level", "missing"}),
         {{"name", "Ada"}, {"level", 9}, {"coins", 1}}},
    };
    for (const Case& c : cases) {
        // Written without options, which replaces the document, so each case starts from the same
        // three fields whatever the one before left.
        FirebaseUtil::FireStore_SetData("players", "p2",
                                        {{"name", "Ada"}, {"level", 3}, {"coins", 1}});
        FirebaseUtil::FireStore_SetData("players", "p2", {{"name", "Cy"}, {"level", 9}}, c.options);
        std::optional<Fields> got;
        FirebaseUtil::FireStore_GetDocumentData(
            "players", "p2", [&](const Fields& f) { got = f; },
            [&](const std::string& e) { ADD_FAILURE() << c.name << ": " << e; });
        Settle();
        ASSERT_TRUE(got) << c.name;
        // Compares the whole map, so a field that should have been dropped fails as much as a
        // wrong value.
        EXPECT_EQ(*got, c.want) << c.name;
    }
}

TEST_F(DocumentStoreTest, TypedAsyncReadsConvertOnTheWorker) {
    FirebaseUtil::FireStore_SetData("players", "p3", {{"name", "Dee"}, {"level", 5}});
    FirebaseUtil::FireStore_SetData("players", "nameless3", {{"level", 1}});
    std::optional<Profile> got;
    // The callback notes its thread here, and the comparison is made after the flush, back in the
    // test body.
    std::thread::id where;
    FirebaseUtil::FireStore_GetDocumentDataAsync<Profile>(
        "players", "p3",
        [&](const Profile& p) {
            got = p;
            where = std::this_thread::get_id();
        },
        [](const std::string& e) { ADD_FAILURE() << e; });
    std::string failure;
    std::thread::id failedOn;
    // The document is found but can't be converted, so this failure arises in the conversion and
    // must still arrive on the worker.
    FirebaseUtil::FireStore_GetDocumentDataAsync<Profile>(
        "players", "nameless3", [](const Profile&) { ADD_FAILURE() << "no name, no profile"; },
        [&](const std::string& e) {
            failure = e;
            failedOn = std::this_thread::get_id();
        });
    cloud::Firestore::DefaultInstance().Flush();  // no frame needed
    // Also proves that the flush was enough, since no frame has run since the read was queued.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "Dee");
    EXPECT_EQ(got->level, 5);
    EXPECT_NE(where, mainThread);
    EXPECT_EQ(failure, "conver to is null");
    EXPECT_NE(failedOn, mainThread);
}

}  // namespace
