/*
 * Keeps named timers in an active list and runs them at two points of the frame. Adds go to a
 * waiting list and removals to a destroy list; Update applies both, runs the timers with a nonzero
 * duration, then queues AfterFrame for the zero ones. Because requests are only noted, callbacks
 * may add or remove timers while the active list is being walked. Pauses, queries and duration
 * changes act on the active list at once, so they do not reach a timer still waiting. A due timer
 * calls its handler, then restarts or schedules its own removal.
 */
#include "core/TimerMgr.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

// ---- Timer ------------------------------------------------------------------------------

float TimerMgr::Timer::TimeLeft() const {
    // With duration 5, start 10 and 3 seconds of finished pauses, time 14 leaves 5 - 4 + 3 = 4.
    return std::max(0.0f, m_duration - (Now() - m_StartTime) + m_BreakDuration);
}

void TimerMgr::Timer::Run() {
    // The pause flag needs its own test: m_BreakDuration grows only in Resume, so TimeLeft can
    // reach 0 during a pause.
    if (m_Break || TimeLeft() > 0) {
        return;
    }
    // The pass that runs this timer holds a reference to it, so callbacks that clear timers
    // cannot pull it away underneath; the manager outlives the frame (destroys are deferred).
    TimerMgr* manager = m_Manger;
    if (m_TimerEvent) {
        m_TimerEvent();
    }
    if (m_TimerArgsEvent) {
        m_TimerArgsEvent(m_Args);
    }
    if (m_Mode == TIMER_MODE::REPEAT) {
        // The next period starts at the firing, not at the moment it was due: a 1 s timer due at
        // 5.0 but run at 5.02 is next due at 6.02. Earlier pauses belong to the finished period,
        // so they are cleared.
        m_StartTime = Now();
        m_BreakDuration = 0;
        // A limit of 0 skips the counting and repeats without end; with 3, the third firing
        // schedules the removal.
        if (m_Times >= 1) {
            ++m_CurrentTimes;
            if (m_CurrentTimes >= m_Times) {
                // The timer that fired goes, not whichever timer happens to share its name.
                if (manager != nullptr) {
                    manager->DestroyTimer(this);
                }
                m_CurrentTimes = 0;
            }
        }
    } else if (manager != nullptr) {
        // A NORMAL timer is done after one firing, yet it stays in the active list until the next
        // Update, so its own callback still sees IsRunning return true.
        manager->DestroyTimer(this);
    }
}

void TimerMgr::Timer::Break() {
    // A second Break must not move m_BreakStart, or the pause time already passed would be lost.
    if (!m_Break) {
        m_Break = true;
        m_BreakStart = Now();
    }
}

void TimerMgr::Timer::Resume() {
    if (m_Break) {
        // Pauses add up within a period: one from 12 to 15 pushes the due time back by 3 seconds.
        m_BreakDuration += Now() - m_BreakStart;
        m_Break = false;
    }
}

// ---- TimerMgr ---------------------------------------------------------------------------

float TimerMgr::Now() {
    return engine::Time::time();
}

TimerMgr* TimerMgr::Instance() {
    // The scene roots are searched only while the handle is empty; a failed search stores nothing,
    // so the next call tries again.
    if (!_Instance) {
        engine::Engine* eng = engine::Engine::Current();
        if (eng == nullptr) {
            return nullptr;
        }
        for (engine::Transform* root : eng->scene().roots()) {
            if (TimerMgr* found = root->gameObject()->GetComponentInChildren<TimerMgr>()) {
                _Instance = found;
                break;
            }
        }
    }
    return _Instance.get();
}

void TimerMgr::Awake() {
    // The first instance keeps the role and a later duplicate removes itself. An instance that
    // Instance() found before its Awake passes this test.
    if (_Instance && _Instance.get() != this) {
        engine::Object::Destroy(this);
        return;
    }
    _Instance = this;
}

void TimerMgr::OnDestroy() {
    // A destroyed duplicate must not clear the handle of the instance in use.
    if (_Instance.get() == this) {
        _Instance.reset();
    }
}

