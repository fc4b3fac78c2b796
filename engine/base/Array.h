// A reference-counted list of reference-counted objects (the game's "engine arrays").
//
// The array retains what it holds and releases it on removal. It is itself a Ref, so global
// lists are kept alive with retain() or a RefPtr.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace bz {

class Array : public Ref {
 public:
  static Array* create();
  ~Array() override;

  size_t count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // nullptr for an index out of range, so callers reading outside input cannot crash.
  Ref* objectAtIndex(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  Ref* lastObject() const { return items_.empty() ? nullptr : items_.back(); }
  template <typename T>
  T* at(size_t index) const {
    return static_cast<T*>(objectAtIndex(index));
  }

  void addObject(Ref* object);
  void insertObject(Ref* object, size_t index);
  void removeObject(Ref* object);  // first occurrence
  void removeObjectAtIndex(size_t index);
  void removeLastObject();
  void removeAllObjects();
  bool containsObject(const Ref* object) const;
  // SIZE_MAX when absent.
  size_t indexOfObject(const Ref* object) const;
  void exchangeObjectAtIndex(size_t a, size_t b);

  std::vector<Ref*>::const_iterator begin() const { return items_.begin(); }
  std::vector<Ref*>::const_iterator end() const { return items_.end(); }

 protected:
  Array() = default;

 private:
  std::vector<Ref*> items_;
};

}  // namespace bz
