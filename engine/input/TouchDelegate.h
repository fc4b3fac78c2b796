// What a touch handler implements. A handler claims a touch by returning true from onTouchBegan and
// then receives its moves and its end (or cancellation); unclaimed touches send it nothing more.
#pragma once

namespace bz {

class Touch;

class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;
  virtual bool onTouchBegan(Touch* touch) = 0;
  virtual void onTouchMoved(Touch* touch) { (void)touch; }
  virtual void onTouchEnded(Touch* touch) { (void)touch; }
  // The touch was taken away (scene change, dispatcher reset); treat it as an end without effect.
  virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace bz
