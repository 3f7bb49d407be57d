#pragma once
// What the headless runner's script can ask of the game, registered by the game itself so the
// runner never changes when the game grows:
//   - state keys: `state` prints one JSON object made of every registered key, in the order
//     they were first registered ("frame" and "time" come from the runner);
//   - commands: a script line "NAME ARGS..." runs the command registered as NAME (a game
//     command may replace a built-in one);
//   - busy checks: `settle` runs frames until no tween runs and every busy check says false.
// While a runner runs, ScriptRegistry::Current() is its registry (null otherwise), so game
// components can register from their Awake.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class ScriptRegistry {
  public:
    using Json = nlohmann::ordered_json;
    using StateProvider = std::function<Json()>;
    // Returns false and fills `error` when the command failed (the run then exits with 1).
    using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    using BusyCheck = std::function<bool()>;

    ScriptRegistry() = default;
    ~ScriptRegistry();
    ScriptRegistry(const ScriptRegistry&) = delete;
    ScriptRegistry& operator=(const ScriptRegistry&) = delete;

    static ScriptRegistry* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // Registering a key, command or check again replaces the earlier one.
    void AddState(std::string key, StateProvider provider);
    void RemoveState(std::string_view key);
    // `usage` is shown when the command is misused, e.g. "tap_tube I".
    void AddCommand(std::string name, std::string usage, Command command);
    void AddBusyCheck(std::string name, BusyCheck check);
    // A start check says true while a script must not start yet (the game has not set up what
    // its first line may use); the runner runs frames until every one says false.
    void AddStartCheck(std::string name, BusyCheck check);
    // Names of the start checks that still hold a script back.
    std::vector<std::string> StartWaits() const;
    void RemoveBusyCheck(std::string_view name);

    // One object with every registered key; a provider that throws gives null for its key.
    Json State() const;
    const Command* FindCommand(std::string_view name) const;
    std::string Usage(std::string_view name) const;
    // The usage of every registered command, in the order the commands were first registered.
    std::vector<std::string> CommandUsages() const;
    // Names of the busy checks that say "busy" now.
    std::vector<std::string> BusyReasons() const;

  private:
    struct StateEntry {
        std::string key;
        StateProvider provider;
    };
    struct CommandEntry {
        std::string name, usage;
        Command command;
    };
    struct BusyEntry {
        std::string name;
        BusyCheck check;
    };
    std::vector<StateEntry> state_;
    std::vector<CommandEntry> commands_;
    std::vector<BusyEntry> busy_;
    std::vector<BusyEntry> start_;
    static inline ScriptRegistry* current_ = nullptr;
};

}  // namespace engine
