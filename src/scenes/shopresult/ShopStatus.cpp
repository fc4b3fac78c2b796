// The shop's status displays along the top (the same as the hub's): wobblets on the common box
// layer, the coin box on the scene, and the level number with its experience bar on the
// background, which after a game moves from where it stood before.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/state/AppState.h"

namespace {

constexpr int kExpBarActionTag = 77;

float expScale(int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.f; }

}  // namespace

void ShopResultScene::heartSpriteInit() { buildWobbletDisplay(commonBox); }

void ShopResultScene::heartSpriteSet(float dt) { showWobblets(dt); }

void ShopResultScene::coinSpriteInit() { buildCoinDisplay(this, 2, winSize.height); }

void ShopResultScene::coinSpriteSet() { showCoins(coinPlus, winSize.height); }

void ShopResultScene::lvSpriteInit() {
  buildLevelDisplay(bgLayer, winSize.width, winSize.height);
  showExp(appUserInfo.exp_percent);
  if (shopResultInitState != SHOP_VIEW_RESULT) {
    lvSpriteSet(appUserInfo.lv);
    return;
  }
  // After a game the bar starts where it stood before and moves after the count-ups; a level
  // just completed (progress 0) first fills the old level's bar.
  showExp(beforeUserInfo.exp_percent);
  const bool completed = appUserInfo.exp_percent == 0;
  lvSpriteSet(completed ? appUserInfo.lv - 1 : appUserInfo.lv);
  const float target = completed ? 1.f : expScale(appUserInfo.exp_percent);
  bz::Action* a = expBar->runAction(
      bz::Sequence::create(bz::DelayTime::create(4), bz::ScaleTo::create(0.5f, target, expBar->getScaleY()),
                           bz::CallFunc::create(this, &ShopResultScene::lvSpriteSetCallback)));
  a->setTag(kExpBarActionTag);
}

void ShopResultScene::lvSpriteSet(int level) {
  if (!levelNumber) return;
  levelShown = level;
  showLevel(level);
}

void ShopResultScene::lvSpriteSetCallback() {
  if (!expBar) return;
  showExp(appUserInfo.exp_percent);
  lvSpriteSet(appUserInfo.lv);
}
