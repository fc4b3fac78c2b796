// Intrusive reference counting with an autorelease pool, the ownership model of every engine object.
//
// `create` functions return autoreleased objects: the pool holds one reference until it drains
// (after every frame), so an object nobody retained by then is freed. Parents, lists and RefPtr
// members retain what they keep.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bz {

class Ref;

// Shared between an object and its weak handles (WeakPtr): `object` turns null when it dies.
struct WeakBlock {
  Ref* object = nullptr;
  uint32_t handles = 0;
  // Drops one handle; frees the block once neither the object nor any handle needs it.
  static void releaseHandle(WeakBlock* block);
};

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() {
    assert(refCount_ > 0);
    ++refCount_;
  }
  // Drops one reference; frees the object when it was the last.
  void release();
  // Hands one reference to the current autorelease pool; returns this for chaining.
  Ref* autorelease();
  uint32_t getReferenceCount() const { return refCount_; }

  // Number of live Ref objects in the process (tests use it to prove nothing leaks).
  static long liveCount();

  // The block weak handles share; made on first use (see WeakPtr.h).
  WeakBlock* weakBlock() const;

 protected:
  Ref();

 private:
  uint32_t refCount_ = 1;
  mutable WeakBlock* weak_ = nullptr;
};

// The pool that autoreleased objects go into. The Director drains it after every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& current();
  void add(Ref* object) { objects_.push_back(object); }
  // Releases everything added so far. Objects added while draining wait for the next drain.
  void drain();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
  std::vector<Ref*> draining_;
};

// A retaining pointer for members: assignment retains the new object and releases the old one.
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose, members are assigned raw create() results
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(const RefPtr& o) {
    reset(o.p_);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      if (old) old->release();
    }
    return *this;
  }
  RefPtr& operator=(T* p) {
    reset(p);
    return *this;
  }
  void reset(T* p = nullptr) {
    if (p) p->retain();
    T* old = p_;
    p_ = p;
    if (old) old->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* p) const { return p_ == p; }
  bool operator!=(const T* p) const { return p_ != p; }

 private:
  T* p_ = nullptr;
};

// Makes an autoreleased T: the create() idiom for engine and game objects.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  object->autorelease();
  return object;
}

// Hands a freshly made object to the pool and returns it: `return autoreleased(new Thing(...));`
// inside a create function, where protected constructors are reachable.
template <typename T>
T* autoreleased(T* object) {
  object->autorelease();
  return object;
}

}  // namespace bz
