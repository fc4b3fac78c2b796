/*
 * Calls matching observers synchronously, in the order they were added. Removal marks entries
 * first and erases them only when no post is under way, because the loop in post works by index.
 */
#include "engine/base/Notifications.h"

#include <algorithm>

namespace bz {

NotificationCenter& NotificationCenter::shared() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, std::function<void()> fn) {
  if (fn) observers_.push_back({owner, name, std::move(fn), false});
}

void NotificationCenter::removeObserver(const void* owner) {
  for (Observer& o : observers_) {
    if (o.owner == owner) o.removed = true;
  }
  if (posting_ == 0) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }),
                     observers_.end());
  }
}

void NotificationCenter::post(const std::string& name) {
  ++posting_;
  // The count is taken up front, so an observer added by a callback misses this post.
  for (size_t i = 0, n = observers_.size(); i < n; ++i) {
    if (!observers_[i].removed && observers_[i].name == name) {
      std::function<void()> fn = observers_[i].fn;  // the list may grow while it runs
      fn();
    }
  }
  // Callbacks may post too; only the outermost post erases, or indexes would shift under the outer
  // loop.
  if (--posting_ == 0) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }),
                     observers_.end());
  }
}

}  // namespace bz
