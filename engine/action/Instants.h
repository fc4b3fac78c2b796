// Actions that happen at once: show, hide, place, remove the node, and callbacks.
//
// Callbacks bound to an owner object and a member function hold the owner weakly: when the owner is
// gone by the time the action runs, nothing is called.
#pragma once

#include <functional>
#include <utility>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/WeakPtr.h"

namespace bz {

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  void update(float t) override;

 protected:
  Show() = default;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  void update(float t) override;

 protected:
  Hide() = default;
};

class Place : public ActionInstant {
 public:
  static Place* create(Vec2 position);
  Place* clone() const override;
  void update(float t) override;

 protected:
  explicit Place(Vec2 position) : position_(position) {}
  Vec2 position_;
};

// Removes the node from its parent (with cleanup), the usual end of a short-lived effect.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  RemoveSelf* clone() const override;
  void update(float t) override;

 protected:
  RemoveSelf() = default;
};

// Calls a function.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  // Calls `owner->method()` if the owner still exists.
  template <typename T>
  static CallFunc* create(T* owner, void (T::*method)()) {
    WeakPtr<T> weak(owner);
    return create([weak, method]() {
      if (T* o = weak.get()) (o->*method)();
    });
  }
  CallFunc* clone() const override;
  void update(float t) override;

 protected:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  std::function<void()> fn_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  template <typename T>
  static CallFuncN* create(T* owner, void (T::*method)(Node*)) {
    WeakPtr<T> weak(owner);
    return create([weak, method](Node* node) {
      if (T* o = weak.get()) (o->*method)(node);
    });
  }
  CallFuncN* clone() const override;
  void update(float t) override;

 protected:
  explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
  std::function<void(Node*)> fn_;
};

// Calls a function with the node and a data pointer given at creation (not owned).
class CallFuncND : public ActionInstant {
 public:
  static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
  template <typename T>
  static CallFuncND* create(T* owner, void (T::*method)(Node*, void*), void* data) {
    WeakPtr<T> weak(owner);
    return create(
        [weak, method](Node* node, void* d) {
          if (T* o = weak.get()) (o->*method)(node, d);
        },
        data);
  }
  CallFuncND* clone() const override;
  void update(float t) override;

 protected:
  CallFuncND(std::function<void(Node*, void*)> fn, void* data) : fn_(std::move(fn)), data_(data) {}
  std::function<void(Node*, void*)> fn_;
  void* data_;
};

}  // namespace bz