bool TimerMgr::AddTimer(std::string_view key, float duration, TimerManagerHandler handler) {
    return Internal_AddTimer(key, TIMER_MODE::NORMAL, duration, std::move(handler), nullptr, 0, {},
                             false);
}

bool TimerMgr::AddTimerRepeat(std::string_view key, float duration, TimerManagerHandler handler) {
    return Internal_AddTimer(key, TIMER_MODE::REPEAT, duration, std::move(handler), nullptr, 0, {},
                             false);
}

bool TimerMgr::AddTimer(std::string_view key, float duration, TimerManagerHandlerArgs handler,
                        std::vector<std::any> args) {
    return Internal_AddTimer(key, TIMER_MODE::NORMAL, duration, nullptr, std::move(handler), 0,
                             std::move(args), true);
}

bool TimerMgr::AddTimerRepeat(std::string_view key, float duration, TimerManagerHandlerArgs handler,
                              std::vector<std::any> args) {
    return Internal_AddTimer(key, TIMER_MODE::REPEAT, duration, nullptr, std::move(handler), 0,
                             std::move(args), true);
}

bool TimerMgr::AddTimerRepeat(std::string_view key, float duration, TimerManagerHandlerArgs handler,
                              std::int32_t times, std::vector<std::any> args) {
    return Internal_AddTimer(key, TIMER_MODE::REPEAT, duration, nullptr, std::move(handler), times,
                             std::move(args), true);
}

bool TimerMgr::Internal_AddTimer(std::string_view key, TIMER_MODE mode, float duration,
                                 TimerManagerHandler handler, TimerManagerHandlerArgs argsHandler,
                                 std::int32_t times, std::vector<std::any> args,
                                 bool argumentForm) {
    // Zero is a valid duration and selects the after-frame pass; only negative durations and empty
    // names are refused.
    if (duration < 0 || key.empty()) {
        return false;
    }
    const auto waiting = std::find_if(m_AddTimerList.begin(), m_AddTimerList.end(),
                                      [key](const TimerPtr& t) { return t->m_Name == key; });
    Timer* timer = nullptr;
    if (waiting != m_AddTimerList.end()) {
        // Re-added in the same frame: the waiting timer takes the new settings; its pause
        // state stays as it was. The new callback replaces the old one of either kind.
        timer = waiting->get();
    } else {
        m_AddTimerList.push_back(std::make_shared<Timer>());
        timer = m_AddTimerList.back().get();
    }
    timer->m_Name = std::string(key);
    timer->m_Mode = mode;
    timer->m_StartTime = Now();
    timer->m_duration = duration;
    timer->m_Manger = this;
    timer->m_TimerEvent = std::move(handler);
    timer->m_TimerArgsEvent = std::move(argsHandler);
    timer->m_Times = argumentForm ? times : 0;
    timer->m_Args = argumentForm ? std::move(args) : std::vector<std::any>();
    return true;
}

// Returns the first match in list order. The pointer is borrowed from the list, and a timer
// already scheduled for removal is still found.
TimerMgr::Timer* TimerMgr::FindActive(std::string_view key) const {
    const auto it = std::find_if(m_TimerList.begin(), m_TimerList.end(),
                                 [key](const TimerPtr& t) { return t->m_Name == key; });
    return it == m_TimerList.end() ? nullptr : it->get();
}

void TimerMgr::ScheduleDestroy(const TimerPtr& timer) {
    // Scheduling a timer twice, as when its callback destroys it by name and Run then does so too,
    // is harmless, since Update only checks for membership.
    m_DestroyTimerList.push_back(timer);
}

void TimerMgr::DestroyTimer(Timer* timer) {
    const auto it = std::find_if(m_TimerList.begin(), m_TimerList.end(),
                                 [timer](const TimerPtr& t) { return t.get() == timer; });
    if (it != m_TimerList.end()) {
        ScheduleDestroy(*it);
    }
}

// The timer is only marked here, so one destroyed by an earlier callback can still fire in the
// same pass.
bool TimerMgr::Destroy(std::string_view key) {
    const auto it = std::find_if(m_TimerList.begin(), m_TimerList.end(),
                                 [key](const TimerPtr& t) { return t->m_Name == key; });
    if (it == m_TimerList.end()) {
        return false;
    }
    ScheduleDestroy(*it);
    return true;
}

