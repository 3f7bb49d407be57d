/*
 * Static accessors that look up the current engine on each call, so nothing is cached here. The
 * clock keeps seconds as double; the float getters narrow them on return, and two getters hand out
 * the full double.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
const FrameClock* Clock() {
    Engine* e = Engine::Current();
    return e ? &e->clock() : nullptr;
}
}  // namespace

float Time::time() {
    return Clock() ? static_cast<float>(Clock()->time) : 0.0f;
}
float Time::deltaTime() {
    return Clock() ? static_cast<float>(Clock()->deltaTime) : 0.0f;
}
float Time::unscaledTime() {
    return Clock() ? static_cast<float>(Clock()->unscaledTime) : 0.0f;
}
float Time::unscaledDeltaTime() {
    return Clock() ? static_cast<float>(Clock()->unscaledDeltaTime) : 0.0f;
}
// Samples the platform clock on each call, so two calls within one frame can differ, unlike the
// stored per-frame values.
float Time::realtimeSinceStartup() {
    Engine* e = Engine::Current();
    if (!e)
        return 0.0f;
    return static_cast<float>(e->platform().RealTimeSeconds() - e->clock().realStart);
}
double Time::timeAsDouble() {
    return Clock() ? Clock()->time : 0.0;
}
double Time::unscaledTimeAsDouble() {
    return Clock() ? Clock()->unscaledTime : 0.0;
}
// Falls back to 1, the neutral factor, when there is no engine.
float Time::timeScale() {
    return Clock() ? Clock()->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Engine* e = Engine::Current())
        e->clock().timeScale = scale < 0 ? 0 : scale;
}
long Time::frameCount() {
    return Clock() ? Clock()->frameCount : 0;
}
int Time::targetFrameRate() {
    return Clock() ? Clock()->targetFrameRate : -1;
}
void Time::SetTargetFrameRate(int fps) {
    if (Engine* e = Engine::Current())
        e->clock().targetFrameRate = fps;
}

}  // namespace engine
