// The one SQLite file behind the server: a connection, cached prepared statements and the
// per-request transaction. Every statement is prepared once from a fixed SQL text; values only
// ever reach SQL through bind calls.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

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

  // Opens (creating when missing) the file in WAL mode with a busy timeout.
  bool open(const std::string& path, std::string& error);
  void close();
  void exec(const char* sql);
  int64_t changes() const;
  int64_t lastInsertRowid() const;

  // Requests run one at a time on this connection; the transaction keeps each one whole.
  std::mutex& mutex() { return mutex_; }
  sqlite3* handle() { return db_; }

 private:
  friend class Stmt;
  sqlite3_stmt* prepared(const char* sql);

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> cache_;
  std::mutex mutex_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() ran.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace brimzo_server
