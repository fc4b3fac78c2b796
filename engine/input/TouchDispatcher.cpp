/*
 * Follows one touch from began to ended or cancelled. touchBegan offers it to the sorted handlers
 * and records those that accept as claims; later events go through the claims alone. While
 * callbacks run, handlers_ is neither grown nor shrunk: additions wait in pendingAdds_ and
 * removals are marks, until the outermost endDispatch calls compact. Both normal ends and
 * cancellations go through finishTouch, which gives up the touch.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace bz {
namespace {

// Keeps the owner alive for the scope of one callback, also when the loop leaves by continue or
// break. A null owner is allowed and means nothing is retained.
struct OwnerGuard {
  explicit OwnerGuard(Ref* o) : owner(o) {
    if (owner) owner->retain();
  }
  ~OwnerGuard() {
    if (owner) owner->release();
  }
  Ref* owner;
};

}  // namespace

TouchDispatcher::~TouchDispatcher() {
  if (touch_) touch_->release();
}

// Looks at waiting additions too, so a second add during the same dispatch is ignored, while a
// handler just marked as removed can be added again.
bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
  for (const auto* list : {&handlers_, &pendingAdds_}) {
    for (const Handler& h : *list) {
      if (h.delegate == delegate && !h.removed) return true;
    }
  }
  return false;
}

void TouchDispatcher::insertSorted(const Handler& h) {
  // In front of every handler of the same priority: the newest goes first.
  auto pos = std::find_if(handlers_.begin(), handlers_.end(),
                          [&](const Handler& other) { return other.priority >= h.priority; });
  // With priorities -128, 0, 0, a new 0 lands at index 1, before both older zeros; a new 5 finds
  // no match and goes last.
  handlers_.insert(pos, h);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, Ref* owner, int priority, bool swallows) {
  if (!delegate || hasDelegate(delegate)) return;
  Handler h{delegate, owner, priority, swallows, false};
  if (dispatching_) {
    pendingAdds_.push_back(h);
  } else {
    insertSorted(h);
  }
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
  for (auto* list : {&handlers_, &pendingAdds_}) {
    for (Handler& h : *list) {
      if (h.delegate == delegate) h.removed = true;
    }
  }
  // Claims are cleared in place, not erased, because touchMoved or finishTouch may be walking
  // these lists by index.
  for (auto* list : {&claimed_, &ending_}) {
    for (Claim& c : *list) {
      if (c.delegate == delegate) c.delegate = nullptr;
    }
  }
  if (!dispatching_) compact();
}

void TouchDispatcher::removeAllDelegates() {
  for (auto* list : {&handlers_, &pendingAdds_}) {
    for (Handler& h : *list) h.removed = true;
  }
  for (auto* list : {&claimed_, &ending_}) {
    for (Claim& c : *list) c.delegate = nullptr;
  }
  if (!dispatching_) compact();
}

void TouchDispatcher::reset() {
  removeAllDelegates();
  claimed_.clear();
  if (touch_ && !dispatching_) {
    touch_->release();
    touch_ = nullptr;
  }
  cancelAfterDispatch_ = false;
  enabled_ = true;
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
  for (auto* list : {&handlers_, &pendingAdds_}) {
    for (Handler& h : *list) {
      if (h.delegate == delegate && !h.removed) {
        // A copy is needed: compact erases the marked entry, and push_back may reallocate the list
        // that h refers into.
        Handler moved = h;
        moved.priority = priority;
        h.removed = true;
        if (dispatching_) {
          pendingAdds_.push_back(moved);
        } else {
          compact();
          insertSorted(moved);
        }
        return;
      }
    }
  }
}

void TouchDispatcher::compact() {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.removed; }),
                  handlers_.end());
  if (!pendingAdds_.empty()) {
    std::vector<Handler> added;
    // Emptied by the swap before inserting, so each waiting handler is inserted once.
    added.swap(pendingAdds_);
    for (const Handler& h : added) {
      if (!h.removed) insertSorted(h);
    }
  }
}

void TouchDispatcher::endDispatch() {
  if (--dispatching_ > 0) return;
  compact();
  if (cancelAfterDispatch_) {
    // Cleared before finishTouch, which itself ends in endDispatch and would otherwise see the
    // flag still set.
    cancelAfterDispatch_ = false;
    if (touch_) finishTouch(true, touch_->getLocation());
  }
}

void TouchDispatcher::setDispatchEvents(bool enabled) {
  enabled_ = enabled;
  if (enabled || !touch_) return;
  if (dispatching_) {
    // A callback is using the touch right now, so the cancellation waits until the outermost
    // dispatch ends.
    cancelAfterDispatch_ = true;
  } else {
    finishTouch(true, touch_->getLocation());
  }
}

bool TouchDispatcher::touchBegan(int id, Vec2 location) {
  if (!enabled_ || touch_) return false;  // one finger at a time
  touch_ = Touch::create(id, location);
  // The touch comes autoreleased; this reference keeps it until finishTouch or the unclaimed
  // branch below releases it.
  touch_->retain();
  claimed_.clear();
  beginDispatch();
  for (size_t i = 0, n = handlers_.size(); i < n; ++i) {
    if (handlers_[i].removed) continue;
    TouchDelegate* delegate = handlers_[i].delegate;
    Ref* owner = handlers_[i].owner;
    bool swallows = handlers_[i].swallows;
    OwnerGuard guard(owner);
    bool claimed = delegate->onTouchBegan(touch_);
    // A handler that removed itself while answering does not keep the touch.
    if (!claimed || handlers_[i].removed) continue;
    claimed_.push_back({delegate, owner});
    if (swallows) break;
  }
  endDispatch();
  // endDispatch may already have cancelled the touch, hence the check of touch_. If no live claim
  // is left, the touch is dropped so that the next finger can be tracked.
  if (touch_ && std::none_of(claimed_.begin(), claimed_.end(), [](const Claim& c) { return c.delegate; })) {
    touch_->release();
    touch_ = nullptr;
    claimed_.clear();
    return false;
  }
  return touch_ != nullptr;
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
  if (!touch_ || touch_->getId() != id) return;
  touch_->moveTo(location);
  beginDispatch();
  for (size_t i = 0, n = claimed_.size(); i < n; ++i) {
    Claim c = claimed_[i];
    if (!c.delegate) continue;
    OwnerGuard guard(c.owner);
    c.delegate->onTouchMoved(touch_);
    // The callback may have ended the touch, which hands the claims over to finishTouch.
    if (!touch_) break;
  }
  endDispatch();
}

void TouchDispatcher::touchEnded(int id, Vec2 location) {
  if (!touch_ || touch_->getId() != id) return;
  finishTouch(false, location);
}

void TouchDispatcher::touchCancelled(int id) {
  if (!touch_ || touch_->getId() != id) return;
  // A cancellation carries no position, so the last known one is used.
  finishTouch(true, touch_->getLocation());
}

void TouchDispatcher::finishTouch(bool cancelled, Vec2 location) {
  // The touch is over before anyone hears of it, so a handler that starts a new one finds the
  // dispatcher free.
  Touch* touch = touch_;
  touch_ = nullptr;
  // Moving the claims to ending_ leaves claimed_ free for a new touch, while removeDelegate can
  // still reach and clear those not yet told.
  ending_.swap(claimed_);
  claimed_.clear();
  touch->moveTo(location);
  beginDispatch();
  for (size_t i = 0; i < ending_.size(); ++i) {
    Claim c = ending_[i];
    if (!c.delegate) continue;  // removed meanwhile
    OwnerGuard guard(c.owner);
    if (cancelled) {
      c.delegate->onTouchCancelled(touch);
    } else {
      c.delegate->onTouchEnded(touch);
    }
  }
  ending_.clear();
  endDispatch();
  // Gives up the reference taken in touchBegan, after the last callback has used the touch.
  touch->release();
}

}  // namespace bz
