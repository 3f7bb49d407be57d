#pragma once
// The runner's view of the ads: the state key "ads" (the SDK's formats and the service's
// retry and revenue state) and the commands that change the simulated network and play the
// SDK's events.

namespace engine {
class ScriptRegistry;
}

class AdRunnerHooks {
  public:
    AdRunnerHooks() = delete;
    static void Register(engine::ScriptRegistry& registry);
};
