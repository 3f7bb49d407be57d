// Message bridge delivery and the thread-safe log.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Time.h"
#include "engine/platform/MessageBridge.h"
#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::LogCapture;

namespace {

// Checks two ways in which text crosses threads: messages sent to a named object through the
// bridge, and log lines handed to listeners. A message waits in a queue until a frame runs, then
// reaches the OnMessage of a component on the object with that name; returning false there means
// the method is not known. The receiver notes the argument and the frame number, so a test can
// tell when delivery happened. The log tests need no engine and put back the listeners and console
// setting they change.
struct NativeReceiver : Behaviour {
    std::vector<std::string> got;
    long frame = -1;
    bool OnMessage(std::string_view method, const std::string& arg) override {
        if (method != "FromAndroid")
            return false;
        got.push_back(arg);
        frame = Time::frameCount();
        return true;
    }
};

class BridgeTest : public EngineTest {};

TEST_F(BridgeTest, MessagesFromAnyThreadArriveAtTheStartOfTheNextFrame) {
    auto* r = GameObject::Create("NativeBridge")->AddComponent<NativeReceiver>();
    Frames(2);
    std::thread t([] { MessageBridge::Send("NativeBridge", "FromAndroid", "model$brand$12"); });
    // Joining first makes sure the message has been sent, so the empty list below shows that it is
    // waiting and not merely late.
    t.join();
    EXPECT_TRUE(r->got.empty());
    Frames(1);
    EXPECT_EQ(r->got, (std::vector<std::string>{"model$brand$12"}));
    // Two frames ran before the send, so delivery falls in the third, and the counter already
    // reads 3 when OnMessage runs.
    EXPECT_EQ(r->frame, 3);
}

TEST_F(BridgeTest, UndeliverableMessagesAreLoggedAndDropped) {
    GameObject::Create("NativeBridge")->AddComponent<NativeReceiver>();
    LogCapture log;
    MessageBridge::Send("Nobody", "FromAndroid", "x");
    // Here the object exists but its component returns false for the method, unlike the line
    // above, where no object has the name.
    MessageBridge::Send("NativeBridge", "Unknown", "x");
    Frames(1);
    EXPECT_EQ(log.Count(LogType::Warning, {"Nobody"}), 1);
    EXPECT_EQ(log.Count(LogType::Warning, {"Unknown"}), 1);
    EXPECT_EQ(eng->messageBridge().pending(), 0u);
}

TEST(DebugLogTest, ListenersSeeEveryLineFromEveryThread) {
    // The counter is atomic because the listener may run on several of the logging threads at
    // once.
    std::atomic<int> seen{0};
    int id = Debug::AddListener([&](LogType t, std::string_view m) {
        if (t == LogType::Warning && m.rfind("worker", 0) == 0)
            ++seen;
    });
    bool console = Debug::consoleOutput();
    Debug::SetConsoleOutput(false);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] {
            for (int k = 0; k < 250; ++k)
                Debug::LogWarning("worker line");
        });
    }
    for (auto& t : threads)
        t.join();
    Debug::RemoveListener(id);
    // If the removed listener still heard this line, the count would be 1001 instead of 4 x 250 =
    // 1000.
    Debug::LogWarning("worker after removal");
    Debug::SetConsoleOutput(console);
    EXPECT_EQ(seen.load(), 1000);
}

TEST(DebugLogTest, AListenerThatLogsDoesNotLockUpOrHearItself) {
    int calls = 0;
    int id = Debug::AddListener([&](LogType, std::string_view m) {
        ++calls;
        if (m == "outer")
            Debug::LogError("from inside the listener");
    });
    Debug::Log("outer");
    Debug::RemoveListener(id);
    // The inner error is not passed back to the listener that logged it, or the count would be 2.
    EXPECT_EQ(calls, 1);
}

}  // namespace
