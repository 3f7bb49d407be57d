#pragma once
// Named, delayed callbacks on the main thread, measured in game time (the engine's scaled
// clock). A timer fires once (NORMAL) or again and again (REPEAT, optionally a limited number
// of times); it can be paused and resumed and is addressed by its name.
//
// The first scene carries the component; TimerMgr::Instance() finds it and never makes one.
// Each frame's Update is the per-frame pass (removals, then additions, then every timer with a
// period); the after-frame pass runs the zero-period timers, so a zero-delay timer fires at
// the end of the frame after the one it was added in.
//
// A timer added during a frame waits until the next pass. Adding a name that is already
// waiting in this frame overwrites the waiting timer; adding a name that is already active
// makes a second timer, and Destroy(name) reaches the one added first.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class TimerMgr : public engine::Behaviour {
  public:
    enum class TIMER_MODE { NORMAL = 0, REPEAT = 1 };

    using TimerManagerHandler = std::function<void()>;
    using TimerManagerHandlerArgs = std::function<void(const std::vector<std::any>& args)>;

    class Timer {
      public:
        std::string m_Name;
        TIMER_MODE m_Mode = TIMER_MODE::NORMAL;
        float m_StartTime = 0;
        float m_duration = 0;
        bool m_Break = false;
        float m_BreakStart = 0;
        float m_BreakDuration = 0;
        TimerManagerHandler m_TimerEvent;
        TimerManagerHandlerArgs m_TimerArgsEvent;
        TimerMgr* m_Manger = nullptr;
        std::vector<std::any> m_Args;
        std::int32_t m_Times = 0;  // REPEAT: firings before removal; 0 = without limit
        std::int32_t m_CurrentTimes = 0;

        // max(0, duration - (now - start) + paused time of this period).
        float TimeLeft() const;
        void Run();
        void Break();
        void Resume();
    };

    // The TimerMgr of the loaded scene (found on first use), or null when there is none.
    static TimerMgr* Instance();

    bool AddTimer(std::string_view key, float duration, TimerManagerHandler handler);
    bool AddTimerRepeat(std::string_view key, float duration, TimerManagerHandler handler);
    bool AddTimer(std::string_view key, float duration, TimerManagerHandlerArgs handler,
                  std::vector<std::any> args);
    bool AddTimerRepeat(std::string_view key, float duration, TimerManagerHandlerArgs handler,
                        std::vector<std::any> args);
    bool AddTimerRepeat(std::string_view key, float duration, TimerManagerHandlerArgs handler,
                        std::int32_t times, std::vector<std::any> args);

    // Schedules the removal of the first active timer named `key`; true when one was found.
    bool Destroy(std::string_view key);
    void BreakTimer(std::string_view key);
    void ResumeTimer(std::string_view key);
    void BreakTimerWithPrefix(std::string_view prefix);
    void ResumeTimerWithPrefix(std::string_view prefix);
    void ClearTimerWithPrefix(std::string_view prefix);
    bool IsRunning(std::string_view key) const;
    float GetTimerLeft(std::string_view key) const;
    void setTimerDuration(std::string_view key, float duration);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    using TimerPtr = std::shared_ptr<Timer>;

    bool Internal_AddTimer(std::string_view key, TIMER_MODE mode, float duration,
                           TimerManagerHandler handler, TimerManagerHandlerArgs argsHandler,
                           std::int32_t times, std::vector<std::any> args, bool argumentForm);
    Timer* FindActive(std::string_view key) const;
    void ScheduleDestroy(const TimerPtr& timer);
    void DestroyTimer(Timer* timer);
    void AfterFrame();
    static float Now();

    static inline engine::Handle<TimerMgr> _Instance;

    std::vector<TimerPtr> m_TimerList;
    std::vector<TimerPtr> m_AddTimerList;
    std::vector<TimerPtr> m_DestroyTimerList;
    bool afterFrameQueued_ = false;
};
