// The views after a game: the result with its count-ups, the level-up celebration and the rank-up
// board, plus the sparkles and the "Posted" notice they share.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/bridge/calls/Alerts.h"
#include "src/bridge/calls/Social.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/scenes/shopresult/ShopResultInternal.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

using namespace shopresult;

namespace {

// One sprite id serves both the fixed experience icon in gameResultLayerSet and the flying stars
// of makeStar. Both sit at (132, 145), so the stars seem to leave the icon.
constexpr int kUiExpStar = 104;
constexpr int kUiLevelMark = 140;
// starSchedule stops itself by this key, so startResultScoreAni has to schedule it under the same
// one.
constexpr const char* kStarKey = "starSchedule";
const bz::Color3B kWhite(255, 255, 255);

// The figures below are worked out in 64 bits and narrowed here, so an extreme value sticks at the
// int limit instead of wrapping round.
int32_t clampToInt(long long v) { return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// Decimal digits of |value|, most significant first.
int digitsOf(int value, int out[10]) {
  // Widened before taking the absolute value, because the magnitude of INT_MIN does not fit an
  // int. That magnitude, 2147483648, has ten digits, which is why the buffers hold ten.
  long long v = std::llabs(static_cast<long long>(value));
  int n = 0;
  int rev[10];
  // The body runs before the test, so 0 still yields one digit and callers have something to draw.
  do {
    rev[n++] = static_cast<int>(v % 10);
    v /= 10;
  } while (v > 0 && n < 10);
  // The digits were collected from the units upwards and are turned round here: 205 is gathered as
  // 5, 0, 2 and handed out as 2, 0, 5.
  for (int i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  return n;
}

void menuButtonAt(bz::Menu* menu, bz::MenuItemSprite* item, float x, float y) {
  placeByCorner(item, x, y);
  menu->addChild(item);
}

// Runs the flicker on `node` and everything below it, two levels down.
void flicker(bz::Node* node, int depth) {
  // Each node gets a sequence of its own. It waits half a second, then dips to 64 and returns to
  // full opacity, one second in all.
  node->runAction(bz::Sequence::create(bz::DelayTime::create(0.5f), bz::FadeTo::create(0.1f, 128),
                                       bz::FadeTo::create(0.1f, 64), bz::DelayTime::create(0.1f),
                                       bz::FadeTo::create(0.1f, 128), bz::FadeTo::create(0.1f, 255)));
  // The node at depth 0 has already been given its flicker; only the descent stops. A call with
  // depth 2 thus reaches the row, its children and their children.
  if (depth == 0) return;
  for (bz::Node* child : node->getChildren()) flicker(child, depth - 1);
}

}  // namespace

// ---------------------------------------------------------------- figures

int ShopResultScene::resultScore() const { return persistedInt("currentscore"); }

// Multiplies before dividing, in 64 bits, and drops the fraction: a score of 12345 with a bonus of
// 15 gives 185175 / 100 = 1851. A negative product counts as no bonus.
int ShopResultScene::resultBonus() const {
  const long long b = static_cast<long long>(resultScore()) * beforeUserInfo.bonus / 100;
  return std::max(0, clampToInt(b));
}

// Worked out afresh on each call from the stored score and beforeUserInfo.bonus, so achievements,
// count-up and posts agree only while those two stay unchanged.
int ShopResultScene::resultTotal() const { return clampToInt(static_cast<long long>(resultScore()) + resultBonus()); }

// Both figures come from afterUserInfo, which carries the experience before the game as well. The
// result may be zero or negative; startResultScoreAni then makes no stars.
int ShopResultScene::experienceGain() const {
  return clampToInt(static_cast<long long>(afterUserInfo.exp) - afterUserInfo.bf_exp);
}

// Tests for any difference, not just a rise. buttonClickResult uses it to choose the next view,
// and levelUpButton later overwrites beforeUserInfo.lv.
bool ShopResultScene::levelChanged() const { return beforeUserInfo.lv != afterUserInfo.lv; }

// Rank 0 means no weekly place (a guest, or no answer yet): it is never an improvement.
bool ShopResultScene::rankImproved() const {
  // A smaller number is a better place: 5 to 3 is an improvement, 3 to 3 is not. With no earlier
  // place (0) the second test cannot hold, so a first ranking does not count either.
  return afterUserInfo.rank > 0 && afterUserInfo.rank < beforeUserInfo.rank;
}

// ---------------------------------------------------------------- shared pieces

void ShopResultScene::resultLayerSet() {
  resultLayer->addChild(uiAt(108, 0, 338));
  bz::Sprite* box = bz::Sprite::create("ranking_box.png");
  box->setAnchorPoint({0, 0});
  box->setPosition(0, 138);
  resultLayer->addChild(box);
  resultLayer->addChild(uiAt(109, 0, 113));
}

// Shared by the new-record result and the level-up view, which differ only in the height of the
// rays. The rays turn once every ten seconds until their layer drops them.
void ShopResultScene::celebrationPieces(bz::Node* layer, float raysY) {
  bz::Sprite* rays = bz::Sprite::create("levelup_eft_01.png");
  rays->setPosition(winSize.width / 2, raysY);
  rays->setScale(2.5f);
  screenBlend(rays);
  rays->runAction(bz::RepeatForever::create(bz::RotateBy::create(10, 360)));
  layer->addChild(rays);
  struct Piece {
    const char* file;
    float x;
    bool mirrored;
  };
  // Two images make the four pieces: the right-hand pair is the left-hand pair flipped
  // horizontally.
  static const Piece pieces[4] = {{"levelup_eft_02.png", 8, false},
                                  {"levelup_eft_03.png", 73, false},
                                  {"levelup_eft_02.png", 240, true},
                                  {"levelup_eft_03.png", 196, true}};
  for (const Piece& p : pieces) {
    bz::Sprite* s = bz::Sprite::create(p.file);
    s->setAnchorPoint({0, 0});
    s->setPosition(p.x, 125);
    s->setFlipX(p.mirrored);
    screenBlend(s);
    layer->addChild(s);
  }
}

// ---------------------------------------------------------------- game result

void ShopResultScene::gameResultLayerSet() {
  const float w = winSize.width;
  const int total = resultTotal();
  // The tests are independent, so one game can earn several at once: a total of 1000000 passes the
  // first three.
  if (total > 299999) achieveSet(ACHIEVE_SCORE_300K);
  if (total > 499999) achieveSet(ACHIEVE_SCORE_500K);
  if (total > 999999) achieveSet(ACHIEVE_SCORE_1M);
  if (total > 1499999) achieveSet(ACHIEVE_SCORE_1M5);
  // Equalling the old best counts as a record. The flag must be set before the rest of this method
  // runs, and startResultScoreAni and sparkleFrame read it later for the sound and the sparkles.
  newRecord = beforeUserInfo.hi_score <= total;

  if (newRecord) {
    celebrationPieces(gameResultLayer, 310);
    bz::Sprite* banner = uiSpriteGet(UI_NEW_RECORD_TITLE);
    banner->setAnchorPoint({0.5f, 0});
    banner->setPosition(w / 2, 325);
    gameResultLayer->addChild(banner);
    gameResultLayer->addChild(uiAt(7, 11, 128), 1);
  } else {
    gameResultLayer->addChild(uiAt(8, 11, 128), 1);
  }

  bz::Sprite* title = uiSpriteGet(UI_RESULT_TITLE);
  title->setAnchorPoint({0.5f, 0});
  title->setPosition(w / 2, 370);
  gameResultLayer->addChild(title);
  bonusBox = uiSpriteGet(UI_BONUS_BOX);
  bonusBox->setAnchorPoint({0.5f, 0});
  bonusBox->setPosition(w / 2 - 17, 250);
  gameResultLayer->addChild(bonusBox);
  // The bonus percentage: a tens digit only from 10 on (hundreds, should the server ever send
  // them, go one place further left).
  const int bonus = std::max(0, beforeUserInfo.bonus);
  // Cut to a whole unit so the small digits start on an even position. It is relative to bonusBox,
  // since the glyphs become its children.
  const float x0 = static_cast<float>(static_cast<int>(w / 2 - 90 + bonusBox->getContentSize().width / 2));
  auto addGlyph = [this](int uiId, float x) {
    bz::Sprite* s = uiAt(uiId, x, 0);
    s->setScale(0.4f);
    bonusBox->addChild(s);
  };
  // Tens stand at x0, units at x0 + 10 and the percent sign at x0 + 21. So 25 puts 2 at x0 and 5
  // beside it, while 125 adds a 1 at x0 - 10. A thousands digit would be dropped.
  if (bonus >= 100) addGlyph(UI_NUM_DIGIT_0 + (bonus / 100) % 10, x0 - 10);
  if (bonus >= 10) addGlyph(UI_NUM_DIGIT_0 + (bonus / 10) % 10, x0);
  addGlyph(UI_NUM_DIGIT_0 + bonus % 10, x0 + 10);
  addGlyph(UI_NUM_PERCENT, x0 + 21);

  bz::Sprite* line = uiSpriteGet(UI_DIVIDER_LINE);
  line->setAnchorPoint({0.5f, 0});
  line->setPosition(w / 2, 211);
  gameResultLayer->addChild(line);
  gameResultLayer->addChild(uiAt(kUiExpStar, 132, 145));
  gameResultLayer->addChild(uiAt(238, 235, 145));

  // The score, bonus and experience numbers start at 0 and are filled in by startResultScoreAni.
  // The coin number gets its final value at once, as no step there counts it.
  scoreNumber = NumberSprite::create(0, NumberSprite::kScore, NumberSprite::kRight, kWhite, true);
  scoreNumber->setPosition(230, 305);
  gameResultLayer->addChild(scoreNumber);
  bonusNumber = NumberSprite::create(0, NumberSprite::kPlain, NumberSprite::kCentre, kWhite, true);
  bonusNumber->setPosition(w / 2, 236);
  gameResultLayer->addChild(bonusNumber);
  expNumber = NumberSprite::create(0, NumberSprite::kCombo, NumberSprite::kCentre, kWhite, true);
  expNumber->setPosition(203, 165);
  expNumber->setScale(0.8f);
  gameResultLayer->addChild(expNumber);
  coinNumber =
      NumberSprite::create(afterUserInfo.game_reward, NumberSprite::kCombo, NumberSprite::kCentre, kWhite, true);
  coinNumber->setPosition(290, 165);
  coinNumber->setScale(0.8f);
  gameResultLayer->addChild(coinNumber);

  particleTimer = 0;
  // A wait in hundredths of a second, 0 to 99, which sparkleFrame compares with particleTimer.
  particleWait = static_cast<int>(lrand48() % 100);
  if (newRecord) makeParticle();

  bz::Menu* menu = bz::Menu::create();
  menu->setPosition(0, 0);
  auto press = bz::MenuItem::bind(this, &ShopResultScene::buttonClickResult);
  // When a level-up or rank-up view is still to come, the only way on is a single centred button.
  // Otherwise the player can choose between the shop and the hub.
  if (levelChanged() || rankImproved()) {
    bz::MenuItemSprite* next = uiButton(132, 133, 133, SHOP_TAG_RESULT_NEXT, press);
    next->setPosition(w / 2, 49 + next->getContentSize().height / 2);
    menu->addChild(next);
  } else {
    menuButtonAt(menu, uiButton(86, 87, 87, SHOP_TAG_RESULT_NEXT, press), 79, 49);
    menuButtonAt(menu, uiButton(121, 122, 122, SHOP_TAG_RESULT_HUB, press), 8, 5);
  }
  bz::MenuItemSprite* brag = uiButton(134, 135, 135, SHOP_TAG_RESULT_BRAG, press);
  brag->setScale(0.7f);
  brag->setPosition(273, 303);
  menu->addChild(brag);
  gameResultLayer->addChild(menu, 2, UI_LOCKABLE_MENU_TAG);
}

// Plays the count-up one step per call, with scoreStep holding the place. Steps 0 and 1 queue the
// next call a second later; step 2 ends the chain, and a further call does nothing. Before
// gameResultLayerSet has made the numbers it returns at once.
void ShopResultScene::startResultScoreAni() {
  if (!scoreNumber) return;
  const int s = resultScore(), b = resultBonus();
  auto again = [this] {
    runAction(bz::Sequence::create(bz::DelayTime::create(1),
                                   bz::CallFunc::create(this, &ShopResultScene::startResultScoreAni)));
  };
  switch (scoreStep) {
    case 0:
      // Start and end are equal, so the score without bonus stands still while the bonus number
      // blinks for a second.
      scoreNumber->startCountAni(s, s);
      bonusNumber->runAction(bz::Blink::create(1, 3));
      scoreStep = 1;
      again();
      break;
    case 1:
      playSound(SOUND_GET_SCORE);
      if (newRecord) playSound(SOUND_NEW_HIGHSCORE);
      // Both numbers run together, so the bonus seems to flow into the score. With 1000 points and
      // 20 percent, the score goes from 1000 to 1200 while the bonus goes from 0 to 200.
      scoreNumber->startCountAni(s, resultTotal());
      bonusNumber->startCountAni(0, b);
      scoreStep = 2;
      again();
      break;
    case 2: {
      const int g = experienceGain();
      expNumber->startCountAni(0, g);
      starTime = 0;
      scoreStep = 3;
      // One star per ten points of experience, spread over a second; below ten there is none
      // (and no schedule with an empty interval).
      const int perSecond = g / 10;
      // A gain of 57 gives 5 stars a second, one every 0.2 seconds. The test also keeps a negative
      // gain from producing a negative interval.
      if (perSecond > 0) {
        schedule(&ShopResultScene::starSchedule, 1.f / static_cast<float>(perSecond), kStarKey);
      }
      break;
    }
    default:
      break;
  }
}

void ShopResultScene::starSchedule(float dt) {
  starTime += dt;
  // The tick that reaches one second removes the schedule but still makes its star, so the last
  // one is not lost.
  if (starTime >= 1.f) {
    unschedule(kStarKey);
  }
  makeStar();
}

void ShopResultScene::makeStar() {
  bz::Sprite* star = uiAt(kUiExpStar, 132, 145);
  // The star flies for 0.6 seconds towards the top of the screen, and the callback at the end
  // takes it off the layer. Without that, finished stars would pile up there.
  star->runAction(bz::Sequence::create(bz::EaseSineInOut::create(bz::MoveTo::create(0.6f, {195, winSize.height - 45})),
                                       bz::CallFuncN::create(this, &ShopResultScene::removeStar)));
  gameResultLayer->addChild(star);
  ++starsMade;
}

void ShopResultScene::removeStar(bz::Node* star) {
  if (star) star->removeFromParent();
}

void ShopResultScene::buttonClickResult(bz::Ref* sender) {
  auto* node = dynamic_cast<bz::Node*>(sender);
  // A tap is dropped while buttons are locked, while the scene is leaving, or once another view is
  // showing, so a late press cannot start a second transition.
  if (!node || isButtonLock() || leaving || viewState != SHOP_VIEW_RESULT) return;
  playSoundStopEffect();
  switch (node->getTag()) {
    case SHOP_TAG_RESULT_HUB:
      playSound(SOUND_BUTTON);
      sceneSwitch(SCENE_KIND_HUB, false);
      break;
    case SHOP_TAG_RESULT_BRAG:
      playSound(SOUND_BUTTON);
      if (appInfo.guest) {
        fbPleseLogin(1, this);
      } else {
        FB_PostScore(resultTotal());
      }
      break;
    case SHOP_TAG_RESULT_NEXT:
      // Going on early may cut the bar's animation short. Stopping its actions also drops any
      // callback queued among them, so lvSpriteSetCallback is called directly.
      if (expBar) expBar->stopAllActions();
      lvSpriteSetCallback();
      // A level change takes precedence over a better rank. When both happened, the rank-up view
      // follows from levelUpButton, so neither is skipped.
      if (!levelChanged()) {
        if (rankImproved()) {
          setState(SHOP_VIEW_RANK_UP);
        } else {
          playSound(menuMusicSoundId());
          setState(SHOP_VIEW_SHOP);
        }
      } else {
        // Both levels have to be stored before the state changes, because levelUpLayerSet draws
        // from them.
        oldLevel = beforeUserInfo.lv;
        newLevel = afterUserInfo.lv;
        setState(SHOP_VIEW_LEVEL_UP);
      }
      playSound(SOUND_BUTTON);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- level up

void ShopResultScene::levelUpLayerSet() {
  // Emptying the layer first lets the view be built again without doubling its pieces.
  levelUpLayer->removeAllChildren();
  celebrationPieces(levelUpLayer, 280);
  levelUpLayer->addChild(uiAt(9, 11, 128), 1);

  auto reward = [this](int uiId, float x, float y, float scale) {
    bz::Sprite* s = uiSpriteGet(uiId);
    s->setScale(scale);
    placeByCorner(s, x, y);
    levelUpLayer->addChild(s);
  };
  reward(148, 135, 208, 1);
  reward(238, 135, 172, 0.8f);
  reward(174, 135, 135, 1);
  reward(147, 165, 142, 1);
  reward(UI_NUM_PLUS, 169, 178, 0.6f);
  int digits[10];
  const int n = digitsOf(afterUserInfo.lv_reward, digits);
  // Digits run to the right from 186 in steps of 17: a reward of 50 puts 5 at 186 and 0 at 203.
  for (int i = 0; i < n; ++i) reward(UI_NUM_DIGIT_0 + digits[i], 186 + 17.f * static_cast<float>(i), 178, 0.6f);

  // The two lists run in parallel, one sprite id and one left edge per letter. Repeated letters
  // share an id, so a change to one list needs the matching change in the other.
  static const int lvUpUiIdList[11] = {142, 142, 139, 138, 144, 138, 139, 143, 141, 142, 142};
  static const float lvUpUiPositionList[11] = {56, 76, 96, 110, 127, 147, 165, 186, 205, 227, 242};
  for (int i = 0; i < 11; ++i) {
    bz::Sprite* letter = uiSpriteGet(lvUpUiIdList[i]);
    placeByCorner(letter, lvUpUiPositionList[i], 361);
    letter->setOpacity(0);
    // 314 is the lower edge at rest, and half the height turns it into the centre that the move
    // works on. Letters start 0.1 seconds apart, the first at 0.8 and the last at 1.8, and drop in
    // from 361.
    const bz::Vec2 to(letter->getPositionX(), 314 + letter->getContentSize().height / 2);
    letter->runAction(bz::Sequence::create(bz::DelayTime::create(0.8f + 0.1f * static_cast<float>(i)),
                                           bz::Spawn::create(bz::FadeIn::create(0.3f), bz::MoveTo::create(0.3f, to))));
    levelUpLayer->addChild(letter);
  }

  // Levels of three digits sit 12 units further left.
  auto levelPieces = [this](int level, float startScaleMark, float startScaleDigit, int z, bool appear, float delay) {
    const float u = level >= 100 ? -12.f : 0.f;
    bz::Sprite* mark = uiSpriteGet(kUiLevelMark);
    placeByCorner(mark, 115 + u, 268);
    std::vector<bz::Sprite*> pieces{mark};
    int digits[10];
    const int n = digitsOf(level, digits);
    for (int i = 0; i < n; ++i) {
      bz::Sprite* d = uiSpriteGet(UI_NUM_DIGIT_0 + digits[i]);
      d->setScale(0.9f);
      // Level 123 is shifted by -12, so the mark stands at 103 and the digits at 149, 174 and 199.
      // For level 45 the mark is at 115 and the digits at 161 and 186.
      placeByCorner(d, 161 + u + 25.f * static_cast<float>(i), 266);
      pieces.push_back(d);
    }
    for (size_t k = 0; k < pieces.size(); ++k) {
      bz::Sprite* p = pieces[k];
      // Resting scale: full size for the mark, which is the first piece, and 0.9 for the digits.
      // The new level's start scales, 1.5 and 1.35, are both one and a half times these, so mark
      // and digits shrink in proportion.
      const float rest = k == 0 ? 1.f : 0.9f;
      if (appear) {
        p->setScale(k == 0 ? startScaleMark : startScaleDigit);
        p->setOpacity(0);
        p->runAction(bz::Sequence::create(
            bz::DelayTime::create(delay),
            bz::Spawn::create(bz::FadeIn::create(0.6f), bz::EaseIn::create(bz::ScaleTo::create(0.6f, rest), 2))));
      } else {
        p->runAction(bz::Sequence::create(bz::DelayTime::create(delay), bz::FadeOut::create(0.3f)));
      }
      p->setTag(level);  // the old and the new level's pieces tell apart by their tag
      levelUpLayer->addChild(p, z);
    }
  };
  // The old level fades from 0.5 to 0.8 seconds, just in time for the new one. Its pieces do not
  // appear, so the two start scales passed here go unused.
  levelPieces(oldLevel, 1, 0.9f, 1, false, 0.5f);
  // The new level is drawn twice in the same place. The second copy lies underneath and starts 0.3
  // seconds later, giving the landing an echo.
  for (int k = 0; k < 2; ++k) levelPieces(newLevel, 1.5f, 1.35f, 2 - k, true, 0.8f + 0.3f * static_cast<float>(k));

  bz::Menu* menu = bz::Menu::create();
  menu->setPosition(0, 0);
  auto press = bz::MenuItem::bind(this, &ShopResultScene::buttonClick);
  menuButtonAt(menu, uiButton(132, 133, 133, SHOP_TAG_LEVEL_OK, press), 37, 49);
  menuButtonAt(menu, uiButton(134, 135, 135, SHOP_TAG_LEVEL_BRAG, press), 191, 49);
  levelUpLayer->addChild(menu, 3, UI_LOCKABLE_MENU_TAG);

  // Reported as soon as the view is built, whichever button is pressed. The brag button makes a
  // separate post in levelUpButton.
  FB_ActionLevelUp(newLevel);
  makeParticle();
}

void ShopResultScene::levelUpButton(int tag, bz::Node* sender) {
  // Done for both buttons and before anything else, so the stored level is already moved on when
  // the next view or the hub takes over.
  beforeUserInfo.lv = appUserInfo.lv;
  if (tag == SHOP_TAG_LEVEL_OK) {
    const int lv = afterUserInfo.lv;
    // Matches 7, 15, 20, 25, 30 and so on, but not 5 or 10. A nonzero "reviewok" silences the
    // alert, and the move to the next view goes ahead either way.
    const bool reviewLevel = lv == 7 || lv == 15 || (lv > 15 && lv % 5 == 0);
    if (reviewLevel && persistedInt("reviewok") == 0) callAlert(2);
    if (rankImproved()) {
      setState(SHOP_VIEW_RANK_UP);
    } else {
      sceneSwitch(SCENE_KIND_HUB, true);
    }
    return;
  }
  // Bragging leaves the player on this view, so the button is made pressable again.
  if (auto* item = dynamic_cast<bz::MenuItem*>(sender)) item->setEnabled(true);
  if (appInfo.guest) {
    fbPleseLogin(1, this);
  } else {
    FB_PostLevelUp(appUserInfo.lv);
  }
}

// ---------------------------------------------------------------- rank up

void ShopResultScene::rankUpLayerSet() {
  rankUpLayer->removeAllChildren();
  // The rows were children of the layer just emptied, so the old pointers must not be kept. The
  // friend's record, place and id are cleared too, since the search below may find nobody.
  friendRow = playerRow = nullptr;
  overtakenFriend = nullptr;
  ownFriendRecord = nullptr;
  overtakenPosition = 0;
  overtakenId[0] = '\0';
  achieveSet(ACHIEVE_FRIEND_OVERTAKEN);

  int ownScore = 0, ownLevel = 0;
  RankingJsonObject* next = nullptr;
  bz::Array* list = appInfo.ranking_list;
  const size_t n = list ? list->count() : 0;
  for (size_t i = 0; i < n; ++i) {
    auto* e = dynamic_cast<RankingJsonObject*>(list->objectAtIndex(i));
    // Looks for the player's own entry, passing over entries of another type. If there is none,
    // the player's row shows score 0 and level 0 and no friend row is made.
    if (!e || strncmp(e->id, appInfo.social_id, sizeof(appInfo.social_id)) != 0) continue;
    ownScore = e->score;
    ownLevel = e->lv;
    ownFriendRecord = getSameIdObj(e->id);
    if (i + 1 < n) {
      next = dynamic_cast<RankingJsonObject*>(list->objectAtIndex(i + 1));
      // The entry just below the player is the one overtaken. Places count from 1, so with the
      // player at index 2 (third) the friend is at index 3 and this gives 4.
      overtakenPosition = static_cast<int>(i + 2);
    }
    break;
  }
  if (next) {
    overtakenFriend = getSameIdObj(next->id);
    // Kept for rankUpButton, which names the friend in the post. It stays empty when the player is
    // last in the list.
    boundedTextCopy(overtakenId, next->id);
  }

  const float w = winSize.width;
  bz::Sprite* title = uiSpriteGet(UI_RANKUP_TITLE);
  title->setPosition(w / 2, 317 + title->getContentSize().height / 2);
  rankUpLayer->addChild(title);
  bz::Sprite* upArrow = uiSpriteGet(UI_RANKUP_ARROW_UP);
  placeByCorner(upArrow, 11, 180);
  upArrow->runAction(bz::EaseSineIn::create(bz::MoveBy::create(1.5f, {0, 85})));
  rankUpLayer->addChild(upArrow, 3);
  bz::Sprite* downArrow = uiSpriteGet(UI_RANKUP_ARROW_DOWN);
  placeByCorner(downArrow, 266, 213);
  downArrow->runAction(bz::EaseSineIn::create(bz::MoveBy::create(1.5f, {0, -85})));
  rankUpLayer->addChild(downArrow, 3);

  if (next) {
    const RankObject* f = overtakenFriend.get();
    // The friend starts with the place held before being passed, one better than now. With no
    // matching friend record the picture and name are left empty, while score and level come from
    // the ranking entry.
    friendRow = rankupSlotMake(overtakenPosition - 1, f ? f->picture : "", f ? f->name : "", next->score, next->lv);
    placeByCorner(friendRow, 29, 232);
    // The steps add up to 0 across and 85 down in 1.2 seconds, so the row ends at 147, where the
    // player's row began. Changing one step means balancing the others.
    friendRow->runAction(bz::Sequence::create(bz::MoveBy::create(0.2f, {0, -5}), bz::MoveBy::create(0.2f, {10, 10}),
                                              bz::MoveBy::create(0.1f, {5, -5}), bz::MoveBy::create(0.4f, {0, -70}),
                                              bz::MoveBy::create(0.3f, {-15, -15})));
    flicker(friendRow, 2);
    bz::Node* row = friendRow;
    const int rank = overtakenPosition;
    // The number changes at 0.8 seconds, during the long slide between 0.5 and 0.9, as the rows
    // pass each other.
    friendRow->runAction(bz::Sequence::create(bz::DelayTime::create(0.8f),
                                              bz::CallFunc::create([this, row, rank] { rankupNumChange(row, rank); })));
    rankUpLayer->addChild(friendRow, 1);
  }

  const RankObject* own = ownFriendRecord.get();
  playerRow = rankupSlotMake(beforeUserInfo.rank, own ? own->picture : "", own ? own->name : appInfo.social_name,
                             ownScore, ownLevel);
  placeByCorner(playerRow, 29, 147);
  // The mirror image of the friend's path: 0 across and 85 up, from 147 to 232, with the same
  // timings, so the two rows exactly change places.
  playerRow->runAction(bz::Sequence::create(bz::MoveBy::create(0.2f, {0, 5}), bz::MoveBy::create(0.2f, {-10, -10}),
                                            bz::MoveBy::create(0.1f, {-5, 5}), bz::MoveBy::create(0.4f, {0, 70}),
                                            bz::MoveBy::create(0.3f, {15, 15})));
  // Runs beside the move and waits out its 1.2 seconds, so the row swells briefly just as it
  // lands.
  playerRow->runAction(bz::Sequence::create(bz::DelayTime::create(1.2f), bz::ScaleTo::create(0.1f, 1.1f),
                                            bz::ScaleTo::create(0.1f, 1.f)));
  bz::Node* row = playerRow;
  const int rank = afterUserInfo.rank;
  playerRow->runAction(bz::Sequence::create(bz::DelayTime::create(0.8f),
                                            bz::CallFunc::create([this, row, rank] { rankupNumChange(row, rank); })));
  // Above the friend's row, so the player passes in front. The arrows lie over both, and the menu
  // is on top.
  rankUpLayer->addChild(playerRow, 2);

  bz::Menu* menu = bz::Menu::create();
  menu->setPosition(0, 0);
  auto press = bz::MenuItem::bind(this, &ShopResultScene::buttonClick);
  menuButtonAt(menu, uiButton(132, 133, 133, SHOP_TAG_RANK_OK, press), 37, 49);
  menuButtonAt(menu, uiButton(134, 135, 135, SHOP_TAG_RANK_BRAG, press), 191, 49);
  rankUpLayer->addChild(menu, 4, UI_LOCKABLE_MENU_TAG);
}

void ShopResultScene::rankupNumChange(bz::Node* row, int rank) {
  rankupSlotRankSet(dynamic_cast<bz::Sprite*>(row), rank);
}

void ShopResultScene::rankUpButton(int tag, bz::Node* sender) {
  if (tag == SHOP_TAG_RANK_OK) {
    sceneSwitch(SCENE_KIND_HUB, true);
    return;
  }
  if (auto* item = dynamic_cast<bz::MenuItem*>(sender)) item->setEnabled(true);
  FB_PostRankup(resultTotal(), overtakenId);
  // postedNoticeFrame reacts to post_ok, so an earlier confirmation is cleared here and the notice
  // waits for the flag to be set again.
  appInfo.post_ok = 0;
}

// ---------------------------------------------------------------- sparkles and notices

bz::Node* ShopResultScene::particleParent() const {
  // The rank-up view has no entry, so makeParticle adds nothing there.
  switch (viewState) {
    case SHOP_VIEW_RESULT:
      return gameResultLayer;
    case SHOP_VIEW_LEVEL_UP:
      return levelUpLayer;
    case SHOP_VIEW_SHOP:
      return openLayer;
    default:
      return nullptr;
  }
}

void ShopResultScene::makeParticle() {
  bz::Node* parent = particleParent();
  // The game-result view builds before its view is set: its first burst goes there too.
  if (!parent && shopResultInitState == SHOP_VIEW_RESULT && viewState < 0) parent = gameResultLayer;
  if (!parent) return;
  const float base = viewState == SHOP_VIEW_SHOP ? 300.f : 240.f;
  // Bursts fall at x from 40 to 299. The height runs from 300 to 419 in the shop and from 240 to
  // 359 in the other views.
  const float x = 40 + static_cast<float>(lrand48() % 260);
  const float y = base + static_cast<float>(lrand48() % 120);
  ++particleBursts;
  if (bz::Node* p = particleAt("lvup.plist", {x, y})) parent->addChild(p, 10);
}

void ShopResultScene::sparkleFrame(float dt) {
  const bool running = (viewState == SHOP_VIEW_LEVEL_UP) || (viewState == SHOP_VIEW_RESULT && newRecord) ||
                       (viewState == SHOP_VIEW_SHOP && openLayer);
  if (!running) return;
  particleTimer += dt;
  // A wait of 37 fires on the first frame after more than 0.37 seconds. The timer then restarts
  // from zero with a new random wait, so the bursts do not fall into a steady beat.
  if (particleTimer <= static_cast<float>(particleWait) / 100.f) return;
  particleTimer = 0;
  particleWait = static_cast<int>(lrand48() % 100);
  for (int k = 0; k < 3; ++k) makeParticle();
}

void ShopResultScene::postedNoticeFrame() {
  // post_shown makes this a single notice: later confirmations are ignored while it stays set.
  // Clearing post_ok marks this one as used.
  if (viewState != SHOP_VIEW_RANK_UP || !appInfo.post_ok || appInfo.post_shown) return;
  appInfo.post_ok = 0;
  appInfo.post_shown = 1;
  popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_POSTED), SHOP_POPUP_Z);
}
