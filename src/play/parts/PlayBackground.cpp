/*
 * Builds the whole backdrop once in build and afterwards only moves, shows or tints what is
 * already there. Z-order stacks it: both skies at -3, stars and clouds at -2, the frame at the
 * default 0 in front. The clouds need no update call, because their own repeating actions move
 * them and call cloudReset at the end of each pass. The frame's tint is likewise an action, found
 * again by its tag.
 */
#include "src/play/parts/PlayBackground.h"

#include <cstdio>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/core/GraphicInfo.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

constexpr int kUiCloud = 236;
constexpr int kStarFrames = 7;
constexpr float kStarFramePoints = 16;  // bg_stars.png: seven 16-point frames side by side
constexpr int kFrameTintTag = 7401;

// The star sheet's frames, registered once under the names the sheet's frame list gives them.
void starFramesRegister() {
  auto& cache = bz::SpriteFrameCache::shared();
  char name[32];
  for (int i = 1; i <= kStarFrames; ++i) {
    std::snprintf(name, sizeof name, "bg_star_0%d.png", i);
    // Makes repeated calls harmless: a later layer finds the names in the shared cache and adds
    // nothing. Frame 3, for example, is cut at x = 32.
    if (cache.hasSpriteFrame(name)) continue;
    const bz::Rect rect(kStarFramePoints * (i - 1), 0, kStarFramePoints, kStarFramePoints);
    cache.addSpriteFrame(bz::SpriteFrame::create("bg_stars.png", rect), name);
  }
}

// Scales a full-width background to the screen's width.
void fitWidth(bz::Sprite* sprite, float w) {
  // A picture with no width keeps its scale, which avoids a division by zero.
  const float pw = sprite->getContentSize().width;
  if (pw > 0) sprite->setScale(w / pw);
}

}  // namespace

PlayBackground* PlayBackground::create(bz::Size screen) {
  PlayBackground* layer = bz::autoreleased(new PlayBackground());
  layer->build(screen);
  return layer;
}

void PlayBackground::build(bz::Size screen) {
  screen_ = screen;
  const float w = screen.width, h = screen.height;
  const bool tall = h > 480;

  sky_ = bz::Sprite::create("bg_sky.png");
  fitWidth(sky_, w);
  sky_->setPosition(w / 2, h / 2);
  fillScaleStretch(sky_);
  addChild(sky_, -3);

  orangeSky_ = bz::Sprite::create("bg_sky_orange.png");
  fitWidth(orangeSky_, w);
  // Replaces only the vertical scale that fitWidth set, so the picture is 568 points high whatever
  // its own proportions.
  if (tall && orangeSky_->getContentSize().height > 0) {
    orangeSky_->setScaleY(568.f / orangeSky_->getContentSize().height);
  }
  orangeSky_->setPosition(w / 2, h / 2);
  fillScaleStretch(orangeSky_);
  orangeSky_->setVisible(false);
  addChild(orangeSky_, -3);

  // Stars: picture, x and y drawn in that order for each star.
  starFramesRegister();
  char name[32];
  for (int i = 0; i < kStarCount; ++i) {
    std::snprintf(name, sizeof name, "bg_star_0%d.png", static_cast<int>(lrand48() % kStarFrames) + 1);
    bz::Sprite* star = bz::Sprite::createWithSpriteFrameName(name);
    // x falls in 7..313. y falls in 409..568 on a tall screen and in 405..474 otherwise, so the
    // stars stay in the upper part.
    const float x = 7 + static_cast<float>(lrand48() % 307);
    const float y = tall ? 568 - static_cast<float>(lrand48() % 160) : 474 - static_cast<float>(lrand48() % 70);
    star->setPosition(x, y);
    addChild(star, -2);
    stars_[i] = star;
  }

  // Three clouds side by side; each drifts one screen width right and then all three jump back,
  // so the pair that overlaps the screen always covers it.
  for (int i = 0; i < 3; ++i) {
    bz::Sprite* cloud = uiSpriteGet(kUiCloud);
    fitWidth(cloud, w);
    // With the anchor on the left edge, the x values cloudReset sets are left edges and the clouds
    // join without a gap.
    cloud->setAnchorPoint({0, 0.5f});
    addChild(cloud, -2);
    clouds_[i] = cloud;
  }
  // Runs after the loop because it places all three clouds, so every entry of clouds_ must be set.
  cloudReset();
  for (bz::Sprite* cloud : clouds_) {
    // With w = 320 the left edges go from -320, 0, 320 to 0, 320, 640. The screen shows one full
    // cloud at 0 both before and after the jump, so the reset is not seen.
    cloud->runAction(bz::RepeatForever::create(bz::Sequence::create(
        bz::MoveBy::create(kCloudSeconds, bz::Vec2(w, 0)), bz::CallFunc::create(this, &PlayBackground::cloudReset))));
  }

  frame_ = bz::Sprite::create("box.png");
  frame_->setAnchorPoint({0.5f, 0});
  frame_->setPosition(w / 2, 0);
  addChild(frame_);
}

void PlayBackground::cloudReset() {
  const float w = screen_.width;
  for (int i = 0; i < 3; ++i) clouds_[i]->setPosition(w * (i - 1), kCloudY);
}

void PlayBackground::showLastDashSky() {
  sky_->setVisible(false);
  orangeSky_->setVisible(true);
}

void PlayBackground::frameHurryTintStart() {
  // Ends a tint that is already running, so a second start does not leave two loops fighting over
  // the colour.
  frame_->stopActionByTag(kFrameTintTag);
  auto* tint = bz::RepeatForever::create(
      bz::Sequence::create(bz::TintTo::create(1.f, 255, 0, 0), bz::TintTo::create(0.5f, 255, 255, 255)));
  tint->setTag(kFrameTintTag);
  frame_->runAction(tint);
}

void PlayBackground::frameHurryTintStop() {
  frame_->stopActionByTag(kFrameTintTag);
  // Stopping the action leaves the frame at whatever shade it had reached, so white is set by
  // hand.
  frame_->setColor({255, 255, 255});
}
