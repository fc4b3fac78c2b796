/*
 * Wraps SQLite connections, statements and transactions, turning failed statements into DbError. A
 * Stmt borrows a prepared statement from its Database's cache and resets it when destroyed, so
 * each SQL text is parsed once per connection. A Stmt must therefore not outlive its Database, and
 * two live ones with the same SQL would disturb each other. Transaction sends its own statements
 * the same way and rolls back unless commit succeeded.
 */
#include "server/Database.h"

namespace brimzo_server {

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

Stmt::Stmt(Database& db, const char* sql) : db_(db), stmt_(db.prepared(sql)) {}

Stmt::~Stmt() {
  // A query left after its first row, as the account loaders do, would otherwise stay active and
  // hold its read snapshot. Clearing the bindings keeps old values out of the next use.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Stmt& Stmt::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) throw DbError(sqlite3_errmsg(db_.db_));
  return *this;
}

Stmt& Stmt::bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may bind temporary strings.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    throw DbError(sqlite3_errmsg(db_.db_));
  }
  return *this;
}

Stmt& Stmt::bindBlob(int index, const void* data, int size) {
  if (sqlite3_bind_blob(stmt_, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK) {
    throw DbError(sqlite3_errmsg(db_.db_));
  }
  return *this;
}

Stmt& Stmt::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) throw DbError(sqlite3_errmsg(db_.db_));
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(sqlite3_errmsg(db_.db_));
}

void Stmt::run() {
  while (step()) {
  }
}

int64_t Stmt::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Stmt::text(int column) const {
  // The text is fetched before its size because the fetch may convert the value and change its
  // length. NULL becomes an empty string; isNull tells the two apart.
  const unsigned char* t = sqlite3_column_text(stmt_, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}

bool Stmt::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::~Database() { close(); }

bool Database::open(const std::string& path, std::string& error, bool queryOnly) {
  close();
  int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message, so the text is built
    // before close releases it.
    error = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    exec("PRAGMA journal_mode=WAL");
    // WAL with NORMAL sync: a power cut may lose the last commits but never corrupts the file.
    exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so it is made on every open.
    exec("PRAGMA foreign_keys=ON");
    if (queryOnly) exec("PRAGMA query_only=ON");
  } catch (const DbError& e) {
    error = std::string("cannot set up database: ") + e.what();
    close();
    return false;
  }
  return true;
}

void Database::close() {
  // Statements go first: sqlite3_close_v2 would keep the connection alive until the last one is
  // finalized.
  for (auto& entry : cache_) sqlite3_finalize(entry.second);
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Database::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "sqlite error";
    sqlite3_free(message);
    throw DbError(text);
  }
}

int64_t Database::changes() const { return sqlite3_changes64(db_); }

int64_t Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

sqlite3_stmt* Database::prepared(const char* sql) {
  auto it = cache_.find(std::string_view(sql));
  if (it != cache_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    throw DbError(std::string("prepare failed: ") + sqlite3_errmsg(db_));
  }
  // The key views SQLite's own copy of the text, which lives as long as the statement, so the
  // caller's sql need not outlast the call.
  cache_.emplace(std::string_view(sqlite3_sql(stmt)), stmt);
  return stmt;
}

// The transaction statements are cached like every other (sqlite3_exec would parse them anew
// for every request).
Transaction::Transaction(Database& db, Kind kind) : db_(db) {
  // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
  // halfway through. DEFERRED takes no lock until the first read.
  Stmt(db_, kind == kWrite ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").run();
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    Stmt(db_, "ROLLBACK").run();
  } catch (const DbError&) {
    // A failed statement may have rolled back already; nothing is left open either way.
  }
}

void Transaction::commit() {
  Stmt(db_, "COMMIT").run();
  // Reached only if COMMIT did not throw; otherwise the destructor still tries to roll back.
  open_ = false;
}

}  // namespace brimzo_server
