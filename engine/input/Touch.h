// One finger on the screen, in design points (origin bottom-left), as the touch handlers see it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class Touch : public Ref {
 public:
  static Touch* create(int id, Vec2 location);

  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  // The dispatcher moves the finger.
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 protected:
  Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

 private:
  int id_;
  Vec2 location_, previous_, start_;
};

}  // namespace bz
