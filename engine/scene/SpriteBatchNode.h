// A parent for many sprites of one texture. Drawing is the same as for any node; the backend merges
// consecutive quads of one texture anyway, so this mostly documents intent and keeps the texture.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace bz {

class Texture2D;

class SpriteBatchNode : public Node {
 public:
  static SpriteBatchNode* create(const std::string& filename);
  static SpriteBatchNode* createWithTexture(Texture2D* texture);
  ~SpriteBatchNode() override;
  Texture2D* getTexture() const { return texture_; }

 protected:
  explicit SpriteBatchNode(Texture2D* texture);

 private:
  Texture2D* texture_;
};

}  // namespace bz
