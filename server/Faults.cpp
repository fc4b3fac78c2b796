/*
 * Keeps at most one pending fault per request path, along with a count of held requests, and
 * checks the JSON that describes a fault. A parsed fault goes in through add(), and requests of
 * its path draw on it through take() until its count runs out. One mutex guards both the map and
 * the held count, as request threads share them.
 */
#include "server/Faults.h"

namespace brimzo_server {

void FaultPlan::add(const std::string& path, const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second fault for the same path replaces the first, remaining count included.
  waiting_[path] = fault;
}

std::optional<Fault> FaultPlan::take(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = waiting_.find(path);
  if (it == waiting_.end()) return std::nullopt;
  // Copied before the countdown, because erase() destroys the entry. With count 2 the first
  // request leaves 1 and the second removes it.
  Fault f = it->second;
  if (--it->second.count <= 0) waiting_.erase(it);
  return f;
}

void FaultPlan::holding(int delta) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ += delta;
}

int FaultPlan::held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

bool parseFault(const Json::Value& body, std::string& path, Fault& fault, std::string& error) {
  auto intMember = [&](const char* name, int lo, int hi, int fallback, int& out) {
    const Json::Value* v = body.isObject() ? body.find(name, name + std::char_traits<char>::length(name)) : nullptr;
    if (!v) {
      out = fallback;
      return true;
    }
    if (!v->isInt() || v->asInt() < lo || v->asInt() > hi) {
      error =
          std::string("\"") + name + "\" wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
      return false;
    }
    out = v->asInt();
    return true;
  };
  if (!body.isObject() || !body["path"].isString() || !body["kind"].isString()) {
    error = "a fault wants \"path\" and \"kind\" texts";
    return false;
  }
  path = body["path"].asString();
  if (path.empty() || path[0] != '/' || path.size() > 64) {
    error = "\"path\" wants a request path such as /score";
    return false;
  }
  const std::string kind = body["kind"].asString();
  if (kind == "delay") {
    fault.kind = Fault::Kind::Delay;
  } else if (kind == "status") {
    fault.kind = Fault::Kind::Status;
  } else if (kind == "redirect") {
    fault.kind = Fault::Kind::Redirect;
  } else if (kind == "hold") {
    fault.kind = Fault::Kind::Hold;
  } else {
    error = "\"kind\" wants delay, status, redirect or hold";
    return false;
  }
  // The first bad member ends the chain, so its error text stands. By then path and kind are
  // already written, so the outputs count only when this returns true.
  return intMember("seconds", 0, 60, 0, fault.seconds) && intMember("status", 100, 599, 500, fault.status) &&
         intMember("count", 1, 1000, 1, fault.count);
}

}  // namespace brimzo_server
