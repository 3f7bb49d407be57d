/*
 * Runs SQL text on one SQLite connection and gives results back as strings. Execute and Query both
 * take the mutex, let Prepare compile and bind, step the statement to its end and turn any other
 * outcome into an exception. The statement is declared after the lock and so is finalized while
 * the mutex is still held, also when an exception leaves the method.
 */
#include "devserver/Database.h"

#include <memory>
#include <stdexcept>

namespace devserver {

namespace {
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
}  // namespace

Database::Database(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is copied before
        // the close, since it belongs to that handle.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    // Waits up to two seconds for a lock held by another connection before reporting the database
    // as busy.
    sqlite3_busy_timeout(db_, 2000);
    // A log entry per request: a write-ahead log, synced at checkpoints rather than at every
    // commit (a crash may lose the last entries, never the file).
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
}

Database::~Database() {
    sqlite3_close(db_);
}

// The caller holds the mutex and must finalize the result. Only the first statement in the text is
// compiled.
sqlite3_stmt* Database::Prepare(const std::string& sql, const std::vector<std::string>& params) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1. SQLITE_TRANSIENT makes it copy the text, so params need
        // not outlive the call.
        sqlite3_bind_text(raw, static_cast<int>(i + 1), params[i].data(),
                          static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    }
    return raw;
}

int64_t Database::Execute(const std::string& sql, const std::vector<std::string>& params) {
    std::lock_guard lock(mutex_);
    Statement statement(Prepare(sql, params));
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
    }
    // Read under the same lock, so no other thread's insert can come between. After a statement
    // that inserts nothing it is still the id of the earlier insert, or 0 if there was none.
    return sqlite3_last_insert_rowid(db_);
}

std::vector<Database::Row> Database::Query(const std::string& sql,
                                           const std::vector<std::string>& params) {
    std::lock_guard lock(mutex_);
    Statement statement(Prepare(sql, params));
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row row;
        const int columns = sqlite3_column_count(statement.get());
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its size, because fetching may convert the value and the
            // size must be that of the converted text.
            const auto* text = sqlite3_column_text(statement.get(), c);
            const int size = sqlite3_column_bytes(statement.get(), c);
            row.emplace_back(text ? std::string(reinterpret_cast<const char*>(text), size) : "");
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
    }
    return rows;
}

}  // namespace devserver
