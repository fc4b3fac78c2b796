// Delivers the Android back key to every handler that enabled it, in the order they enabled it:
// a popup and the scene below both receive it, and each decides whether to act.
#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace bz {

class KeypadDelegate {
 public:
  virtual ~KeypadDelegate() = default;
  virtual void onKeyBackClicked() {}
};

class KeypadDispatcher {
 public:
  KeypadDispatcher() = default;
  KeypadDispatcher(const KeypadDispatcher&) = delete;
  KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

  // `owner` is kept alive while it is being called. Adding twice is ignored.
  void addDelegate(KeypadDelegate* delegate, Ref* owner);
  void removeDelegate(KeypadDelegate* delegate);
  void removeAllDelegates();
  bool hasDelegate(const KeypadDelegate* delegate) const;

  void setDispatchEvents(bool enabled) { enabled_ = enabled; }
  bool isDispatchingEvents() const { return enabled_; }

  // Calls every handler registered before the call (one added by a handler waits for the next key;
  // one removed by a handler is skipped). Returns how many were called.
  int dispatchBackKey();

 private:
  struct Handler {
    KeypadDelegate* delegate;
    Ref* owner;
    bool removed;
  };
  std::vector<Handler> handlers_;
  int dispatching_ = 0;
  bool enabled_ = true;
};

}  // namespace bz
