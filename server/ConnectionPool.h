// Query-only connections to the one database file, one per request in flight, so that reads
// run side by side on their own snapshots (WAL). Writes go through the server's one writer.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Database.h"

namespace brimzo_server {

class ConnectionPool {
 public:
  // A connection on loan; back to the pool when the lease ends.
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
    ~Lease() { pool_.giveBack(std::move(db_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database& db() { return *db_; }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Database> db_;
  };

  // Opens a first connection (so that a bad path fails here).
  bool open(const std::string& path, std::string& error);
  // Only once no lease is out.
  void close();
  // Throws DbError when no new connection can be opened.
  Lease acquire();

 private:
  void giveBack(std::unique_ptr<Database> db);

  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace brimzo_server
