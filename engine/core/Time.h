// Game time of the running engine. Every getter reads the clock of Engine::Current() and
// returns 0 when no engine runs.
#pragma once

namespace engine {

// The clock one Engine keeps; Time reads it.
struct FrameClock {
    double time = 0;                  // scaled game time at the start of this frame
    double deltaTime = 0;             // scaled seconds of this frame
    double unscaledTime = 0;          // game time ignoring timeScale
    double unscaledDeltaTime = 0;     // seconds of this frame ignoring timeScale
    double realtimeSinceStartup = 0;  // at the start of this frame
    double realStart = 0;             // platform clock when the engine started
    float timeScale = 1;
    long frameCount = 0;  // frames started so far; the first Tick is frame 1
    int targetFrameRate = -1;
    double maximumDeltaTime = 1.0 / 3.0;  // cap of one real-clock frame's scaled time
};

class Time {
  public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are treated as 0
    static long frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);  // <= 0: uncapped
};

}  // namespace engine
