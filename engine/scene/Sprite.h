// A picture on screen: a rectangle of a texture, tinted, faded, flipped and blended.
//
// The content size is the rectangle's size in points. Pictures that cannot be loaded come out as
// placeholders of the right size, so a sprite always exists and lays out as it would with artwork.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Quad.h"
#include "engine/scene/Node.h"

namespace bz {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  // No texture: draws nothing until given one.
  static Sprite* create();
  // The whole picture `filename`.
  static Sprite* create(const std::string& filename);
  // The rectangle `rect` (points) of `filename`.
  static Sprite* create(const std::string& filename, const Rect& rect);
  // nullptr texture gives an empty sprite.
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // From the SpriteFrameCache; when the name is not there, the picture file of that name.
  static Sprite* createWithSpriteFrameName(const std::string& name);
  ~Sprite() override;

  // Keeps the current rectangle unless `resetRect`, which takes the whole texture.
  void setTexture(Texture2D* texture, bool resetRect = true);
  Texture2D* getTexture() const { return texture_; }
  // The part of the texture shown, in points; also becomes the content size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }

  // Shows `frame` (its texture and rectangle).
  void setDisplayFrame(SpriteFrame* frame);
  bool isFrameDisplayed(const SpriteFrame* frame) const;
  // A new frame holding what is shown now.
  SpriteFrame* displayFrame() const;

  void setFlipX(bool flip) { flipX_ = flip; }
  void setFlipY(bool flip) { flipY_ = flip; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }

  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

 protected:
  Sprite();
  // The quad this sprite draws with `worldTransform`; subclasses adjust it (blending off, ...).
  Quad makeQuad(const AffineTransform& worldTransform) const;

 private:
  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;
  bool flipX_ = false;
  bool flipY_ = false;
  BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace bz
