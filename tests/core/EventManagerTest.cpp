/*
 * Pins down what listeners and senders can count on from the process-wide event bus: who is
 * called, in what order, and what happens when the list changes during a dispatch. The tests add
 * probes or small local objects under a name, trigger it and compare the lines written to a shared
 * log, whose order is the order of the calls. A look into the bus's dictionary tells an emptied
 * name from one never added.
 */
#include "core/EventManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The bus is process-wide: every test works under names of its own.
std::string UniqueKey(std::string_view suffix = "") {
    // The test info is null while no test runs, so call this only from a test body or a fixture
    // under construction.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + std::string(suffix);
}

struct Page {
    int id = 0;
};

// Records every call it gets, in order, across all probes of a test.
struct Probe {
    // The log is held by reference and must outlive the probe; probe "a" writes lines such as
    // "a:none".
    explicit Probe(std::vector<std::string>& log, std::string name = "p")
        : log(log), name(std::move(name)) {}

    void OnNone() { log.push_back(name + ":none"); }
    void OnBool(bool v) { log.push_back(name + ":bool=" + (v ? "true" : "false")); }
    void OnInt(int v) { log.push_back(name + ":int=" + std::to_string(v)); }
    void OnText(const std::string& v) { log.push_back(name + ":text=" + v); }
    void OnView(std::string_view v) { log.push_back(name + ":view=" + std::string(v)); }
    void OnPage(Page* page) { log.push_back(name + ":page=" + std::to_string(page->id)); }
    void OnFour(int a, bool b, std::string c, int d) {
        log.push_back(name + ":four=" + std::to_string(a) + "," + (b ? "T" : "F") + "," + c + "," +
                      std::to_string(d));
    }
    void OnConst() const { log.push_back(name + ":const"); }
    void Other() { log.push_back(name + ":other"); }

    std::vector<std::string>& log;
    std::string name;
};

struct DerivedProbe : Probe {
    using Probe::Probe;
};

// A free function has no object to carry a log, so it writes through this pointer. FreeListener
// does not check it: set it before triggering.
std::vector<std::string>* g_freeLog = nullptr;
void FreeListener(int v) {
    g_freeLog->push_back("free:" + std::to_string(v));
}

class EventManagerTest : public testing::Test {
  protected:
    // Gives 0 both for an unknown name and for one whose list is empty; IsKnown tells the two
    // apart.
    std::size_t ListenerCount(const std::string& key) const {
        const auto& dict = EventManager::FuncDict();
        const auto it = dict.find(key);
        return it == dict.end() ? 0 : it->second.size();
    }
    bool IsKnown(const std::string& key) const { return EventManager::FuncDict().contains(key); }

    std::vector<std::string> log;
    Probe a{log, "a"};
    Probe b{log, "b"};
    std::string key = UniqueKey();
};

// The number of values sent picks among the listeners of one name: one calls OnBool, none calls
// OnNone, four call OnFour. A count nobody takes is passed over without an error.
TEST_F(EventManagerTest, TriggerReachesOnlyListenersOfItsArity) {
    EventManager::Add(key, &a, &Probe::OnNone);
    EventManager::Add(key, &a, &Probe::OnBool);
    EventManager::Add(key, &b, &Probe::OnFour);

    EventManager::Trigger(key, true);
    EXPECT_THAT(log, testing::ElementsAre("a:bool=true"));

    log.clear();
    EventManager::Trigger(key);
    EXPECT_THAT(log, testing::ElementsAre("a:none"));

    log.clear();
    EventManager::Trigger(key, 1, false, "x", 4);
    EXPECT_THAT(log, testing::ElementsAre("b:four=1,F,x,4"));

    log.clear();
    EventManager::Trigger(key, 1, 2);  // nobody takes two values
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, CanAddTubeReachesTheBoolListenerOnly) {
    const std::string name = std::string(EventEnum::CanAddTube);
    EventManager::Add(name, &a, &Probe::OnBool);
    EventManager::Add(name, &b, &Probe::OnNone);

    EventManager::Trigger(EventEnum::CanAddTube, false);

    // This name is not the test's own, so the entries come off before the probes die with the
    // fixture; a later trigger of it would otherwise call through dangling pointers.
    EventManager::Remove(name, &a, &Probe::OnBool);
    EventManager::Remove(name, &b, &Probe::OnNone);
    EXPECT_THAT(log, testing::ElementsAre("a:bool=false"));
}

