#include "src/ui/sprites/NumberSprite.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/scene/Sprite.h"

namespace {
struct DigitStrip {
  const char* file;
  int width, height;
};
constexpr DigitStrip kStrips[] = {
    {"num_score.png", 29, 35},
    {"num_combo.png", 23, 28},
    {"num.png", 29, 35},
    {"numset_01.png", 13, 13},
};

std::string magnitudeDigits(int value) {
  const int64_t v = value;
  return std::to_string(v < 0 ? -v : v);
}
}  // namespace

NumberSprite* NumberSprite::create(int value, int style, int align, bz::Color3B tint, bool withSeparators) {
  auto* sprite = new NumberSprite();
  sprite->autorelease();
  const DigitStrip& strip = (style >= 0 && style < 4) ? kStrips[style] : kStrips[kPlain];
  sprite->digitFile = strip.file;
  sprite->digitWidth = strip.width;
  sprite->digitHeight = strip.height;
  sprite->align = align;
  sprite->withSeparators = withSeparators;
  sprite->tint = tint;
  sprite->setNumber(value);
  return sprite;
}

int NumberSprite::totalWidth(int digitCount, int digitWidth) {
  // Room for a separator per full group of three, none in front of the first digit.
  int gaps = digitCount / 3;
  if (digitCount % 3 == 0) --gaps;
  return digitCount * (digitWidth - 2) + (digitWidth / 3) * gaps;
}

void NumberSprite::setNumber(int value) {
  shownValue = value;
  const std::string digits = magnitudeDigits(value);
  const int n = static_cast<int>(digits.size());
  const int w = digitWidth;
  const int pitch = w - 2;
  const int total = totalWidth(n, w);
  int shift = 0;
  if (align == kCentre) shift = -(total / 2);
  if (align == kRight) shift = -total;

  // Reuse the digit sprites already made: a count-up redraws every frame.
  size_t used = 0;
  auto place = [&](int cellX, int x) {
    bz::Sprite* glyph;
    const bz::Rect cell(static_cast<float>(cellX), 0, static_cast<float>(w), static_cast<float>(digitHeight));
    if (used < glyphs_.size() && glyphs_[used]->getParent() == this) {
      glyph = glyphs_[used].get();
      glyph->setTextureRect(cell);
    } else {
      glyph = bz::Sprite::create(digitFile, cell);
      if (used < glyphs_.size()) {
        if (glyphs_[used]->getParent()) glyphs_[used]->removeFromParent();
        glyphs_[used] = glyph;
      } else {
        glyphs_.emplace_back(glyph);
      }
      addChild(glyph);
    }
    glyph->setColor(tint);
    glyph->setPosition(static_cast<float>(x + shift), 0);
    ++used;
  };

  int separators = 0;
  for (int j = 0; j < n; ++j) {
    place((digits[static_cast<size_t>(j)] - '0') * w, j * pitch + (w * separators) / 3 + pitch / 2);
    const int toTheRight = n - 1 - j;
    if (withSeparators && toTheRight > 0 && toTheRight % 3 == 0) {
      // Where the next digit would stand without this separator: the separator's glyph sits at the
      // left of its cell, so it lands in the gap the next digit leaves.
      place(10 * w + 9, (j + 1) * pitch + (w * separators) / 3 + pitch / 2);
      ++separators;
    }
  }
  while (glyphs_.size() > used) {
    if (glyphs_.back()->getParent() == this) removeChild(glyphs_.back().get());
    glyphs_.pop_back();
  }
}

void NumberSprite::startCountAni(int from, int to) {
  fromValue = from;
  toValue = to;
  countTime = 0;
  counting_ = true;
  setNumber(from);
  scheduleUpdate();
}

void NumberSprite::update(float dt) {
  if (!counting_) return;
  // In double: the span of two ints does not fit an int, and floats lose digits of big scores.
  const double span = static_cast<double>(toValue) - static_cast<double>(fromValue);
  int value = static_cast<int>(std::trunc(fromValue + span * countTime));
  countTime += dt;
  if (countTime >= 1.0f) {
    counting_ = false;
    unscheduleUpdate();
    value = toValue;
  }
  setNumber(value);
}
