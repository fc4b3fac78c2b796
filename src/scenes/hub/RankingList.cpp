// The hub's lists: this week's friends, the offline characters, last week's result page, and the
// touches on the list rows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/net/NetworkManager.h"
#include "src/scenes/common/PopupInvite.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/sprites/UiSprites.h"

// Must stay sorted from the highest score down: setSingleRanking() finds the player's place by
// stopping at the first lower score.
const SingleRankingCharacter singleRankingList[SINGLE_RANKING_CNT] = {
    {534300, "Smile Green"},       {425000, "Angry Red"},  {303310, "Strong Yellow"}, {225464, "Exciting Blue"},
    {154464, "Full Belly Purple"}, {54609, "Alien Bumpy"}, {14609, "Smart Sheep"},
};

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
// Has to agree with kRowHeight, which places the rows; otherwise touches drift further from the
// drawn rows the deeper the list goes.
constexpr int kRowDepth = 55;  // rows in whole units, as the touch depth is counted
// The seven characters, the player's own row and the log-in row.
constexpr int kOfflineRows = 9;
constexpr float kSendButtonX = 265;
// The touch column around the send button, in the list's own space; both edges are excluded.
constexpr float kSendColumnLeft = 250;
constexpr float kSendColumnRight = 300;
constexpr int kSendLifeReady = kRemainLifeSendNow;

bool isPlayer(const char* id) { return id && std::strcmp(id, appInfo.social_id) == 0; }

// A list that was never set counts as empty, so the callers need no null test before looping.
size_t rankingCount(const bz::Array* list) { return list ? list->count() : 0; }

// A position as whole units for the row arithmetic. A drag far off the screen can carry the list
// to any float (even past int's range, or to NaN), where a plain cast is undefined; the row test
// only needs to know such a place is beyond every row, so it is kept within +-1e8.
int rowCoordinate(float v) {
  constexpr float kFar = 1e8f;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kFar, kFar));
}

}  // namespace

// ---------------------------------------------------------------- this week

void RankingScene::rankingReset() {
  if (!scrollLayer) return;
  bz::Node* content = scrollLayer->content;
  // The old rows go even when no ranking is loaded. listBuilt is then false, which keeps
  // touchBeganAt() from looking for send buttons that are no longer there.
  if (listBuilt) {
    content->removeAllChildren();
    listBuilt = false;
  }
  if (!appInfo.ranking_loaded) return;

  bz::Array* list = appInfo.ranking_list;
  const int n = static_cast<int>(rankingCount(list));
  // The game's own log lines (the device's log readers look for them), not debug leftovers.
  bz::log("set rank");
  bz::log("rankList->count():%d", n);
  scrollLayer->setContentLayerSize({kListWidth, kRowHeight * static_cast<float>(n)});
  // Rows hang from the top edge; a short list still fills the view.
  const float top = content->getContentSize().height;

  if (n > 0) {
    // The player's own entry is in the list too, hence the - 1. The limits are exclusive: the
    // first achievement needs 11 friends, a list of 12.
    const int friends = n - 1;
    ANDROID_SendFriendsCnt(friends);
    if (friends > 10) achieveSet(ACHIEVE_FRIENDS_10);
    if (friends > 50) achieveSet(ACHIEVE_FRIENDS_50);
    if (friends > 100) achieveSet(ACHIEVE_FRIENDS_100);
  }

  int myRank = 0;
  // One pass over the friends, not one per row: a long ranking built in linear time.
  const auto friends = friendsById();
  for (int i = 1; i <= n; ++i) {
    auto* e = list->at<RankingJsonObject>(static_cast<size_t>(i - 1));
    // A missing entry leaves its row blank instead of closing the gap, so that rank, tag and touch
    // depth all keep pointing at the same list index.
    if (!e) continue;
    const auto found = friends.find(e->id);
    // Someone in the ranking without a friend record still gets a row, with an empty picture and
    // name.
    RankObject* f = found == friends.end() ? nullptr : found->second;
    const float rowTop = top - kRowHeight * static_cast<float>(i - 1);
    bz::Sprite* row = rankingSlotMake(f ? f->picture : "", i, nullptr, f ? f->name : "", e->score, e->lv, false, true);
    row->setPosition(0, rowTop - 5);
    content->addChild(row, 0, i);
    if (!isPlayer(e->id)) {
      const char* picture = e->remain_life_send_time == kSendLifeReady ? "rankingobj_02.png" : "rankingobj_03.png";
      bz::Sprite* send = bz::Sprite::create(picture);
      send->setPosition(kSendButtonX, rowTop - 25);
      // callfunc_network() works out this same tag from the list index to swap the picture after a
      // wobblet is sent, so both places must change together.
      content->addChild(send, 1, i + HUB_SEND_BUTTON_TAG_BASE);
    } else {
      bz::Sprite* record = bz::Sprite::create("record.png");
      record->setPosition(kSendButtonX, rowTop - 25);
      content->addChild(record, 1, HUB_TAG_RECORD);
      myRank = i;
    }
  }
  listBuilt = true;

  // Start with the player's row near the top of the view.
  const float b = kRowHeight * static_cast<float>(myRank);
  const float viewTop = kScrollRect.size.height;
  if (appInfo.isOfflinePlay) {
    float y = b <= 58 ? viewTop : (b < 336 ? b + 160 : 495);
    content->setPositionY(y);
  } else if (!appInfo.guest && n > 4) {
    const float all = kRowHeight * static_cast<float>(n);
    // Raising the content scrolls the list down, but never past its last row. With rows of 55,
    // rank 4 of 20 gives 220 + 160 = 380, while rank 19 gives 1205 and is held at the list's full
    // 1100.
    float y = b <= 58 ? viewTop : (all < b + 160 ? all : b + 160);
    content->setPositionY(y);
  }
  // The game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("myRank:%d", myRank);
  // The rows under a finger have just been replaced, so a drag begun on the old ones does not go
  // on.
  scrollLayer->touching = false;
}

