// The one SQLite file behind the server: a connection, cached prepared statements and the
// per-request transaction. Every statement is prepared once from a fixed SQL text; values only
// ever reach SQL through bind calls.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brimzo_server {

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Database;

// One run of a cached statement: bind, step, read columns; reset when it goes out of scope.
class Stmt {
 public:
  Stmt(Database& db, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int index, int64_t value);
  Stmt& bind(int index, const std::string& value);
  Stmt& bindBlob(int index, const void* data, int size);
  Stmt& bindNull(int index);
  // True while a row is there to read.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  int64_t integer(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* stmt_;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (creating when missing) the file in WAL mode with a busy timeout; a query-only
  // connection refuses every write.
  bool open(const std::string& path, std::string& error, bool queryOnly = false);
  void close();
  void exec(const char* sql);
  int64_t changes() const;
  int64_t lastInsertRowid() const;

  sqlite3* handle() { return db_; }

 private:
  friend class Stmt;
  sqlite3_stmt* prepared(const char* sql);

  // One thread at a time uses a connection (the pool hands it out), so SQLite's own locking of
  // the connection is off.
  sqlite3* db_ = nullptr;
  // Keyed by the statement's own copy of its SQL text, so a lookup allocates nothing.
  std::unordered_map<std::string_view, sqlite3_stmt*> cache_;
};

// A write transaction (BEGIN IMMEDIATE) or a read one (a snapshot, BEGIN DEFERRED with only
// reads inside) on construction; ROLLBACK unless commit() ran.
class Transaction {
 public:
  enum Kind { kWrite, kRead };
  explicit Transaction(Database& db, Kind kind = kWrite);
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace brimzo_server
