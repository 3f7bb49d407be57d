#include "core/EventManager.h"

#include <algorithm>

EventManager::FuncMap& EventManager::Dict() {
    static FuncMap dict;
    return dict;
}

void EventManager::NullHandler(const char* operation) {
    throw std::invalid_argument(std::string("EventManager::") + operation +
                                ": the handler is null");
}

void EventManager::AddEntry(std::string_view key, const Events& entry) {
    FuncMap& dict = Dict();
    auto it = dict.find(key);
    if (it == dict.end()) {
        it = dict.emplace(std::string(key), std::vector<Events>()).first;
    }
    it->second.push_back(entry);
}

void EventManager::RemoveEntry(std::string_view key, const Events& entry) {
    FuncMap& dict = Dict();
    const auto it = dict.find(key);
    if (it == dict.end()) {
        return;
    }
    // Every duplicate goes; the name stays known even when its list becomes empty.
    std::erase(it->second, entry);
}

void EventManager::TriggerFinal(std::string_view key, std::span<const std::any> objlist) {
    FuncMap& dict = Dict();
    const auto it = dict.find(key);
    if (it == dict.end()) {
        return;
    }
    // The list is read live: listeners may add or remove listeners of this name while it
    // runs. Map nodes never move, so the reference to the list stays valid; each entry is
    // copied before it is called because the list's storage may move under it.
    const std::vector<Events>& list = it->second;
    const auto count = static_cast<std::int32_t>(objlist.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].ParamCount != count) {
            continue;
        }
        const Events entry = list[i];
        try {
            entry.Trigger(objlist);
        } catch (const EventPayloadError& error) {
            // Name the event; the sender sees which trigger carried the wrong value.
            if (std::string_view(error.what()).starts_with("event \"")) {
                throw;
            }
            throw EventPayloadError("event \"" + std::string(key) + "\": " + error.what());
        }
    }
}
