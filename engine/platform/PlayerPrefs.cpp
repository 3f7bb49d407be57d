/*
 * Serves preferences from a map in memory and writes changes to an SQLite table in the background.
 * The first use opens the store and loads every row; from then on reads touch only the map, while
 * writes change the map and note the key as dirty. A save copies the dirty keys with their values
 * into a Changes and posts it to the write queue, where Commit applies it as one transaction. Each
 * public call holds the store's mutex, and the connection is shared with the queued jobs, so the
 * queue must be flushed before it is closed.
 */
#include "engine/platform/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/WriteQueue.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// What one save writes: each changed key with its value (none when deleted).
struct Changes {
    bool deleteAll = false;
    std::vector<std::pair<std::string, std::optional<Value>>> entries;
};

// Runs a single statement to its end. True needs both a clean finish and no row whose first column
// is text other than "ok", so the same helper serves BEGIN, DELETE and the damage check. A null
// connection gives false.
bool Exec(sqlite3* db, const char* sql) {
    if (!db)
        return false;
    // quick_check answers with rows; anything other than "ok" means damage.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    bool ok = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        if (t && std::string(reinterpret_cast<const char*>(t)) != "ok")
            ok = false;
    }
    sqlite3_finalize(st);
    return ok && rc == SQLITE_DONE;
}

// The store's SQLite connection, shared with the saves queued on the write queue. A file made
// on the queue (a first start) sets `db` there, before any save queued after it runs.
struct Connection {
    // Stays null when the file could not be made; saves queued after that then do nothing.
    sqlite3* db = nullptr;
};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";

// Opens (making it when missing) the file and its table; null when it cannot.
sqlite3* OpenFile(const std::string& file) {
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // too; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    if (!Exec(db, kCreateTable)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// One save's transaction (on the write queue's thread).
void Commit(sqlite3* db, const std::string& file, const Changes& changes) {
    if (!db)
        return;  // the file could not be made; that was reported then
    // Takes the write lock at once, so a busy file is noticed here and not halfway through the
    // entries.
    bool ok = Exec(db, "BEGIN IMMEDIATE");
    if (ok && changes.deleteAll)
        ok = Exec(db, "DELETE FROM prefs");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok) {
        ok =
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)",
                               -1, &put, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) ==
                SQLITE_OK;
    }
    // Stops at the first entry that fails; the rollback below then leaves the table as it was
    // before this save.
    for (auto it = changes.entries.begin(); ok && it != changes.entries.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* st = it->second ? put : del;
        // Both statements are reused for many keys, and a statement that has been stepped must be
        // reset before it takes new bindings.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const auto& val = it->second) {
            // The stored kind is the position in Value: int 0, float 1, string 2. Load switches on
            // the same numbers, so reordering the variant would misread files already written.
            sqlite3_bind_int(st, 2, static_cast<int>(val->index()));
            if (auto* i = std::get_if<int>(&*val)) {
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&*val)) {
                sqlite3_bind_double(st, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(*val);
                sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    // Finalizing null does nothing, so this also covers a BEGIN or a prepare that failed.
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok)
        ok = Exec(db, "COMMIT");
    if (!ok) {
        // The error text is read before ROLLBACK, whose own result would replace it.
        Debug::LogError(std::string("PlayerPrefs: cannot save to ") + file + ": " +
                        (db ? sqlite3_errmsg(db) : "not open"));
        Exec(db, "ROLLBACK");
    }
}

// The map, the set of unsaved keys and the connection behind the public functions. Keys in dirty_
// that are missing from values_ stand for deletions.
class Store {
  public:
    // The write queue must outlive the store: its destructor saves once more.
    Store() { WriteQueue::Touch(); }
    ~Store() { CloseLocked(); }

    // Taken by the callers, not by the methods here: it is not recursive, and the methods call one
    // another, as OpenLocked does CloseLocked and that SaveLocked.
    std::mutex mutex;

    static std::string DefaultFile() { return Application::persistentDataPath() + "/prefs.sqlite"; }

    void EnsureOpen() {
        if (!opened_)
            OpenLocked(DefaultFile());
    }
    // A store that is already open keeps its file; `file` is then ignored.
    void EnsureOpen(const std::string& file) {
        if (!opened_)
            OpenLocked(file);
    }

