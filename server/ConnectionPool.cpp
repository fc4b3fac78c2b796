/*
 * Keeps idle connections in a mutex-guarded stack: acquire takes the one returned last or opens
 * another, and a Lease hands its connection back through giveBack. open must run first, since it
 * stores the path later connections use.
 */
#include "server/ConnectionPool.h"

namespace brimzo_server {

bool ConnectionPool::open(const std::string& path, std::string& error) {
  close();
  auto db = std::make_unique<Database>();
  if (!db->open(path, error, true)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  path_ = path;
  idle_.push_back(std::move(db));
  return true;
}

void ConnectionPool::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.clear();
}

ConnectionPool::Lease ConnectionPool::acquire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<Database> db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  // Opened outside the lock, so a slow open does not hold up other threads.
  auto db = std::make_unique<Database>();
  std::string error;
  if (!db->open(path_, error, true)) throw DbError(error);
  return Lease(*this, std::move(db));
}

void ConnectionPool::giveBack(std::unique_ptr<Database> db) {
  if (!db) return;
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(db));
}

}  // namespace brimzo_server
