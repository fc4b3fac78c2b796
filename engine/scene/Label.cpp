/*
 * Measures text as soon as a setter changes something that can affect its size, but makes the
 * pixels only when the label is drawn. Those setters go through relayout(), which refreshes the
 * content size and marks the texture stale. draw() rebuilds a stale texture first, then submits it
 * as one quad over the content box.
 */
#include "engine/scene/Label.h"

#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace bz {

Label::Label(const std::string& text, const TextStyle& style) : text_(text), style_(style) {
  setAnchorPoint({0.5f, 0.5f});
  relayout();
}

Label::~Label() {
  if (texture_) texture_->release();
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign) {
  TextStyle style;
  style.fontName = fontName;
  // A size of zero or less becomes 1 here, while setFontSize() ignores it and keeps the old size.
  style.fontSize = fontSize > 0 ? fontSize : 1;
  style.dimensions = Size(dimensions.width > 0 ? dimensions.width : 0, dimensions.height > 0 ? dimensions.height : 0);
  style.hAlign = hAlign;
  style.vAlign = vAlign;
  return autoreleased(new Label(text, style));
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void Label::setFontName(const std::string& fontName) {
  if (fontName == style_.fontName) return;
  style_.fontName = fontName;
  relayout();
}

void Label::setFontSize(float size) {
  if (size <= 0 || size == style_.fontSize) return;
  style_.fontSize = size;
  relayout();
}

void Label::setDimensions(Size dimensions) {
  style_.dimensions = Size(dimensions.width > 0 ? dimensions.width : 0, dimensions.height > 0 ? dimensions.height : 0);
  relayout();
}

void Label::setHorizontalAlignment(TextHAlignment align) {
  // The content size is left alone; only the pixels are made again, at the next draw.
  style_.hAlign = align;
  textureDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment align) {
  style_.vAlign = align;
  textureDirty_ = true;
}

void Label::relayout() {
  Size measured = measureText(text_, style_);
  Size box = style_.dimensions;
  // Each axis is chosen separately: a 200x0 box around text measured at 150x40 gives 200x40.
  setContentSize({box.width > 0 ? box.width : measured.width, box.height > 0 ? box.height : measured.height});
  textureDirty_ = true;
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
  if (textureDirty_) {
    // Cleared before the attempt, so a failed rasterisation is not repeated every frame; the next
    // change to the label tries again.
    textureDirty_ = false;
    Image image;
    float scale = Director::getInstance()->getContentScaleFactor();
    if (!text_.empty() && rasterizeText(text_, style_, getContentSize(), scale, image) && !image.empty()) {
      Texture2D* fresh = Texture2D::createWithImage(image, true);
      // The label's own reference, given back at the next rebuild or in the destructor.
      if (fresh) fresh->retain();
      if (texture_) texture_->release();
      texture_ = fresh;
    } else if (texture_) {
      // Empty text or a failed rasterisation drops the old texture, so outdated text does not stay
      // on screen.
      texture_->release();
      texture_ = nullptr;
    }
  }
  if (!texture_) return;
  Size s = getContentSize();
  Quad q;
  q.texture = texture_;
  // The source is in texture pixels and the corners in node units, so the content scale changes
  // sharpness, not the drawn size.
  q.sourceRect =
      Rect(0, 0, static_cast<float>(texture_->getPixelsWide()), static_cast<float>(texture_->getPixelsHigh()));
  q.corners[0] = world.apply({0, 0});
  q.corners[1] = world.apply({s.width, 0});
  q.corners[2] = world.apply({s.width, s.height});
  q.corners[3] = world.apply({0, s.height});
  q.color = getDisplayedColor();
  q.opacity = getDisplayedOpacity();
  q.owner = this;
  q.tag = getTag();
  renderer.drawQuad(q);
}

}  // namespace bz