// ---------------------------------------------------------------- offline

void RankingScene::setSingleRanking() {
  if (!scrollLayer) return;
  bz::Node* content = scrollLayer->content;
  content->removeAllChildren();
  scrollLayer->setContentLayerSize({kListWidth, kRowHeight * kOfflineRows});
  const float top = content->getContentSize().height;
  // Row 0 is the topmost; the content's y axis points up, so deeper rows get smaller values.
  auto rowY = [top](int row) { return top - kRowHeight * static_cast<float>(row) - 5; };

  const int score = persistedInt("currentscore");
  // k counts the characters with at least the player's score, so on a tie the player stands below.
  // A score of 200000 gives k = 4: the player is fifth, the log-in row follows, and the purple
  // character drops to sixth.
  int k = 0;
  while (k < SINGLE_RANKING_CNT && singleRankingList[k].score >= score) ++k;

  for (int c = 0; c < SINGLE_RANKING_CNT; ++c) {
    // Characters below the player move down past the player's row and the login row.
    const int row = c < k ? c : c + 2;
    // The log-in row takes up a place but no rank, so below the player the rank moves by one less
    // than the row.
    const int rank = c < k ? c + 1 : c + 2;
    bz::Sprite* slot =
        rankingSlotMake("", rank, nullptr, singleRankingList[c].name, singleRankingList[c].score, 1, false, true);
    slot->setPosition(0, rowY(row));
    content->addChild(slot, 0, row + 1);
  }
  bz::Sprite* me = rankingSlotMake("", k + 1, nullptr, "It's You!", score, 1, false, true);
  me->setPosition(0, rowY(k));
  content->addChild(me, 0, k + 1);

  auto* login = bz::Label::create("Play with Facebook Friends!", kFont, 15);
  login->setAnchorPoint({0, 0});
  login->setPosition(10, top - kRowHeight * static_cast<float>(k + 1) - 30);
  bz::Sprite* loginButton = bz::Sprite::create("rankingobj_04.png");
  loginButton->setPosition(250, login->getContentSize().height / 2);
  login->addChild(loginButton);
  if (k < SINGLE_RANKING_CNT && k % 2 == 0) {
    bz::Sprite* line = bz::Sprite::create("ranking_line.png");
    line->setAnchorPoint({0, 0});
    line->setPosition(-10, -22);
    login->addChild(line, -1);
  }
  content->addChild(login, 0, k + 2);

  // Counted from 1, so playerRow * kRowDepth is the border between the player's row and the log-in
  // row, around which touchBeganAt() looks for a tap.
  playerRow = k + 1;
  invitePopupAdd(POPUP_INVITE_LOGIN_TOURNAMENT);
  scrollLayer->touching = false;
}

// ---------------------------------------------------------------- last week

