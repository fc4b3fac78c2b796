// Faults the end-to-end tests ask the development server to play on the next requests of one
// path: a slow answer, an error status, a redirect elsewhere, or a request held unanswered until
// the server stops (or is killed). Only the admin endpoint sets them; nothing else reads them.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace brimzo_server {

struct Fault {
  enum class Kind { Delay, Status, Redirect, Hold };
  Kind kind = Kind::Delay;
  int seconds = 0;   // Delay: how long before the request is handled as usual
  int status = 500;  // Status: the HTTP status answered instead
  int count = 1;     // how many requests of the path it hits
};

class FaultPlan {
 public:
  void add(const std::string& path, const Fault& fault);
  // The fault for this request of `path`, counted down; none when no fault waits there.
  std::optional<Fault> take(const std::string& path);
  // Requests held right now (a test waits for the one it means to interrupt).
  void holding(int delta);
  int held() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Fault> waiting_;
  int held_ = 0;
};

// {"path": "/score", "kind": "delay" | "status" | "redirect" | "hold", "seconds": N, "status": N,
// "count": N}: false with `error` when a member is missing, of the wrong type or out of range.
bool parseFault(const Json::Value& body, std::string& path, Fault& fault, std::string& error);

}  // namespace brimzo_server
