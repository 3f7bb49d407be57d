/*
 * Keeps one process-wide map from component type name to factory and reader, built on first use
 * and guarded by a mutex. Find returns a pointer into the map, so the lock covers the search but
 * not the caller's later use of the entry.
 */
#include "engine/resources/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct Table {
    std::mutex mutex;
    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, ComponentRegistry::Entry, std::less<>> entries;
};
Table& TheTable() {
    static Table t;
    return t;
}
}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory, Reader reader) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    // The name is copied here because the next line still moves it in as the key.
    Entry e{name, std::move(factory), std::move(reader)};
    t.entries.insert_or_assign(std::move(name), std::move(e));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(name);
    // Entries are never erased while the process runs templates; the pointer stays valid
    // until Unregister or a replacement.
    return it == t.entries.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : t.entries)
        out.push_back(k);
    return out;
}

void ComponentRegistry::Unregister(std::string_view name) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(name);
    if (it != t.entries.end())
        t.entries.erase(it);
}

}  // namespace engine
