// A weak handle to a Ref object: reads as null once the object is gone.
//
// Callbacks that can outlive what they call (an action on a button calling back into its scene, a
// network answer arriving after a scene change) hold one of these instead of a raw pointer.
#pragma once

#include "engine/base/Ref.h"

namespace bz {

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* object) : block_(object ? object->weakBlock() : nullptr) {  // NOLINT: implicit on purpose
    if (block_) ++block_->handles;
  }
  WeakPtr(const WeakPtr& o) : block_(o.block_) {
    if (block_) ++block_->handles;
  }
  WeakPtr& operator=(const WeakPtr& o) {
    WeakBlock* next = o.block_;
    if (next) ++next->handles;  // first, so that dropping our own handle cannot free a shared block
    drop();
    block_ = next;
    return *this;
  }
  ~WeakPtr() { drop(); }

  // The object, or nullptr once it has been freed.
  T* get() const { return block_ && block_->object ? static_cast<T*>(block_->object) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  void drop() {
    WeakBlock* block = block_;
    block_ = nullptr;
    if (block) WeakBlock::releaseHandle(block);
  }
  WeakBlock* block_ = nullptr;
};

}  // namespace bz
