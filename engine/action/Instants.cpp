/*
 * Performs one change to the target node, or one callback, whenever update is called, whatever
 * progress is passed. Without a target nothing happens, except in CallFunc, which needs only its
 * function. Clones are built from the stored values, so a cloned callback holds a copy of the
 * function.
 */
#include "engine/action/Instants.h"

#include "engine/scene/Node.h"

namespace bz {

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }
Place* Place::clone() const { return create(position_); }
void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
RemoveSelf* RemoveSelf::clone() const { return create(); }
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParentAndCleanup(true);
}

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }
CallFunc* CallFunc::clone() const { return create(fn_); }
void CallFunc::update(float) {
  // Calling an empty std::function throws, so an action created without a function simply does
  // nothing.
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return autoreleased(new CallFuncN(std::move(fn))); }
CallFuncN* CallFuncN::clone() const { return create(fn_); }
void CallFuncN::update(float) {
  if (fn_ && target_) fn_(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
  return autoreleased(new CallFuncND(std::move(fn), data));
}
// The clone gets the same data pointer, so the data must outlive every clone that may still run.
CallFuncND* CallFuncND::clone() const { return create(fn_, data_); }
void CallFuncND::update(float) {
  if (fn_ && target_) fn_(target_, data_);
}

}  // namespace bz
