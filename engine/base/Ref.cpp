/*
 * Frees an object when its last reference goes, and a weak block when neither side needs it any
 * more. The pool stores raw pointers and owes one release per entry, so an object added twice is
 * released twice.
 */
#include "engine/base/Ref.h"

#include <algorithm>

namespace bz {
namespace {
long g_live = 0;
}

Ref::Ref() { ++g_live; }
Ref::~Ref() {
  --g_live;
  if (weak_) {
    // Handles still out read null from here on; the last of them then frees the block in
    // releaseHandle.
    weak_->object = nullptr;
    if (weak_->handles == 0) delete weak_;
  }
}

void WeakBlock::releaseHandle(WeakBlock* block) {
  if (--block->handles == 0 && !block->object) delete block;
}

WeakBlock* Ref::weakBlock() const {
  if (!weak_) {
    weak_ = new WeakBlock;
    weak_->object = const_cast<Ref*>(this);
  }
  return weak_;
}

void Ref::release() {
  assert(refCount_ > 0);
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::current().add(this);
  return this;
}

long Ref::liveCount() { return g_live; }

AutoreleasePool& AutoreleasePool::current() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  // Swap first: a destructor may autorelease new objects, which belong to the next drain.
  draining_.swap(objects_);
  for (Ref* object : draining_) object->release();
  draining_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace bz
