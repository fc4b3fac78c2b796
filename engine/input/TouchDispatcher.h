// Delivers the one tracked finger to targeted handlers by priority, with swallowing.
//
// Lower priority values go first (menus use -128, layers 0); among equal priorities the handler
// added last goes first. A handler that claims a touch receives its moves and end; if it swallows,
// handlers after it never see that touch. Only one finger is followed: other fingers are ignored
// until it lifts. Adding or removing handlers from inside a handler is safe; a handler removed
// mid-touch gets nothing more, one added mid-touch starts with the next touch.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class Touch;
class TouchDelegate;

class TouchDispatcher {
 public:
  static constexpr int kMenuPriority = -128;

  TouchDispatcher() = default;
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // `owner` (usually the delegate itself, as a node) is kept alive while it is being called.
  // Adding a delegate twice is ignored.
  void addTargetedDelegate(TouchDelegate* delegate, Ref* owner, int priority, bool swallows);
  void removeDelegate(TouchDelegate* delegate);
  void removeAllDelegates();
  // Forgets every handler and the tracked finger without telling anyone (Director::reset).
  void reset();
  bool hasDelegate(const TouchDelegate* delegate) const;
  // Changes a handler's priority (it moves in front of the others at its new priority).
  void setPriority(TouchDelegate* delegate, int priority);

  // While disabled (e.g. during a scene transition) touches are dropped; disabling cancels the
  // tracked touch.
  void setDispatchEvents(bool enabled);
  bool isDispatchingEvents() const { return enabled_; }

  // Finger events in design points. Returns whether any handler claimed the touch (began).
  bool touchBegan(int id, Vec2 location);
  void touchMoved(int id, Vec2 location);
  void touchEnded(int id, Vec2 location);
  void touchCancelled(int id);
  bool isTracking() const { return touch_ != nullptr; }

 private:
  struct Handler {
    TouchDelegate* delegate;
    Ref* owner;
    int priority;
    bool swallows;
    bool removed;
  };
  struct Claim {
    TouchDelegate* delegate;  // nullptr once removed
    Ref* owner;
  };
  void insertSorted(const Handler& h);
  void compact();
  void beginDispatch() { ++dispatching_; }
  void endDispatch();
  void finishTouch(bool cancelled, Vec2 location);

  std::vector<Handler> handlers_;
  std::vector<Handler> pendingAdds_;  // added while dispatching
  std::vector<Claim> claimed_;        // handlers that claimed the tracked touch, in call order
  std::vector<Claim> ending_;         // the claims being told that the touch ended
  Touch* touch_ = nullptr;            // the tracked touch (retained)
  int dispatching_ = 0;
  bool enabled_ = true;
  bool cancelAfterDispatch_ = false;
};

}  // namespace bz
