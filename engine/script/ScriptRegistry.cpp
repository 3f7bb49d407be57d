/*
 * Stores what a game registers for scripts in four lists: state providers, commands, busy checks
 * and start checks. Each list is searched linearly by name, and adding a known name overwrites the
 * entry where it stands, so the order of first registration survives. The callbacks stay idle
 * until State, StartWaits or BusyReasons calls them; commands are only handed out through
 * FindCommand, for the caller to run.
 */
#include "engine/script/ScriptRegistry.h"

#include <algorithm>
#include <exception>

#include "engine/platform/Debug.h"

namespace engine {

// Another registry may have been made current since, and that one must stay in place.
ScriptRegistry::~ScriptRegistry() {
    if (current_ == this) {
        current_ = nullptr;
    }
}

void ScriptRegistry::AddState(std::string key, StateProvider provider) {
    for (StateEntry& e : state_) {
        if (e.key == key) {
            e.provider = std::move(provider);
            return;
        }
    }
    state_.push_back({std::move(key), std::move(provider)});
}

// An unknown key is ignored. A key removed and then added again moves to the end of the printed
// state.
void ScriptRegistry::RemoveState(std::string_view key) {
    std::erase_if(state_, [key](const StateEntry& e) { return e.key == key; });
}

void ScriptRegistry::AddCommand(std::string name, std::string usage, Command command) {
    for (CommandEntry& e : commands_) {
        if (e.name == name) {
            e.usage = std::move(usage);
            e.command = std::move(command);
            return;
        }
    }
    commands_.push_back({std::move(name), std::move(usage), std::move(command)});
}

std::vector<std::string> ScriptRegistry::CommandUsages() const {
    std::vector<std::string> out;
    out.reserve(commands_.size());
    for (const CommandEntry& e : commands_) {
        out.push_back(e.usage);
    }
    return out;
}

void ScriptRegistry::AddStartCheck(std::string name, BusyCheck check) {
    for (BusyEntry& e : start_) {
        if (e.name == name) {
            e.check = std::move(check);
            return;
        }
    }
    start_.push_back({std::move(name), std::move(check)});
}

std::vector<std::string> ScriptRegistry::StartWaits() const {
    std::vector<std::string> out;
    for (const BusyEntry& e : start_) {
        // An empty function counts as not waiting; calling it would throw std::bad_function_call.
        if (e.check && e.check()) {
            out.push_back(e.name);
        }
    }
    return out;
}

void ScriptRegistry::AddBusyCheck(std::string name, BusyCheck check) {
    for (BusyEntry& e : busy_) {
        if (e.name == name) {
            e.check = std::move(check);
            return;
        }
    }
    busy_.push_back({std::move(name), std::move(check)});
}

void ScriptRegistry::RemoveBusyCheck(std::string_view name) {
    std::erase_if(busy_, [name](const BusyEntry& e) { return e.name == name; });
}

ScriptRegistry::Json ScriptRegistry::State() const {
    Json out = Json::object();
    for (const StateEntry& e : state_) {
        // Catching per key lets one failing provider leave the other keys intact. The failed key
        // is still written, as null, just like a key whose provider is empty.
        try {
            out[e.key] = e.provider ? e.provider() : Json();
        } catch (const std::exception& ex) {
            Debug::LogError("state key \"" + e.key + "\" failed: " + ex.what());
            out[e.key] = nullptr;
        }
    }
    return out;
}

// The pointer refers into the command list, so adding a new command may invalidate it; look it up
// again rather than keeping it. Null means the name is not registered.
const ScriptRegistry::Command* ScriptRegistry::FindCommand(std::string_view name) const {
    for (const CommandEntry& e : commands_) {
        if (e.name == name) {
            return &e.command;
        }
    }
    return nullptr;
}

std::string ScriptRegistry::Usage(std::string_view name) const {
    for (const CommandEntry& e : commands_) {
        if (e.name == name) {
            return e.usage;
        }
    }
    return {};
}

// Every check is called, even after one reports busy, so the result names all current reasons; an
// empty list means nothing is busy.
std::vector<std::string> ScriptRegistry::BusyReasons() const {
    std::vector<std::string> out;
    for (const BusyEntry& e : busy_) {
        if (e.check && e.check()) {
            out.push_back(e.name);
        }
    }
    return out;
}

}  // namespace engine