void RankingScene::setWeekFinal() {
  // Each call builds the page afresh, so the old one is removed first; otherwise two would lie on
  // top of each other.
  if (weekFinalLayer) weekFinalLayer->removeFromParent();
  weekFinalLayer = bz::Node::create();
  addChild(weekFinalLayer, 2);
  auto place = [this](const char* file, float x, float y) {
    bz::Sprite* s = bz::Sprite::create(file);
    s->setAnchorPoint({0, 0});
    s->setPosition(x, y);
    weekFinalLayer->addChild(s);
    return s;
  };

  bz::Sprite* scoreBox = place("ranking_box_yourscore.png", 0, 258);
  const bz::Size box = scoreBox->getContentSize();
  std::string text = std::string(getText(TEXT_WEEK_BEGUN)) + "\n" + getText(TEXT_CHECK_LAST_WEEK);
  auto* label =
      bz::Label::create(text, kFont, 12, bz::Size(300, 40), bz::TextHAlignment::Center, bz::TextVAlignment::Center);
  label->setColor(bz::Color3B(0, 0, 0));
  label->setPosition(box.width / 2, box.height / 2 + 40);
  scoreBox->addChild(label);

  place("ranking_box_2.png", 0, 108);
  place("ranking_result_2.png", 0, 83);
  place("yourranking.png", 17, 324);
  place("ui_rankings_tap.png", 16, 380);
  place("newweek.png", 92, 388);

  weekFinalRows();

  auto* weekMenu = bz::Menu::create();
  weekMenu->setPosition(0, 0);
  // x and the fixed 19 name the button's lower-left corner. The taps go to the same handler as the
  // hub's main menu and are told apart by tag.
  auto addButton = [&](int normal, int pressed, int tag, float x) {
    auto* item = bz::MenuItemSprite::create(uiSpriteGet(normal), uiSpriteGet(pressed),
                                            bz::MenuItem::bind(this, &RankingScene::rankingMenuButtonClick));
    item->setTag(tag);
    const bz::Size s = item->getContentSize();
    item->setPosition(x + s.width / 2, 19 + s.height / 2);
    weekMenu->addChild(item);
    buttons[tag] = item;
  };
  addButton(UI_OK_BUTTON, UI_OK_BUTTON_PRESSED, HUB_TAG_WEEK_BACK, 37);
  addButton(UI_BRAG_BUTTON, UI_BRAG_BUTTON_PRESSED, HUB_TAG_WEEK_SHARE, 191);
  weekFinalLayer->addChild(weekMenu, 1);
}

// Fills the three places of the result board and, for a player who took part, the separate row in
// the box above it.
void RankingScene::weekFinalRows() {
  bz::Array* list = appInfo.last_ranking_list;
  const size_t n = rankingCount(list);
  auto addRow = [this](bz::Sprite* row, float y, int tag) {
    row->setPosition(11, y);
    weekFinalLayer->addChild(row, 0, tag);
  };

  // A guest sees the first place if both its entry and its friend record are known, and blank rows
  // for the rest, so the board always has three rows.
  if (appInfo.guest) {
    auto* first = n > 0 ? list->at<RankingJsonObject>(0) : nullptr;
    RankObject* f = first ? getSameIdObj(first->id) : nullptr;
    if (first && f) {
      addRow(rankingSlotMake(f->picture, 1, nullptr, f->name, first->score, first->lv, false, true), 253, 1);
    } else {
      addRow(rankingSlotMake("", 1, nullptr, "", 0, 1, false, true), 253, 1);
    }
    addRow(rankingSlotMake("", 2, nullptr, "", 0, 1, false, true), 198, 2);
    addRow(rankingSlotMake("", 3, nullptr, "", 0, 1, false, true), 143, 3);
    return;
  }

  for (size_t i = 0; i < n; ++i) {
    auto* e = list->at<RankingJsonObject>(i);
    if (!e) continue;
    const int rank = static_cast<int>(i) + 1;
    if (i < 3) {
      RankObject* f = getSameIdObj(e->id);
      // Unlike this week's list, a missing friend record falls back to the name carried by the
      // entry itself.
      addRow(rankingSlotMake(f ? f->picture : "", rank, nullptr, f ? f->name : e->label, e->score, e->lv, false, true),
             253 - kRowHeight * static_cast<float>(i), rank);
    }
    // The loop runs on past third place to find the player at any rank. A player among the first
    // three is drawn twice, on the board and in the box.
    if (isPlayer(e->id)) {
      RankObject* me = getSameIdObj(appInfo.social_id);
      addRow(rankingSlotMake(me ? me->picture : "", rank, nullptr, appInfo.social_name, e->score, e->lv, false, false),
             315, HUB_TAG_RECORD);
    }
  }
}

