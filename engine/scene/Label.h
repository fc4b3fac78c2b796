// A line or box of TrueType text: font name, size, optional dimensions box, alignment, colour.
//
// The content size is the dimensions box when one is set (a zero height takes the text's height),
// else the measured text (see TextHooks.h). The pixels come from the font rasteriser hook the first
// time the label is drawn after a change; without one the label draws nothing.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/TextHooks.h"
#include "engine/scene/Node.h"

namespace bz {

class Texture2D;

class Label : public Node {
 public:
  static Label* create(const std::string& text, const std::string& fontName, float fontSize);
  static Label* create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                       TextHAlignment hAlign, TextVAlignment vAlign = TextVAlignment::Top);
  ~Label() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return style_.fontName; }
  void setFontSize(float size);
  float getFontSize() const { return style_.fontSize; }
  void setDimensions(Size dimensions);
  Size getDimensions() const { return style_.dimensions; }
  void setHorizontalAlignment(TextHAlignment align);
  TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
  void setVerticalAlignment(TextVAlignment align);
  TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
  const TextStyle& getStyle() const { return style_; }

  // The rendered text, once drawn with a rasteriser installed; nullptr before.
  Texture2D* getTexture() const { return texture_; }

  void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

 protected:
  Label(const std::string& text, const TextStyle& style);

 private:
  void relayout();

  std::string text_;
  TextStyle style_;
  Texture2D* texture_ = nullptr;  // retained
  bool textureDirty_ = true;
};

}  // namespace bz
