// The root of what is on screen: a node the size of the design, run by the Director.
#pragma once

#include "engine/scene/Node.h"

namespace bz {

class Scene : public Node {
 public:
  static Scene* create();

 protected:
  Scene();
};

}  // namespace bz