TEST_F(EventManagerTest, ListenersRunInTheOrderAddedAndDuplicatesRunTwice) {
    EventManager::Add(key, &b, &Probe::OnInt);
    EventManager::Add(key, &a, &Probe::OnInt);
    EventManager::Add(key, &b, &Probe::OnInt);

    EventManager::Trigger(key, 7);

    EXPECT_THAT(log, testing::ElementsAre("b:int=7", "a:int=7", "b:int=7"));
}

TEST_F(EventManagerTest, RemoveTakesEveryDuplicateAndKeepsTheNameKnown) {
    EventManager::Add(key, &a, &Probe::OnNone);
    EventManager::Add(key, &a, &Probe::OnNone);

    EventManager::Remove(key, &a, &Probe::OnNone);

    EXPECT_TRUE(IsKnown(key));
    EXPECT_EQ(ListenerCount(key), 0u);
    EventManager::Trigger(key);
    EXPECT_TRUE(log.empty());
}

// Only a's OnNone may go. The others differ from it in the object, in the method, or in both
// method and parameter count.
TEST_F(EventManagerTest, RemoveMatchesObjectMethodAndArityOnly) {
    EventManager::Add(key, &a, &Probe::OnNone);
    EventManager::Add(key, &b, &Probe::OnNone);
    EventManager::Add(key, &a, &Probe::Other);
    EventManager::Add(key, &a, &Probe::OnInt);

    // A handler made afresh from the same object and method finds the entry.
    void (Probe::*fresh)() = &Probe::OnNone;
    EventManager::Remove(key, &a, fresh);

    EventManager::Trigger(key);
    EventManager::Trigger(key, 3);
    EXPECT_THAT(log, testing::ElementsAre("b:none", "a:other", "a:int=3"));
}

TEST_F(EventManagerTest, RemoveThroughADerivedPointerFindsTheBaseBoundEntry) {
    DerivedProbe d(log, "d");
    EventManager::Add(key, static_cast<Probe*>(&d), &Probe::OnNone);

    // Add was given a Probe pointer, this call a DerivedProbe pointer to the same object, so the
    // match must not depend on the pointer type. A leftover entry would show as "d:none".
    EventManager::Remove(key, &d, &Probe::OnNone);

    EventManager::Trigger(key);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, RemovingWhatIsNotThereDoesNothing) {
    EventManager::Remove(key, &a, &Probe::OnNone);  // unknown name
    EXPECT_FALSE(IsKnown(key));

    EventManager::Add(key, &a, &Probe::OnNone);
    EventManager::Remove(key, &b, &Probe::OnNone);  // known name, other object
    EventManager::Trigger(key);
    EXPECT_THAT(log, testing::ElementsAre("a:none"));
}

TEST_F(EventManagerTest, TriggerOfAnUnknownNameDoesNothingAndAddsNoName) {
    const std::string unknown = UniqueKey(".never_added");
    // Tried with no values and with four, so that a failed look-up leaves no entry behind in
    // either case.
    EventManager::Trigger(unknown);
    EventManager::Trigger(unknown, 1, 2, 3, 4);
    EXPECT_FALSE(IsKnown(unknown));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, ListenerAddedDuringDispatchRunsInTheSameDispatch) {
    struct Adder {
        std::vector<std::string>& log;
        Probe& late;
        std::string key;
        void Run() {
            log.push_back("adder");
            // The list grows while the walk is inside this listener; the new entry lands behind
            // it, so the walk still gets there.
            EventManager::Add(key, &late, &Probe::OnNone);
            EventManager::Remove(key, this, &Adder::Run);
        }
    } adder{log, b, key};
    EventManager::Add(key, &adder, &Adder::Run);
    // Enough entries that adding one may move the list's storage.
    for (int i = 0; i < 7; ++i) {
        // With the adder these make eight entries; a vector that doubles from one is then full and
        // must move for the ninth.
        EventManager::Add(key, &a, &Probe::OnConst);
    }

    EventManager::Trigger(key);

    // Run leaves seven OnConst entries followed by b's OnNone, with the walk at position 0. It
    // goes on at 1 and so misses the first OnConst: one adder line, six const lines and b's line
    // make eight.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log.front(), "adder");
    EXPECT_EQ(log.back(), "b:none");
}

