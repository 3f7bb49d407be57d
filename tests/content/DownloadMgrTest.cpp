// The asset download manager against the development server: queue order, the queue's log
// lines, the duplicate check, files written by write-to-temporary + rename, failures, and the
// load queue's ready objects.

#include <gtest/gtest.h>

#include <fstream>

#include "ContentTest.h"
#include "app/download/DownloadMgr.h"
#include "app/download/DownloadTexture.h"
#include "diagnostics/Debuger.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/resources/Texture2D.h"
#include "storage/AtomicFile.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// A 1x1 PNG.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\rIDATx\x9c\x63\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae"
    "B`\x82",
    67);

// Fixture for the queue tests: the base fixture brings up engine and server, this one publishes
// four small assets and looks up the manager. The manager is held as a plain pointer and is not
// deleted here.
class DownloadMgrTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The switch is shared by the whole process, so its old value is kept and put back in
        // TearDown. It has to be on because several tests count the queue's log lines.
        m_enableLog = Debuger::EnableLog.load();
        Debuger::EnableLog = true;
        // The three plain files differ in length and letter, so the bytes saved for an order show
        // which asset was really fetched.
        m_server.Publish("assets/a.bin", "AAAA");
        m_server.Publish("assets/b.bin", "BB");
        m_server.Publish("assets/c.bin", "C");
        m_server.Publish("assets/dot.png", kPng);
        m_mgr = DownloadMgr::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to
        // dereference a null manager.
        ASSERT_NE(m_mgr, nullptr);
    }
    void TearDown() override {
        Debuger::EnableLog = m_enableLog;
        ContentTest::TearDown();
    }
    std::string Url(const std::string& name) const { return m_server.Main() + name; }
    // Builds an order for the bundle queue. The id doubles as the file name, so id "A" is saved as
    // out/A, and the caller creates the "out" folder first. The callback copies the finished
    // description into `done` through a reference, so that vector must outlive the order.
    std::shared_ptr<DownloadDesc> Order(const std::string& id, const std::string& name,
                                        std::vector<DownloadDesc>& done, bool save = true) {
        return std::make_shared<DownloadDesc>(id, Url(name), save, (m_root / "out" / id).string(),
                                              AssetType::AssetBundle,
                                              [&done](DownloadDesc& d) { done.push_back(d); });
    }
    // The last order's callback can run before its queue stops, so tests that look at the end of
    // the run wait for this as well as for `done`.
    bool Idle(AssetType type) { return !m_mgr->Item(type)->IsDownloading(); }

    DownloadMgr* m_mgr = nullptr;
    bool m_enableLog = false;
};

// The scene holds one "DownloadMgr": another one added later takes its own object away.
TEST_F(DownloadMgrTest, TheSceneKeepsOneManagerObject) {
    EXPECT_EQ(m_mgr->gameObject()->name(), "DownloadMgr");
    EXPECT_EQ(m_mgr->transform()->parent(), nullptr);
    EXPECT_EQ(DownloadMgr::Instance(), m_mgr);
    engine::GameObject* other = engine::GameObject::Create("Another");
    other->AddComponent<DownloadMgr>();
    // No frame has run since the component was added, so the request to destroy its object was
    // made during AddComponent itself.
    EXPECT_TRUE(other->destroyRequested());
    EXPECT_FALSE(m_mgr->gameObject()->destroyRequested());
    EXPECT_EQ(DownloadMgr::Instance(), m_mgr);
}

