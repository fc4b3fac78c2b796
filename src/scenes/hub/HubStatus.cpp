// The hub's status displays: wobblets, coins and level (shared with the item shop) on the hub's
// layers, the tournament clock, and the daily check-in board.
//
// The tournament clock keeps its elapsed time in appInfo (rank_timer); every answer with new times
// resets it.
#include <cstdint>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popup/PopupRoot.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr float kDigitCell = 29;
constexpr float kDigitHeight = 35;
const bz::Color3B kCollectedGrey(80, 80, 80);

// The check-in board holds the hub's buttons like a popup does: it counts in the popup lock, so a
// popup that opens and closes while the board is up does not unlock the hub beneath it.
class DayRewardBoard : public Popup_Root {
 public:
  static DayRewardBoard* create() { return bz::autoreleased(new DayRewardBoard()); }
};

// Makes one hidden digit that starts as a zero; hubDigitSet() later gives it its value. The
// lower-left anchor means x and y name the digit's corner, whatever the scale.
bz::Sprite* digitSprite(bz::Node* parent, float x, float y, float scale) {
  bz::Sprite* d = uiSpriteGet(UI_NUM_DIGIT_0);
  d->setAnchorPoint({0, 0});
  d->setScale(scale);
  d->setPosition(x, y);
  d->setVisible(false);
  parent->addChild(d);
  return d;
}

}  // namespace

// The digits lie side by side in one texture, kDigitCell apart, so a digit changes by sliding the
// sprite's texture window from the zero's place. A 7 is read 7 * 29 = 203 units to the right of
// the zero.
void hubDigitSet(bz::Sprite* digit, int d) {
  if (!digit) return;
  const bz::Rect zero = uiRectGet(UI_NUM_DIGIT_0);
  // Folds any int into 0 to 9, so the window cannot leave the strip: 12 shows 2, and -3 shows 7.
  // The + 10 is needed because % keeps the sign of a negative number.
  const int v = ((d % 10) + 10) % 10;
  digit->setTextureRect(
      bz::Rect(zero.origin.x + kDigitCell * static_cast<float>(v), zero.origin.y, kDigitCell, kDigitHeight));
}

// ---------------------------------------------------------------- wobblets, coins, level

void RankingScene::heartSpriteInit() {
  // Offline the display is not built at all, so heartSpriteSet(), which runs each frame, has to
  // make the same test.
  if (appInfo.isOfflinePlay) return;
  buildWobbletDisplay(listLayer);
}

void RankingScene::heartSpriteSet(float dt) {
  if (appInfo.isOfflinePlay) return;
  showWobblets(dt);
}

void RankingScene::coinSpriteInit() {
  buildCoinDisplay(buttonLayer, 1, sceneSize.height);
  // Hidden rather than left out: coinSpriteSet() has no offline test and still runs every frame.
  if (appInfo.isOfflinePlay) coinBox->setVisible(false);
}

// The plus button is handed over because its table entry gives it no place of its own, so
// buildMenu() must have run before this.
void RankingScene::coinSpriteSet() { showCoins(buttons[HUB_TAG_COIN_PLUS], sceneSize.height); }

void RankingScene::lvSpriteInit() {
  buildLevelDisplay(buttonLayer, sceneSize.width, sceneSize.height);
  // Filled at once, because update() refreshes the display only after loading is complete.
  lvSpriteSet();
  if (appInfo.isOfflinePlay) {
    levelNumber->setVisible(false);
    expBar->setVisible(false);
  }
}

void RankingScene::lvSpriteSet() {
  // levelNumber stands for the whole display: without it there is nothing to refresh.
  if (!levelNumber) return;
  showLevel(appUserInfo.lv);
  showExp(appUserInfo.exp_percent);
}

// ---------------------------------------------------------------- tournament clock

void RankingScene::rankRemainTimeInit() {
  // The clock's pieces are children of headerTab, so buildBoards() has to run first and the
  // positions below are in the tab's own space.
  if (!headerTab) return;
  const float colonX[2] = {199, 232};
  for (int i = 0; i < 2; ++i) {
    tourColons[i] = uiSpriteGet(UI_NUM_COLON);
    tourColons[i]->setAnchorPoint({0, 0});
    tourColons[i]->setScale(0.5f);
    tourColons[i]->setPosition(colonX[i], 10);
    headerTab->addChild(tourColons[i]);
  }
  tourDayMark = uiSpriteGet(UI_TOUR_DAY_MARK);
  tourDayMark->setAnchorPoint({0, 0});
  tourDayMark->setPosition(108, 10);
  headerTab->addChild(tourDayMark);
  // One digit for the days, then pairs for hours, minutes and seconds. The day mark (108) follows
  // the first digit, and the colons (199 and 232) fall between the pairs.
  const float digitX[7] = {88, 173, 186, 205, 218, 237, 250};
  for (int i = 0; i < 7; ++i) {
    tourDigits[i] = digitSprite(headerTab, digitX[i], 10, 0.5f);
    tourDigits[i]->setVisible(true);
  }
}

void RankingScene::rankRemainTimeSet(float dt) {
  // The first digit tells whether rankRemainTimeInit() built the clock.
  if (!tourDigits[0]) return;
  appInfo.rank_timer += dt;
  // The given time is left as it is and the elapsed time is counted beside it, so nothing is lost
  // to rounding from frame to frame.
  int s = wholeSecondsLeft(static_cast<double>(appUserInfo.remain_next_rank_sec) - appInfo.rank_timer);
  // Once the time is up the clock rests at zero; a negative count would be folded into meaningless
  // digits.
  if (s < 0) s = 0;
  const int hours = s / 3600 % 24;
  const int minutes = s / 60 % 60;
  const int seconds = s % 60;
  // 200000 seconds is 2 days, 7 hours, 33 minutes and 20 seconds, shown as 2, 0 7, 3 3, 2 0.
  const int shown[7] = {s / 86400, hours / 10, hours % 10, minutes / 10, minutes % 10, seconds / 10, seconds % 10};
  for (int i = 0; i < 7; ++i) hubDigitSet(tourDigits[i], shown[i]);
}

