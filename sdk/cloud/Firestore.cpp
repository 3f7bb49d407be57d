#include "sdk/cloud/Firestore.h"

#include <sqlite3.h>

#include <random>

#include "engine/core/JsonText.h"
#include "engine/platform/Debug.h"
#include "sdk/cloud/CloudOptions.h"
#include "sdk/cloud/MainThread.h"

namespace cloud {

namespace {

// One prepared statement with its text parameters bound; finalised when it goes.
class Statement {
  public:
    // A null database or a statement that does not compile leaves stmt_ null and the reason in
    // error_. Step then returns SQLITE_ERROR, so callers need to check only Step.
    Statement(sqlite3* db, const char* sql, std::initializer_list<std::string> params) {
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            error_ = db != nullptr ? sqlite3_errmsg(db) : "the document store cannot be opened";
            return;
        }
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, which is
        // needed because the parameter strings may be gone before Step runs.
        int i = 1;
        for (const std::string& p : params)
            sqlite3_bind_text(stmt_, i++, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error (error() says which).
    int Step() {
        if (stmt_ == nullptr)
            return SQLITE_ERROR;
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            error_ = sqlite3_errmsg(sqlite3_db_handle(stmt_));
        return rc;
    }
    std::string Text(int column) const {
        // SQLite's pointer is valid only until the next step or finalise, so the text is returned
        // as a copy. An SQL NULL becomes an empty string.
        const auto* text = sqlite3_column_text(stmt_, column);
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    const std::string& error() const { return error_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    std::string error_;
};

std::string NewId() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string id;
    // The remainder of 62 is an index from 0 to 61, which covers the 26 + 26 + 10 characters and
    // leaves out the terminating zero.
    for (int i = 0; i < 20; ++i)
        id.push_back(kChars[device() % 62]);
    return id;
}

// Invalid UTF-8 in a value is replaced, where the default dump would throw on the worker.
std::string Dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Write(sqlite3* db, const std::string& collection, const std::string& document,
           const nlohmann::json& data) {
    // The upsert changes the existing row in place, so its rowid stays. GetCollection sorts by
    // rowid and relies on that to keep the order of first writing; a delete and new insert would
    // move the document to the end.
    Statement s(db,
                "INSERT INTO documents (collection, id, data) VALUES (?, ?, ?) "
                "ON CONFLICT(collection, id) DO UPDATE SET data = excluded.data",
                {collection, document, Dump(data)});
    if (s.Step() != SQLITE_DONE)
        engine::Debug::LogError("[Firestore] write failed: " + s.error());
}

// The stored document: nullopt when absent; throws std::runtime_error on a store error.
std::optional<nlohmann::json> Read(sqlite3* db, const std::string& collection,
                                   const std::string& document) {
    Statement s(db, "SELECT data FROM documents WHERE collection = ? AND id = ?",
                {collection, document});
    // The key is unique, so one step is enough: a row means found, done means absent, and anything
    // else is an error.
    const int rc = s.Step();
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        throw std::runtime_error(s.error());
    nlohmann::json j = engine::ParseJson(s.Text(0));
    // Stored text that is not an object counts as an existing but empty document, so callers can
    // update the result without checking its type.
    return j.is_object() ? j : nlohmann::json::object();
}

// Null, arrays and plain values become an empty object, which keeps the stored rows objects.
nlohmann::json AsObject(nlohmann::json data) {
    return data.is_object() ? std::move(data) : nlohmann::json::object();
}

// Hands a read's result to its continuation: on the main thread, or here on the worker.
template <class Snapshot>
void Deliver(const std::function<void(const Snapshot&)>& continuation, Snapshot snapshot,
             bool onMainThread) {
    if (!continuation)
        return;
    if (onMainThread)
        main_thread::Post(
            [continuation, snapshot = std::move(snapshot)] { continuation(snapshot); });
    else
        continuation(snapshot);
}

}  // namespace

Firestore& Firestore::DefaultInstance() {
    static Firestore store;
    return store;
}

Firestore::Firestore() = default;

Firestore::~Firestore() {
    worker_.Flush();  // the operations asked for still run, on the open database
    sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3* Firestore::Open(const std::string& path) {
    // The open database is reused while the path stays the same. After a failed open db_ is null,
    // so the next operation tries again even with an unchanged path.
    if (db_ != nullptr && path == openPath_)
        return db_;
    sqlite3_close(db_);
    db_ = nullptr;
    openPath_ = path;
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite usually gives back a handle even when opening fails. The message is read from it,
        // and it must still be closed.
        engine::Debug::LogError("[Firestore] cannot open " + path + ": " + sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return nullptr;
    }
    char* error = nullptr;
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT "
                     "NULL, data TEXT NOT NULL, PRIMARY KEY (collection, id))",
                     nullptr, nullptr, &error) != SQLITE_OK) {
        engine::Debug::LogError(std::string("[Firestore] ") + (error ? error : "cannot prepare"));
        sqlite3_free(error);
    }
    return db_;
}

void Firestore::Run(std::function<void(sqlite3*)> job) {
    // The path is worked out on the calling thread, when the operation is asked, so a later move
    // of the data folder does not redirect jobs already queued.
    worker_.Post([this, path = (DataFolder() / "firestore.sqlite").string(), job = std::move(job)] {
        job(Open(path));
    });
}

void Firestore::Flush() {
    worker_.Flush();
}

void Firestore::AddDocument(const std::string& collection, nlohmann::json data) {
    Run([collection, data = AsObject(std::move(data))](sqlite3* db) {
        Write(db, collection, NewId(), data);
    });
}

void Firestore::SetDocument(const std::string& collection, const std::string& document,
                            nlohmann::json data, bool merge) {
    Run([collection, document, data = AsObject(std::move(data)), merge](sqlite3* db) {
        nlohmann::json stored = data;
        // Merging {"b":3} into {"a":1,"b":2} stores {"a":1,"b":3}. Only top-level fields are
        // merged, so a nested object is replaced whole. If the document is absent, the given data
        // is stored alone.
        if (merge) {
            try {
                if (auto old = Read(db, collection, document)) {
                    stored = *old;
                    stored.update(data);
                }
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("[Firestore] read failed: ") + e.what());
                // Writing after a failed read would replace the document with just the given
                // fields and lose the others.
                return;
            }
        }
        Write(db, collection, document, stored);
    });
}

void Firestore::SetDocument(const std::string& collection, const std::string& document,
                            nlohmann::json data, const SetOptions& options) {
    if (!options.merge() || !options.fields()) {
        SetDocument(collection, document, std::move(data), options.merge());
        return;
    }
    nlohmann::json picked = nlohmann::json::object();
    if (data.is_object()) {
        for (const std::string& field : *options.fields()) {
            if (auto it = data.find(field); it != data.end()) {
                picked[field] = *it;
            }
        }
    }
    SetDocument(collection, document, std::move(picked), true);
}

void Firestore::UpdateDocument(const std::string& collection, const std::string& document,
                               nlohmann::json fields) {
    Run([collection, document, fields = AsObject(std::move(fields))](sqlite3* db) {
        try {
            // Unlike a merging SetDocument, an absent document is not created here.
            auto old = Read(db, collection, document);
            if (!old) {
                engine::Debug::LogWarning("[Firestore] update of a missing document " + collection +
                                          "/" + document);
                return;
            }
            old->update(fields);
            Write(db, collection, document, *old);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[Firestore] update failed: ") + e.what());
        }
    });
}

void Firestore::GetDocument(const std::string& collection, const std::string& document,
                            std::function<void(const DocumentSnapshot&)> continuation,
                            bool onMainThread) {
    // Bound on the caller's thread before the job is posted, because the job itself runs on the
    // worker.
    if (onMainThread)
        main_thread::Bind();
    Run([collection, document, continuation = std::move(continuation), onMainThread](sqlite3* db) {
        DocumentSnapshot snapshot;
        snapshot.Id = document;
        try {
            // An absent document is no fault: the snapshot has Exists false, IsFaulted false and
            // the Id that was asked for.
            if (auto data = Read(db, collection, document)) {
                snapshot.Exists = true;
                snapshot.Data = std::move(*data);
            }
        } catch (const std::exception& e) {
            snapshot.IsFaulted = true;
            snapshot.error = e.what();
        }
        Deliver(continuation, std::move(snapshot), onMainThread);
    });
}

void Firestore::GetCollection(const std::string& collection,
                              std::function<void(const QuerySnapshot&)> continuation,
                              bool onMainThread) {
    if (onMainThread)
        main_thread::Bind();
    Run([collection, continuation = std::move(continuation), onMainThread](sqlite3* db) {
        QuerySnapshot snapshot;
        Statement s(db, "SELECT id, data FROM documents WHERE collection = ? ORDER BY rowid",
                    {collection});
        int rc = SQLITE_ROW;
        while ((rc = s.Step()) == SQLITE_ROW) {
            DocumentSnapshot d;
            d.Exists = true;
            d.Id = s.Text(0);
            d.Data = engine::ParseJson(s.Text(1));
            if (!d.Data.is_object())
                d.Data = nlohmann::json::object();
            snapshot.Documents.push_back(std::move(d));
        }
        if (rc != SQLITE_DONE) {
            // Rows read before the error are dropped, so a faulted snapshot does not carry part of
            // a collection. A collection without documents gives an empty list and no fault.
            snapshot = QuerySnapshot{};
            snapshot.IsFaulted = true;
            snapshot.error = s.error();
        }
        Deliver(continuation, std::move(snapshot), onMainThread);
    });
}

}  // namespace cloud