TEST_F(EventManagerTest, ListenerRemovingItselfShiftsTheWalkByOne) {
    struct SelfRemover {
        std::vector<std::string>& log;
        std::string key;
        void Run() {
            log.push_back("self");
            // The list goes from self, a, b to a, b while the walk stands at 0; the next position
            // is 1, which now holds b.
            EventManager::Remove(key, this, &SelfRemover::Run);
        }
    } self{log, key};
    EventManager::Add(key, &self, &SelfRemover::Run);
    EventManager::Add(key, &a, &Probe::OnNone);
    EventManager::Add(key, &b, &Probe::OnNone);

    EventManager::Trigger(key);
    // The walk goes by position over the live list: the entry that moved into the freed
    // place is passed over in this dispatch, and reached in the next.
    EXPECT_THAT(log, testing::ElementsAre("self", "b:none"));
    log.clear();
    EventManager::Trigger(key);
    EXPECT_THAT(log, testing::ElementsAre("a:none", "b:none"));
}

TEST_F(EventManagerTest, ListenerRemovingEveryoneEndsTheDispatchSafely) {
    struct Clearer {
        std::vector<std::string>& log;
        std::string key;
        Probe& other;
        void Run() {
            log.push_back("clear");
            EventManager::Remove(key, this, &Clearer::Run);
            // One call takes both of a's entries and leaves the list empty. The walk must read the
            // size afresh at each step: going on to position 1 by the old count of three would
            // read past the end.
            EventManager::Remove(key, &other, &Probe::OnNone);
        }
    } clearer{log, key, a};
    EventManager::Add(key, &clearer, &Clearer::Run);
    EventManager::Add(key, &a, &Probe::OnNone);
    EventManager::Add(key, &a, &Probe::OnNone);

    EventManager::Trigger(key);

    EXPECT_THAT(log, testing::ElementsAre("clear"));
    EXPECT_EQ(ListenerCount(key), 0u);
}

TEST_F(EventManagerTest, PayloadsArriveAsTheirParameterTypes) {
    Page page{12};
    // Two listeners with different string parameters share the name, so each of the three text
    // sends below writes two lines, a's before b's.
    EventManager::Add(key, &a, &Probe::OnText);
    EventManager::Add(key, &b, &Probe::OnView);
    EventManager::Add(key + ".page", &a, &Probe::OnPage);
    EventManager::Add(key + ".const", &a, &Probe::OnConst);
    std::vector<std::string> freeLog;
    g_freeLog = &freeLog;
    EventManager::Add(key + ".free", &FreeListener);

    EventManager::Trigger(key, "StartBtn");               // a literal
    EventManager::Trigger(key, std::string("PauseBtn"));  // a string
    EventManager::Trigger(key, std::string_view("Next"));
    EventManager::Trigger(key + ".page", &page);
    EventManager::Trigger(key + ".const");
    EventManager::Trigger(key + ".free", 5);
    EventManager::Remove(key + ".free", &FreeListener);
    EventManager::Trigger(key + ".free", 6);

    EXPECT_THAT(log, testing::ElementsAre("a:text=StartBtn", "b:view=StartBtn", "a:text=PauseBtn",
                                          "b:view=PauseBtn", "a:text=Next", "b:view=Next",
                                          "a:page=12", "a:const"));
    EXPECT_THAT(freeLog, testing::ElementsAre("free:5"));
}

