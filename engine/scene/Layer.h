// A full-screen node that can take touches and the back key.
//
// Touch: with setTouchEnabled(true) the layer receives the tracked finger while it is running,
// through the onTouch* handlers (claim a touch by returning true from onTouchBegan). Priority 0 and
// swallowing by default. Back key: with setKeypadEnabled(true), onKeyBackClicked is called on every
// press while the layer is running.
#pragma once

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace bz {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
 public:
  static Layer* create();
  ~Layer() override;

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Lower goes first; takes effect at once when registered.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  // Whether a touch this layer claims is hidden from handlers after it.
  void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return swallowsTouches_; }

  void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }

  bool onTouchBegan(Touch* touch) override;
  void onKeyBackClicked() override {}

  void onEnter() override;
  void onExit() override;

 protected:
  Layer();
  void registerTouch();
  void unregisterTouch();

 private:
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
  bool swallowsTouches_ = true;
  int touchPriority_ = 0;
  bool touchRegistered_ = false;
  bool keypadRegistered_ = false;
};

}  // namespace bz