void TimerMgr::BreakTimer(std::string_view key) {
    if (Timer* timer = FindActive(key)) {
        timer->Break();
    }
}

void TimerMgr::ResumeTimer(std::string_view key) {
    if (Timer* timer = FindActive(key)) {
        timer->Resume();
    }
}

void TimerMgr::BreakTimerWithPrefix(std::string_view prefix) {
    for (const TimerPtr& timer : m_TimerList) {
        if (timer->m_Name.starts_with(prefix)) {
            timer->Break();
        }
    }
}

void TimerMgr::ResumeTimerWithPrefix(std::string_view prefix) {
    for (const TimerPtr& timer : m_TimerList) {
        if (timer->m_Name.starts_with(prefix)) {
            timer->Resume();
        }
    }
}

void TimerMgr::ClearTimerWithPrefix(std::string_view prefix) {
    // An empty prefix matches every active timer.
    for (const TimerPtr& timer : m_TimerList) {
        if (timer->m_Name.starts_with(prefix)) {
            ScheduleDestroy(timer);
        }
    }
}

bool TimerMgr::IsRunning(std::string_view key) const {
    return FindActive(key) != nullptr;
}

float TimerMgr::GetTimerLeft(std::string_view key) const {
    const Timer* timer = FindActive(key);
    // An unknown name and a timer that is due both give 0; IsRunning tells them apart.
    return timer != nullptr ? timer->TimeLeft() : 0.0f;
}

void TimerMgr::setTimerDuration(std::string_view key, float duration) {
    if (Timer* timer = FindActive(key)) {
        // The start time stays, so a timer started at 10 and set to 8 is due at 18, pauses aside.
        // Setting 0 moves it to the after-frame pass.
        timer->m_duration = duration;
    }
}

void TimerMgr::Update() {
    // 1. removals of the last frame
    if (!m_DestroyTimerList.empty()) {
        std::vector<TimerPtr> doomed;
        // Swapping empties the member list first, while the local one keeps the timers alive until
        // the block ends.
        doomed.swap(m_DestroyTimerList);
        std::erase_if(m_TimerList, [&doomed](const TimerPtr& t) {
            return std::find(doomed.begin(), doomed.end(), t) != doomed.end();
        });
    }
    // 2. additions of the last frame (a timer already listed moves to the end)
    if (!m_AddTimerList.empty()) {
        std::vector<TimerPtr> added;
        added.swap(m_AddTimerList);
        for (TimerPtr& timer : added) {
            std::erase(m_TimerList, timer);
            m_TimerList.push_back(std::move(timer));
        }
    }
    // 3. every timer with a period, in list order. Callbacks only ever touch the waiting
    // lists, so the active list keeps its shape; a copy of each entry keeps the timer alive.
    for (std::size_t i = 0; i < m_TimerList.size(); ++i) {
        const TimerPtr timer = m_TimerList[i];
        if (timer->m_duration != 0) {
            timer->Run();
        }
    }
    // The flag allows one pending callback at a time; without a current engine it stays false and
    // the next Update tries again.
    if (!afterFrameQueued_) {
        if (engine::Engine* eng = engine::Engine::Current()) {
            afterFrameQueued_ = true;
            // The callback runs later, so it captures a handle and checks it instead of relying on
            // a raw this.
            eng->AddAfterFrameCallback([self = engine::Handle<TimerMgr>(this)] {
                if (TimerMgr* mgr = self.get()) {
                    mgr->afterFrameQueued_ = false;
                    mgr->AfterFrame();
                }
            });
        }
    }
}

void TimerMgr::AfterFrame() {
    for (std::size_t i = 0; i < m_TimerList.size(); ++i) {
        const TimerPtr timer = m_TimerList[i];
        // A zero-duration REPEAT timer that is not paused fires once in each of these passes.
        if (timer->m_duration == 0) {
            timer->Run();
        }
    }
}