TEST_F(EventManagerTest, PayloadOfTheWrongTypeFailsAtTheListenerAndReachesTheSender) {
    // One value fits the listeners' parameter count, so they are selected, but the int 1 is not
    // turned into true as in a plain C++ call. The first listener fails and the second is not
    // reached.
    EventManager::Add(key, &a, &Probe::OnBool);
    EventManager::Add(key, &b, &Probe::OnBool);

    try {
        EventManager::Trigger(key, 1);
        FAIL() << "a bool listener accepted an int";
    } catch (const EventPayloadError& error) {
        // The message must name the event, the type wanted and the type given. The key is made of
        // the suite and test names, which contain neither "bool" nor "int", so it cannot satisfy
        // those checks by itself.
        const std::string what = error.what();
        EXPECT_THAT(what, testing::HasSubstr(key));
        EXPECT_THAT(what, testing::HasSubstr("bool"));
        EXPECT_THAT(what, testing::HasSubstr("int"));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, ListenerExceptionStopsTheDispatchAndReachesTheSender) {
    struct Thrower {
        void Run() { throw std::runtime_error("listener failed"); }
    } thrower;
    EventManager::Add(key, &a, &Probe::OnNone);
    // Stands between two probes: what a did before the throw stays done, and b is not called.
    EventManager::Add(key, &thrower, &Thrower::Run);
    EventManager::Add(key, &b, &Probe::OnNone);

    EXPECT_THROW(EventManager::Trigger(key), std::runtime_error);
    EXPECT_THAT(log, testing::ElementsAre("a:none"));
}

TEST_F(EventManagerTest, NullHandlersAreRefusedToTheCaller) {
    // Typed nulls, because a bare nullptr would not tell which class or signature is meant.
    Probe* none = nullptr;
    void (Probe::*noMethod)() = nullptr;
    void (*noFunction)(int) = nullptr;

    EXPECT_THROW(EventManager::Add(key, none, &Probe::OnNone), std::invalid_argument);
    EXPECT_THROW(EventManager::Add(key, &a, noMethod), std::invalid_argument);
    EXPECT_THROW(EventManager::Add(key, noFunction), std::invalid_argument);
    EXPECT_THROW(EventManager::Remove(key, none, &Probe::OnNone), std::invalid_argument);
    EXPECT_THROW(EventManager::Remove(key, &a, noMethod), std::invalid_argument);
    EXPECT_THROW(EventManager::Remove(key, noFunction), std::invalid_argument);
    EXPECT_EQ(ListenerCount(key), 0u);
}

TEST(EventEnum, NamesOnTheBusAreDistinct) {
    // The text of a name is its key on the bus, so two equal ones would mix their listeners. A new
    // constant is checked only once it is added here by hand.
    const std::vector<std::string_view> names = {EventEnum::OnLevelChange,
                                                 EventEnum::OnRefreshLanguage,
                                                 EventEnum::OnPageRefresh,
                                                 EventEnum::OnPageShow,
                                                 EventEnum::OnPageClose,
                                                 EventEnum::EverythingOperationListener,
                                                 EventEnum::EnterNextLevel,
                                                 EventEnum::AddEmptyTube,
                                                 EventEnum::BackUpStep,
                                                 EventEnum::ResetGame,
                                                 EventEnum::OpenTestMode,
                                                 EventEnum::RefreshInfo,
                                                 EventEnum::OpenAutoStep,
                                                 EventEnum::RefreshUndoNum,
                                                 EventEnum::ResetUndoNum,
                                                 EventEnum::CanAddTube,
                                                 EventEnum::OnNetworkStateValid,
                                                 EventEnum::OnRemoteConfigActived,
                                                 EventEnum::ShowResultView,
                                                 EventEnum::GoToComment,
                                                 EventEnum::CheckIsNeedUpdateLevelConfig,
                                                 EventEnum::SetEffectVolume,
                                                 EventEnum::SetMusicVolume,
                                                 EventEnum::ResetPagesLanguage,
                                                 EventEnum::VibrateMediumImpact,
                                                 EventEnum::ShowTips};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Starting after i compares each pair once and no name with itself: 26 names give 325
        // pairs.
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_NE(names[i], names[j]);
        }
    }
}

}  // namespace