TEST_F(DownloadMgrTest, APriorityOrderGoesAheadOfTheWaitingOnes) {
    fs::create_directories(m_root / "out");
    std::vector<DownloadDesc> done;
    LogCapture log;
    // A starts at once and can't be overtaken any more. B then waits, and C with the priority flag
    // goes in front of B, which gives A, C, B.
    m_mgr->Add2Download(Order("A", "assets/a.bin", done), false);
    m_mgr->Add2Download(Order("B", "assets/b.bin", done), false);
    m_mgr->Add2Download(Order("C", "assets/c.bin", done), true);  // while A is in flight
    ASSERT_TRUE(RunUntil([&] { return done.size() == 3; }));
    std::vector<std::string> ids;
    for (const DownloadDesc& d : done) {
        ids.push_back(d.ID);
        EXPECT_EQ(d.State, AssetDownloadState::Success) << d.ID;
        // The counter stays at 0 on success; the failure test below sees 1 after a failed attempt.
        EXPECT_EQ(d.DownloadCount, 0) << d.ID;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "C", "B"}));
    // The server's own record must show the same order, which proves that the requests were sent
    // in that sequence and not just reported in it.
    EXPECT_EQ(m_server.RequestPaths(),
              (std::vector<std::string>{"/cdn-main/assets/a.bin", "/cdn-main/assets/c.bin",
                                        "/cdn-main/assets/b.bin"}));
    std::ifstream in(m_root / "out" / "C", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "C");
    // The line carries the queue's count at the moment C is added: 2, although three orders have
    // been given. No frame may run between the three Add2Download calls, or that number could
    // change.
    EXPECT_EQ(
        log.Count(engine::LogType::Warning,
                  {"【DownloadAssetBundle】",
                   "添加【优先】下载队列:C,地址:" + Url("assets/c.bin") + ",当前列表下载数量:2"}),
        1u)
        << log.All();
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"添加【普通】下载队列:B,地址:"}), 1u);
    // Three orders but one start line: orders added while the queue is running join that run.
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"开始下载"}), 1u);
    // The closing line belongs to the end of the run, so it is counted after the queue reports
    // idle.
    ASSERT_TRUE(RunUntil([&] { return Idle(AssetType::AssetBundle); }));
    EXPECT_EQ(log.Count(engine::LogType::Log, {"所有资源下载完成,停止协程"}), 1u);
}

TEST_F(DownloadMgrTest, AnOrderStillQueuedOrRunningIsNotTakenTwice) {
    fs::create_directories(m_root / "out");
    std::vector<DownloadDesc> done;
    LogCapture log;
    m_mgr->Add2Download(Order("A", "assets/a.bin", done), false);  // in flight at once
    m_mgr->Add2Download(Order("B", "assets/b.bin", done), false);  // queued
    m_mgr->Add2Download(Order("A", "assets/a.bin", done), true);
    m_mgr->Add2Download(Order("B", "assets/b.bin", done), true);
    // The repeated orders ask for priority, and the flag doesn't get them past the check on the
    // ID. The logged state tells the two cases apart: A is being fetched, B is still waiting.
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"ID:A处于下载队列,当前状态:Downloading"}), 1u)
        << log.All();
    EXPECT_EQ(log.Count(engine::LogType::Warning, {"ID:B处于下载队列,当前状态:Readyed"}), 1u);
    ASSERT_TRUE(RunUntil([&] { return done.size() == 2 && Idle(AssetType::AssetBundle); }));
    // Four orders, two requests: the refused ones neither reached the server nor ran their
    // callbacks.
    EXPECT_EQ(m_server.RequestPaths().size(), 2u);
    // Once done, the same ID may be ordered again.
    EXPECT_FALSE(m_mgr->Item(AssetType::AssetBundle)->CheckIsExist("A"));
    m_mgr->Add2Download(Order("A", "assets/a.bin", done), false);
    ASSERT_TRUE(RunUntil([&] { return done.size() == 3; }));
}

// Covers both places where an order can fail, the request and the writing of the file. All cases
// use the texture queue, hence the tag expected in the log.
TEST_F(DownloadMgrTest, FailuresReportFailAndCountTheAttempt) {
    fs::create_directories(m_root / "out");
    // A folder sits where the last case wants its file, so the download succeeds and the saving
    // can't.
    fs::create_directories(m_root / "out" / "is-a-folder");
    struct Case {
        const char* name;
        std::string url;
        std::string savePath;
        const char* logged;
    };
    const Case cases[] = {
        {"not on the server", Url("assets/missing.bin"), (m_root / "out" / "x").string(),
         "下载资源网络错误:"},
        {"the host answers 503", m_server.Fallback() + "assets/a.bin",
         (m_root / "out" / "y").string(), "下载资源网络错误:"},
        {"the folder does not exist", Url("assets/a.bin"), (m_root / "nowhere" / "a").string(),
         "写入本地异常:"},
        {"the path is a folder", Url("assets/a.bin"), (m_root / "out" / "is-a-folder").string(),
         "写入本地异常:"},
    };
    // The fault touches the fallback host alone. The two write cases fetch a.bin from the main
    // host, which still answers.
    m_server.Fault("/cdn-fallback/", "status 503");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::vector<DownloadDesc> done;
        m_mgr->Add2Download(std::make_shared<DownloadDesc>(
                                std::string("id-") + c.name, c.url, true, c.savePath,
                                AssetType::Texture, [&](DownloadDesc& d) { done.push_back(d); }),
                            false);
        ASSERT_TRUE(RunUntil([&] { return done.size() == 1; }));
        EXPECT_EQ(done[0].State, AssetDownloadState::Fail);
        // One failed attempt ends the order: the callback arrives with the count at 1.
        EXPECT_EQ(done[0].DownloadCount, 1);
        EXPECT_EQ(log.Errors({"【DownloadTexture】", c.logged}), 1u) << log.All();
    }
    // The failed save must leave the folder in place and not put a file there instead.
    EXPECT_TRUE(fs::is_directory(m_root / "out" / "is-a-folder"));
}

