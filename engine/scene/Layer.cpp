/*
 * Keeps a node registered with the touch and keypad dispatchers between onEnter() and onExit().
 * The enabled flags hold what the caller asked for, the registered flags what the dispatchers have
 * been told. Setters on a running layer bring the two in line at once; otherwise onEnter() does
 * it.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace bz {

Layer::Layer() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  // Read once, at construction; nothing here follows a later change of window size.
  setContentSize(Director::getInstance()->getWinSize());
}

Layer::~Layer() {
  // A layer is unregistered on exit; this only matters if it is freed without exiting.
  unregisterTouch();
  if (keypadRegistered_) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

Layer* Layer::create() { return autoreleased(new Layer()); }

void Layer::registerTouch() {
  if (touchRegistered_) return;
  Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, touchPriority_, swallowsTouches_);
  touchRegistered_ = true;
}

void Layer::unregisterTouch() {
  if (!touchRegistered_) return;
  Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
  touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  // Before the layer runs only the wish is stored, and onEnter() acts on it.
  if (!isRunning()) return;
  if (enabled) {
    registerTouch();
  } else {
    unregisterTouch();
  }
}

void Layer::setTouchPriority(int priority) {
  touchPriority_ = priority;
  if (touchRegistered_) Director::getInstance()->getTouchDispatcher()->setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
  swallowsTouches_ = swallows;
  if (touchRegistered_) {
    // The swallow flag is passed only when registering, so a change needs a removal and a new
    // registration. That also makes this layer the latest registered among equal priorities.
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setKeypadEnabled(bool enabled) {
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
  if (enabled && !keypadRegistered_) {
    keypad->addDelegate(this, this);
    keypadRegistered_ = true;
  } else if (!enabled && keypadRegistered_) {
    keypad->removeDelegate(this);
    keypadRegistered_ = false;
  }
}

// Claims nothing by default; a subclass overrides this to receive the rest of a touch.
bool Layer::onTouchBegan(Touch*) { return false; }

void Layer::onEnter() {
  // Registered before the children, so that among equal priorities the children (drawn on top,
  // registered later) are asked first.
  if (touchEnabled_) registerTouch();
  if (keypadEnabled_ && !keypadRegistered_) {
    Director::getInstance()->getKeypadDispatcher()->addDelegate(this, this);
    keypadRegistered_ = true;
  }
  Node::onEnter();
}

void Layer::onExit() {
  // The enabled flags stay as they are, so a layer that enters again is registered again.
  unregisterTouch();
  if (keypadRegistered_) {
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    keypadRegistered_ = false;
  }
  Node::onExit();
}

}  // namespace bz
