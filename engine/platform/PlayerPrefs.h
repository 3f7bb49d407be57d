// The key-value preference store, kept in an SQLite file (<data>/prefs.sqlite by default).
// Values live in memory and are read from there at once; Save() hands the changes to the
// write queue (WriteQueue), which commits them in one transaction off the calling thread, in
// the order of the saves (Close(), Open() of another file and the end of the process save too,
// and wait until everything queued is on the disk). A file that does not exist yet (a first
// start) is made on the write queue too, ahead of the saves. A key holds one kind of value: reading
// it as another kind gives the default. A damaged file is reported, moved aside to
// "<file>.damaged", and replaced by an empty store.
#pragma once

#include <future>
#include <string>

namespace engine {

class PlayerPrefs {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Queues the pending changes for writing; false when the store has no file (kept in memory
    // only). A commit that fails later says so in an error line.
    static bool Save();

    // Uses this file from now on (saving and closing the previous one). Without a call, the
    // first use opens Application::persistentDataPath() + "/prefs.sqlite".
    static void Open(const std::string& file);
    // Opens the default file on a thread of its own, unless a store is open already: the start
    // goes on meanwhile, and the first use waits for it. Invalid when no thread could be had
    // (the first use then opens the store itself).
    static std::future<void> OpenAside();
    // Saves and closes; the next use opens the default file again (or call Open).
    static void Close();
    static std::string path();
};

}  // namespace engine
