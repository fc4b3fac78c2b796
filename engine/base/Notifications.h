// Engine notifications by name: what happened to the whole application (the drawing surface made
// anew and the game back in front) for whoever keeps something that must follow. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bz {

// Posted when a recreated drawing surface has had its device objects rebuilt.
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

class NotificationCenter {
 public:
  static NotificationCenter& shared();

  // `fn` runs on every post of `name` until removeObserver(owner).
  void addObserver(const void* owner, const std::string& name, std::function<void()> fn);
  void removeObserver(const void* owner);
  // Runs the observers of `name` in the order they were added; an observer may add or remove
  // observers (those added wait for the next post).
  void post(const std::string& name);
  void removeAllObservers() { observers_.clear(); }

 private:
  struct Observer {
    const void* owner;
    std::string name;
    std::function<void()> fn;
    bool removed;
  };
  std::vector<Observer> observers_;
  int posting_ = 0;
};

}  // namespace bz