    // Saves and closes whatever was open, then either leaves a missing file to the queue, loads an
    // existing one, or sets a damaged one aside and starts empty.
    void OpenLocked(const std::string& file) {
        CloseLocked();
        file_ = file;
        // Set before the attempt, so a file that cannot be opened is not tried again on every
        // call; the values then live in the map alone.
        opened_ = true;
        values_.clear();
        dirty_.clear();
        deleteAll_ = false;
        std::error_code ec;
        // A journal without its main file does not count as a first start and takes the path
        // through Connect and Load.
        if (!fs::exists(file_, ec) && !fs::exists(file_ + "-journal", ec)) {
            // No file yet (a first start): nothing to read, and making it (a few flushes of the
            // disk) is the write queue's job, before the saves queued after it.
            conn_ = std::make_shared<Connection>();
            // The job holds its own reference to the Connection, the same object that later saves
            // capture, so they find the db set here.
            WriteQueue::Post([conn = conn_, file = file_] {
                conn->db = OpenFile(file);
                if (!conn->db)
                    Debug::LogError("PlayerPrefs: cannot create " + file +
                                    "; preferences are kept in memory only");
            });
            return;
        }
        if (!Connect() || !Load()) {
            Debug::LogError("PlayerPrefs: the preference file " + file_ +
                            " is damaged; it is kept as " + file_ +
                            ".damaged and an empty store replaces it");
            Disconnect();
            std::error_code ec;
            // Only the latest damaged file is kept; one from an earlier time makes room for it.
            fs::remove(file_ + ".damaged", ec);
            fs::rename(file_, file_ + ".damaged", ec);
            // If the file cannot be renamed it is deleted, since the second attempt needs the name
            // free.
            if (ec)
                fs::remove(file_, ec);
            // The journal belongs to the old file; left in place, SQLite could try to roll it back
            // into the new one.
            fs::remove(file_ + "-journal", ec);
            // Load may have read some rows before it met the damage.
            values_.clear();
            if (!Connect() || !Load()) {
                Debug::LogError("PlayerPrefs: cannot create " + file_ +
                                "; preferences are kept in memory only");
                Disconnect();
            }
        }
    }

    // The caller's mutex stays held while Flush waits for the queue, so a job posted from this
    // class must not take that mutex.
    void CloseLocked() {
        if (!opened_)
            return;
        SaveLocked();
        // The connection goes only once the queued saves have been committed through it.
        WriteQueue::Flush();
        Disconnect();
        opened_ = false;
        values_.clear();
        dirty_.clear();
    }

    // Hands the changes to the write queue: the transaction is committed there, in order with
    // the earlier saves, while the values stay readable here at once.
    bool SaveLocked() {
        // Without a connection the changes stay marked as dirty, and the result is false as long
        // as there are any.
        if (!conn_)
            return dirty_.empty() && !deleteAll_;
        if (dirty_.empty() && !deleteAll_)
            return true;
        Changes changes;
        changes.deleteAll = deleteAll_;
        changes.entries.reserve(dirty_.size());
        // Values are looked up now, not when they were set: setting "a" to 1 and then to 2 gives
        // one entry with 2, and setting it and then deleting it gives one entry without a value.
        for (const std::string& key : dirty_) {
            auto v = values_.find(key);
            changes.entries.emplace_back(
                key, v == values_.end() ? std::nullopt : std::optional<Value>(v->second));
        }
        dirty_.clear();
        deleteAll_ = false;
        WriteQueue::Post([conn = conn_, file = file_, changes = std::move(changes)] {
            Commit(conn->db, file, changes);
        });
        // True means queued. A commit that fails later is only logged.
        return true;
    }

    std::unordered_map<std::string, Value>& values() { return values_; }
    void MarkDirty(const std::string& key) { dirty_.insert(key); }
    // Earlier unsaved keys can be dropped because the whole table is emptied. Keys set afterwards
    // become dirty again, and Commit deletes before it inserts: DeleteAll, then "a" = 1, leaves
    // just "a" in the file.
    void MarkAllDeleted() {
        values_.clear();
        dirty_.clear();
        deleteAll_ = true;
    }
    const std::string& file() const { return file_; }