// ---------------------------------------------------------------- daily check-in

void RankingScene::drawDayReward() {
  // The game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("--------------------------------------drawDayReward()");
  // A second delivery replaces the board rather than stacking another one.
  if (dayRewardLayer) dayRewardLayer->removeFromParent();
  DayRewardBoard* board = DayRewardBoard::create();
  dayRewardLayer = board;
  appInfo.popup_lock = 1;
  addChild(board, kDayRewardZ);

  const float w = sceneSize.width;
  auto* dim = bz::LayerColor::create(bz::Color4B(0, 0, 0, 200));
  dim->setScale(appGraphicInfo.fillScale);
  board->addChild(dim);

  bz::Sprite* panel = getPopup(0, 202);
  board->addChild(panel);
  auto* caption = bz::Label::create(getText(TEXT_CHECK_IN), kFont, 15, bz::Size(270, 222), bz::TextHAlignment::Center,
                                    bz::TextVAlignment::Center);
  caption->setPosition(panel->getContentSize().width / 2, -50);
  panel->addChild(caption, 1);

  bz::Sprite* title = uiSpriteGet(UI_CHECKIN_TITLE);
  title->setPosition(w / 2, 322);
  board->addChild(title, 1);

  for (int f = 0; f < 7; ++f) {
    const bool day7 = f == 6;
    // f counts from 0 and day_reward_day from 1, so a value of 3 marks cells 0, 1 and 2 as
    // collected.
    const bool collected = f < appUserInfo.day_reward_day;
    const float col = static_cast<float>(f % 4);
    // Four cells in the upper row and three in the lower. Cell 5 is column 1, row 1, so its
    // upper-left corner goes to 57 + 52 = 109 across and 270 - 70 = 200 up.
    const float row = static_cast<float>(f / 4);
    bz::Sprite* cell = uiSpriteGet(day7 ? UI_CHECKIN_CELL_DAY7 : UI_CHECKIN_CELL);
    cell->setAnchorPoint({0, 1});
    cell->setPosition(57 + 52 * col, 270 - 70 * row);
    board->addChild(cell, 1, f + 1);
    const bz::Size cs = cell->getContentSize();

    bz::Sprite* icon = day7 ? uiSpriteGet(UI_CHECKIN_DAY7_ICON) : bz::Sprite::create("coin_icon.png");
    icon->setPosition(cs.width / 2, cs.height / 2 + 10);
    cell->addChild(icon);
    const bz::Color3B tint = collected ? kCollectedGrey : bz::Color3B(255, 255, 255);
    if (collected) icon->setColor(kCollectedGrey);
    NumberSprite* amount = NumberSprite::create(todayBonus[f], NumberSprite::kSmall, NumberSprite::kCentre, tint, true);
    const bz::Size is = icon->getContentSize();
    amount->setPosition(is.width / 2, day7 ? 12 : 5);
    icon->addChild(amount);

    // The caption pictures of both sets are two ids apart per day: day 4 (f = 3) is the set's
    // first id + 6.
    bz::Sprite* dayCaption = uiSpriteGet((collected ? UI_DAY1_CAPTION_DONE : UI_DAY1_CAPTION) + 2 * f);
    dayCaption->setPosition(cs.width / 2, 10);
    cell->addChild(dayCaption);

    if (collected) {
      bz::Sprite* stamp = uiSpriteGet(UI_CHECKIN_STAMP);
      stamp->setPosition(97 + 52 * col, 260 - 70 * row);
      // The stamp joins the board above the cells (z 2 over 1), so it can overlap a cell's edge
      // without being covered by the next cell.
      board->addChild(stamp, 2);
    }
  }

  auto* ok = bz::MenuItemSprite::create(uiSpriteGet(UI_OK_BUTTON), uiSpriteGet(UI_OK_BUTTON_PRESSED),
                                        uiSpriteGet(UI_OK_BUTTON_PRESSED),
                                        bz::MenuItem::bind(this, &RankingScene::dayRewardOk));
  ok->setPosition(sceneSize.width / 2, sceneSize.height / 2 - 10 - 121 - ok->getContentSize().height / 2);
  auto* okMenu = bz::Menu::create(ok);
  okMenu->setPosition(0, 0);
  board->addChild(okMenu, 3);
}

void RankingScene::drawDayRewardAndroid() {
  // The game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("--------------------------------------drawDayRewardAndroid()");
  // Run as an action, so the board is built when the engine steps the hub's actions and not inside
  // the caller.
  runAction(bz::CallFunc::create(this, &RankingScene::drawDayReward));
}

void RankingScene::dayRewardOk(bz::Ref*) {
  // A second tap finds no board and does nothing, so the closing message appears once.
  if (!dayRewardLayer) return;
  dayRewardLayer->removeFromParent();
  // Cleared because the removal may free the board, and drawDayReward() would otherwise remove it
  // a second time.
  dayRewardLayer = nullptr;
  popupCommonAdd(this, POPUP_COMMON_TEXT, appInfo.day_reward_text, kDayRewardDoneZ);
}