// ---------------------------------------------------------------- touches

bz::Vec2 RankingScene::listPoint(bz::Vec2 glPoint) const {
  // The hub is scaled to fit the screen, so screen points are taken into the list's own space.
  return listLayer ? listLayer->convertToNodeSpace(glPoint) : glPoint;
}

bool RankingScene::onTouchBegan(bz::Touch* touch) { return touchBeganAt(touch->getLocation()); }
void RankingScene::onTouchMoved(bz::Touch* touch) { touchMovedAt(touch->getLocation()); }
void RankingScene::onTouchEnded(bz::Touch* touch) { touchEndedAt(touch->getLocation()); }
// A cancelled touch ends the drag like a lifted finger, so the scroll layer is not left holding
// it.
void RankingScene::onTouchCancelled(bz::Touch* touch) { touchEndedAt(touch->getLocation()); }

bool RankingScene::touchBeganAt(bz::Vec2 p) {
  // The list is hidden while last week's page is up, and a touch there must not reach the rows
  // beneath.
  if (isButtonLock() || !scrollLayer || !listLayer->isVisible()) return false;
  const bz::Vec2 q = listPoint(p);
  const bz::Rect view(scrollLayer->getPositionX(), scrollLayer->getPositionY(), scrollLayer->getContentSize().width,
                      scrollLayer->getContentSize().height);
  if (!view.containsPoint(q)) return false;
  // The scroll layer is given the screen point, while the row tests below use the point in the
  // list's space. A touch on a send button also starts a drag.
  scrollLayer->touchBegan(p);

  const int contentTop = rowCoordinate(scrollLayer->content->getPositionY());
  const int inView = rowCoordinate(q.y) - rowCoordinate(scrollLayer->getPositionY());
  // How far the touch lies below the list's top edge. With the content at 495 and a touch 285
  // above the view's bottom, d is 210, and 210 / 55 gives index 3, the fourth row.
  const int d = contentTop - inView;

  if (appInfo.isOfflinePlay) {
    // The band reaches 26 units to either side of the border below the player's row, which takes
    // in the log-in line without needing an exact hit.
    if (playerRow * kRowDepth - 26 <= d && d <= playerRow * kRowDepth + 26) offlineRowTouched();
  } else if (listBuilt && d > 0 && d % kRowDepth != 0) {
    // Exact multiples of the row depth are the borders between rows and belong to neither.
    sendButtonTouched(d / kRowDepth, q.x);
  }
  return true;
}

void RankingScene::touchMovedAt(bz::Vec2 p) {
  if (isButtonLock() || !scrollLayer) return;
  scrollLayer->touchMoved(p);
}

void RankingScene::touchEndedAt(bz::Vec2 p) {
  if (isButtonLock() || !scrollLayer) return;
  scrollLayer->touchEnded(p);
}

void RankingScene::offlineRowTouched() {
  if (isNetworkConntect()) {
    // Cleared before the scene changes, because the new hub's init() reads it to choose between
    // the offline and the online build.
    appInfo.isOfflinePlay = 0;
    ANDROID_SetOfflinePlay(0);
    sceneReplace(SCENE_KIND_HUB, false);
    FB_Login();
  } else {
    popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_NO_NETWORK), POPUP_Z);
  }
}

void RankingScene::sendButtonTouched(int row, float x) {
  // Written as a negated range so that a NaN position is turned away as well.
  if (!(x > kSendColumnLeft && x < kSendColumnRight)) return;
  bz::Array* list = appInfo.ranking_list;
  // A touch in the empty space below a short list gives a row past its end.
  if (row < 0 || static_cast<size_t>(row) >= rankingCount(list)) return;
  auto* e = list->at<RankingJsonObject>(static_cast<size_t>(row));
  if (!e) return;
  if (isPlayer(e->id)) {
    // The answer comes back through callfunc_network(), which opens the record popup.
    packetRequest(PacketType_record);
  } else if (e->remain_life_send_time == kSendLifeReady) {
    // The send answer is matched to its row by this id, so it must be stored before the request
    // goes out.
    boundedTextCopy(appUserInfo.life_friend_id, e->id);
    // The game's own log line (the device's log readers look for it), not a debug leftover.
    bz::log("id:%s, score:%d, lv:%d", e->id, e->score, e->lv);
    FB_SendWobbletRequest(e->id);
  }
}