TEST_F(DownloadMgrTest, ASavedFileReplacesTheOldOneWhole) {
    fs::create_directories(m_root / "out");
    const fs::path target = m_root / "out" / "A";
    // The old text has 24 characters and the new file 4. Overwriting in place without truncation
    // would leave 20 old ones behind "AAAA". The unnamed stream closes at the end of the
    // statement, so the text is on disk before the download starts.
    std::ofstream(target) << "an older and longer file";
    std::vector<DownloadDesc> done;
    m_mgr->Add2Download(Order("A", "assets/a.bin", done), false);
    ASSERT_TRUE(RunUntil([&] { return done.size() == 1; }));
    EXPECT_EQ(done[0].State, AssetDownloadState::Success);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "AAAA");
    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    // A temporary file left over from the write would show up here as a second name.
    for (const auto& entry : fs::directory_iterator(m_root / "out")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"A"});
    // Fetched without being kept, an order is done all the same.
    m_mgr->Add2Download(Order("B", "assets/b.bin", done, false), false);
    ASSERT_TRUE(RunUntil([&] { return done.size() == 2; }));
    EXPECT_EQ(done[1].State, AssetDownloadState::Success);
    EXPECT_FALSE(fs::exists(m_root / "out" / "B"));
}

// Three texture loads share one queue and the bundle goes through another. The callbacks write
// into locals of this test, so the test waits for both queues to deliver before it reads them.
TEST_F(DownloadMgrTest, LoadsHandOverReadyObjects) {
    std::shared_ptr<engine::Sprite> picture;
    std::shared_ptr<engine::Sprite> notPicture;
    std::shared_ptr<AssetBundle> bundle;
    int missed = 0;
    m_mgr->LoadAsset(AssetType::Texture, Url("assets/dot.png"), [&](const LoadedAsset& a) {
        picture = std::get<std::shared_ptr<engine::Sprite>>(a);
    });
    // Same kind of load, ordered through a ready-made LoadDesc instead of an address and a
    // callback.
    m_mgr->LoadAsset(AssetType::Texture, std::make_shared<LoadDesc>(LoadDesc{
                                             Url("assets/a.bin"), [&](const LoadedAsset& a) {
                                                 notPicture =
                                                     std::get<std::shared_ptr<engine::Sprite>>(a);
                                             }}));
    m_mgr->LoadAsset(AssetType::Texture, Url("assets/missing.png"),
                     [&](const LoadedAsset&) { ++missed; });
    // The query string is there to be dropped: the bundle's name below is "b.bin", without
    // "?token=x".
    m_mgr->LoadAsset(
        AssetType::AssetBundle, Url("assets/b.bin?token=x"),
        [&](const LoadedAsset& a) { bundle = std::get<std::shared_ptr<AssetBundle>>(a); });
    DownloadBase* textures = m_mgr->Item(AssetType::Texture);
    ASSERT_TRUE(RunUntil([&] { return !textures->IsLoading() && bundle != nullptr; }));
    // Two more frames give a wrongly delivered callback for the missing picture the chance to show
    // up before `missed` is checked.
    Frames(2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size.x, 1);
    EXPECT_EQ(picture->pivot.x, 0);
    EXPECT_EQ(picture->pivot.y, 0);
    ASSERT_NE(engine::SpriteLoader::TextureOf(*picture), nullptr);
    // The four bytes "AAAA" are no image, yet the callback gets a sprite, one with the initial
    // size, and not a null pointer. The missing address, by contrast, gets no callback at all.
    ASSERT_NE(notPicture, nullptr);
    EXPECT_EQ(notPicture->size.x, DownloadTexture::cfg_InitialSize);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(bundle->name, "b.bin");
    EXPECT_EQ(bundle->bytes, "BB");
    // A load queue that ran empty starts again with the next order.
    m_mgr->LoadAsset(AssetType::Texture, Url("assets/dot.png"),
                     [&](const LoadedAsset&) { ++missed; });
    // The flag is up as soon as the order is placed, before a frame has run.
    EXPECT_TRUE(textures->IsLoading());
    ASSERT_TRUE(RunUntil([&] { return missed == 1; }));
}

}  // namespace