  private:
    bool Connect() {
        sqlite3* db = OpenFile(file_);
        if (!db)
            return false;
        conn_ = std::make_shared<Connection>();
        conn_->db = db;
        return true;
    }

    // After WriteQueue::Flush (or before anything was queued through the connection).
    void Disconnect() {
        if (conn_ && conn_->db)
            sqlite3_close(conn_->db);
        conn_.reset();
    }

    // False when the check, the query or a row read fails. Rows read until then remain in values_,
    // which the caller has to clear.
    bool Load() {
        if (!Exec("PRAGMA quick_check"))
            return false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(conn_->db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) !=
            SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(st, 0);
            if (!k)
                continue;
            // The byte count comes from SQLite, so a key with a zero byte inside keeps its full
            // length.
            std::string key(reinterpret_cast<const char*>(k),
                            static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            switch (sqlite3_column_int(st, 1)) {
                case 0:
                    values_[key] = sqlite3_column_int(st, 2);
                    break;
                case 1:
                    values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
                    break;
                // Kind 2, and any number not known here, is read as text; a NULL value becomes an
                // empty string.
                default: {
                    const unsigned char* t = sqlite3_column_text(st, 2);
                    values_[key] =
                        t ? std::string(reinterpret_cast<const char*>(t),
                                        static_cast<std::size_t>(sqlite3_column_bytes(st, 2)))
                          : std::string();
                }
            }
        }
        sqlite3_finalize(st);
        // The loop also ends on a read error, and only DONE proves that every row was seen.
        return rc == SQLITE_DONE;
    }

    bool Exec(const char* sql) { return engine::Exec(conn_ ? conn_->db : nullptr, sql); }

    std::shared_ptr<Connection> conn_;
    std::string file_;
    bool opened_ = false;
    bool deleteAll_ = false;
    std::unordered_map<std::string, Value> values_;
    std::unordered_set<std::string> dirty_;
};

// Built on first use; the language makes that safe when OpenAside's thread and another one arrive
// together.
Store& S() {
    static Store s;
    return s;
}

// No conversion between kinds: after SetInt("a", 1), GetFloat("a", 0.5f) gives 0.5, just as for a
// missing key.
template <class T>
T Get(const std::string& key, const T& def) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    auto it = s.values().find(key);
    if (it == s.values().end())
        return def;
    if (auto* v = std::get_if<T>(&it->second))
        return *v;
    return def;
}

// Replaces a value of any kind, and marks the key even when the value is unchanged. Nothing
// reaches the file until a save or a close.
template <class T>
void Set(const std::string& key, T value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    s.values()[key] = std::move(value);
    s.MarkDirty(key);
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) {
    return Get<int>(key, d);
}
void PlayerPrefs::SetInt(const std::string& key, int v) {
    Set<int>(key, v);
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    return Get<float>(key, d);
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    Set<float>(key, v);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    return Get<std::string>(key, d);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    Set<std::string>(key, v);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    return s.values().count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    // A key not in the map is either absent from the file or already marked for deletion, so only
    // a real removal needs marking.
    if (s.values().erase(key))
        s.MarkDirty(key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    s.MarkAllDeleted();
}

bool PlayerPrefs::Save() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    return s.SaveLocked();
}

// Unlike a first use, this switches files even when a store is open; the old one is saved and
// closed first.
void PlayerPrefs::Open(const std::string& file) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.OpenLocked(file);
}

// Loads the store on another thread. A preference call made meanwhile waits on the mutex, or opens
// the store itself if it gets there first. The caller should keep the future, because destroying
// one from std::async waits for the thread to finish.
std::future<void> PlayerPrefs::OpenAside() {
    // The file's name is made here: the application's configuration is this thread's to read.
    auto open = [file = Store::DefaultFile()] {
        Store& s = S();
        std::lock_guard lock(s.mutex);
        s.EnsureOpen(file);
    };
    try {
        return std::async(std::launch::async, std::move(open));
    } catch (const std::system_error&) {
        // This future has no state: check valid() before waiting on it.
        return {};  // no thread to be had: the first use opens the store
    }
}

// The next use opens the default file again, even if Open had chosen another. Closing a store that
// is not open does nothing.
void PlayerPrefs::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
}

// Opens the store if needed, because the name is only known from then on.
std::string PlayerPrefs::path() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    return s.file();
}

}  // namespace engine
