#pragma once
// The cloud document store, kept on the device in SQLite (<data>/cloud/firestore.sqlite, the
// data folder as it is when an operation is asked).
// Every operation runs on the store's own worker thread, in the order asked. Writes are
// started and not reported; a read's continuation runs on the main thread, or, for the
// ...Async reads, on the worker thread itself (callers must not touch scene objects there).
// Collection and document names are bound as values, never part of the statement text.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/SerialWorker.h"

struct sqlite3;

namespace cloud {

struct DocumentSnapshot {
    bool IsFaulted = false;
    std::string error;
    bool Exists = false;
    std::string Id;
    nlohmann::json Data;  // an object when it exists
};

struct QuerySnapshot {
    bool IsFaulted = false;
    std::string error;
    std::vector<DocumentSnapshot> Documents;  // in the order they were first written
};

// How a set writes a document: it replaces the document (the default), merges every given
// field into it, or merges only the named top-level fields of the given data.
class SetOptions {
  public:
    SetOptions() = default;
    static SetOptions MergeAll() { return SetOptions(true, {}); }
    static SetOptions MergeFields(std::vector<std::string> fields) {
        return SetOptions(true, std::move(fields));
    }

    bool merge() const { return merge_; }
    // The fields to merge; none: every field of the data.
    const std::optional<std::vector<std::string>>& fields() const { return fields_; }

  private:
    SetOptions(bool merge, std::optional<std::vector<std::string>> fields)
        : merge_(merge), fields_(std::move(fields)) {}
    bool merge_ = false;
    std::optional<std::vector<std::string>> fields_;
};

class Firestore {
  public:
    static Firestore& DefaultInstance();

    Firestore();
    ~Firestore();
    Firestore(const Firestore&) = delete;
    Firestore& operator=(const Firestore&) = delete;

    // A new document with a generated id.
    void AddDocument(const std::string& collection, nlohmann::json data);
    // Replaces the document (merge: only the given fields).
    void SetDocument(const std::string& collection, const std::string& document,
                     nlohmann::json data, bool merge);
    // The same with the set options: MergeFields writes only the named fields of `data`
    // (a named field that `data` lacks is left as stored).
    void SetDocument(const std::string& collection, const std::string& document,
                     nlohmann::json data, const SetOptions& options);
    // Changes fields of an existing document (nothing when it does not exist).
    void UpdateDocument(const std::string& collection, const std::string& document,
                        nlohmann::json fields);

    void GetDocument(const std::string& collection, const std::string& document,
                     std::function<void(const DocumentSnapshot&)> continuation, bool onMainThread);
    void GetCollection(const std::string& collection,
                       std::function<void(const QuerySnapshot&)> continuation, bool onMainThread);

    // Waits until every operation asked so far has run (tests).
    void Flush();

  private:
    void Run(std::function<void(sqlite3*)> job);
    // The database at `path` (the worker's; reopened when the data folder moved).
    sqlite3* Open(const std::string& path);

    std::string openPath_;   // the worker's only
    sqlite3* db_ = nullptr;  // the worker's only
    engine::SerialWorker worker_;
};

}  // namespace cloud
