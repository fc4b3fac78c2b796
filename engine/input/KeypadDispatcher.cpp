/*
 * Keeps the back-key handlers in registration order and calls them one after another. While a
 * dispatch runs, removal only marks an entry, so the indexes used by the loop stay valid. The
 * outermost dispatch erases the marked entries once it has finished.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

namespace bz {

// Marked entries do not count, so a handler removed during a dispatch can be added again at once.
bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [&](const Handler& h) { return h.delegate == delegate && !h.removed; });
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate, Ref* owner) {
  if (!delegate || hasDelegate(delegate)) return;
  handlers_.push_back({delegate, owner, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
  for (Handler& h : handlers_) {
    if (h.delegate == delegate) h.removed = true;
  }
  if (!dispatching_) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.removed; }),
                    handlers_.end());
  }
}

void KeypadDispatcher::removeAllDelegates() {
  for (Handler& h : handlers_) h.removed = true;
  if (!dispatching_) handlers_.clear();
}

int KeypadDispatcher::dispatchBackKey() {
  if (!enabled_) return 0;
  int called = 0;
  // A depth, not a flag: a handler may trigger a nested dispatch, which must not erase entries the
  // outer loop still indexes.
  ++dispatching_;
  // Handlers added during the loop sit past `n` and wait for the next key.
  for (size_t i = 0, n = handlers_.size(); i < n; ++i) {
    if (handlers_[i].removed) continue;
    // Copied out because a handler that adds another may make the vector reallocate.
    KeypadDelegate* delegate = handlers_[i].delegate;
    Ref* owner = handlers_[i].owner;
    if (owner) owner->retain();
    delegate->onKeyBackClicked();
    ++called;
    if (owner) owner->release();
  }
  if (--dispatching_ == 0) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.removed; }),
                    handlers_.end());
  }
  return called;
}

}  // namespace bz
