/*
 * Keeps a vector of raw pointers in step with reference counts: an add or insert retains once and
 * a removal releases once, so an object listed twice holds two references. Lookups by object go
 * through indexOfObject, which compares addresses. Removals take the pointer out of the vector
 * before they release it.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <cstdint>

namespace bz {

Array* Array::create() {
  auto* array = new Array();
  array->autorelease();
  return array;
}

Array::~Array() { removeAllObjects(); }

void Array::addObject(Ref* object) {
  if (!object) return;
  object->retain();
  items_.push_back(object);
}

void Array::insertObject(Ref* object, size_t index) {
  if (!object) return;
  object->retain();
  // An index past the end is clamped, so index 9 in a list of 3 appends.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
}

void Array::removeObject(Ref* object) {
  size_t i = indexOfObject(object);
  if (i != SIZE_MAX) removeObjectAtIndex(i);
}

void Array::removeObjectAtIndex(size_t index) {
  if (index >= items_.size()) return;
  Ref* object = items_[index];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  // Comes last because it may destroy the object, whose destructor may reach this array.
  object->release();
}

void Array::removeLastObject() {
  if (!items_.empty()) removeObjectAtIndex(items_.size() - 1);
}

void Array::removeAllObjects() {
  // Release after clearing: a released object's destructor may look at this array.
  std::vector<Ref*> old;
  old.swap(items_);
  for (Ref* object : old) object->release();
}

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) != SIZE_MAX; }

size_t Array::indexOfObject(const Ref* object) const {
  auto it = std::find(items_.begin(), items_.end(), object);
  return it == items_.end() ? SIZE_MAX : static_cast<size_t>(it - items_.begin());
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
  if (a < items_.size() && b < items_.size()) std::swap(items_[a], items_[b]);
}

}  // namespace bz
