#pragma once
// The server's SQLite database: one connection shared by the request threads behind a mutex.
// Every parameter is bound, never spliced into the statement text.

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class Database {
  public:
    using Row = std::vector<std::string>;  // a NULL column reads as ""

    // Opens (creating) the file at path; ":memory:" keeps everything in memory.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with its text parameters bound in order; returns the rowid of the
    // last insert. Throws std::runtime_error with SQLite's message on failure.
    int64_t Execute(const std::string& sql, const std::vector<std::string>& params = {});
    // Runs one query and returns every row.
    std::vector<Row> Query(const std::string& sql, const std::vector<std::string>& params = {});

  private:
    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<std::string>& params);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace devserver
