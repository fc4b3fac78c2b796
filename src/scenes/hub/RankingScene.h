// The ranking hub: the weekly tournament among the player's friends (a scrolling list with a
// send-wobblet button per friend), last week's final result once a week, the player's wobblets,
// coins, level and the tournament clock along the top, and the menu that leads to the item shop,
// the settings, the mailbox, the shops, achievements, the leaderboard and the invite popup.
//
// Three login modes: social (the full hub), guest (appInfo.guest: a login panel instead of the
// friends) and offline play (appInfo.isOfflinePlay: no server, seven characters to beat and a
// login row). The scene is a layer under tag 102 in an otherwise empty engine scene, scaled by
// appGraphicInfo.fitScale; every route to the hub builds a new one.
//
// Fields are public and read by name like the game's other records.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/WeakPtr.h"
#include "engine/scene/Layer.h"
#include "src/net/NetHooks.h"
#include "src/scenes/common/StatusDisplays.h"

namespace bz {
class Menu;
class MenuItem;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace bz

class Popup_Message;
class ScrollLayer;

// Menu button tags (the action table of the hub's menu).
enum RankingMenuTag : int {
  HUB_TAG_PLAY = 0,
  HUB_TAG_SETTINGS = 1,
  HUB_TAG_MAILBOX = 2,
  HUB_TAG_COIN_PLUS = 3,
  HUB_TAG_WOBBLET_PLUS = 4,
  HUB_TAG_ACHIEVEMENTS = 5,
  HUB_TAG_ADD_FRIENDS = 6,
  HUB_TAG_RECORD = 7,  // the player's own row in the weekly list
  HUB_TAG_ADD_COINS = 8,
  HUB_TAG_GUEST_LOGIN = 9,
  HUB_TAG_LEADERBOARD = 10,
  HUB_TAG_WEEK_BACK = 11,   // last week's page: back to the weekly ranking
  HUB_TAG_WEEK_SHARE = 12,  // last week's page: share the final rank
};
inline constexpr int HUB_SEND_BUTTON_TAG_BASE = 3999;  // row i's send button is tagged i + 3999

// Pages.
inline constexpr int RANKING_STATE_WEEK_FINAL = 0;
inline constexpr int RANKING_STATE_WEEKLY = 1;

// The offline ranking's fixed characters, best first.
struct SingleRankingCharacter {
  int32_t score;
  const char* name;
};
inline constexpr int SINGLE_RANKING_CNT = 7;
extern const SingleRankingCharacter singleRankingList[SINGLE_RANKING_CNT];

class RankingScene : public bz::Layer, public NetworkCallbackTarget, public StatusDisplays {
 public:
  static constexpr float kRowHeight = 55;
  static constexpr float kListWidth = 300;
  static constexpr bz::Rect kScrollRect{10, 120, 300, 219};
  static constexpr int kTitleCoverZ = 40;
  static constexpr int kDayRewardZ = 100;
  static constexpr int kDayRewardDoneZ = 101;
  static constexpr int kNoticeZ = 55;

  // A new hub in a new engine scene (the caller puts it on screen).
  static bz::Scene* scene();
  // Registers scene() as the hub kind with the scene switch.
  static void registerSceneKind();
  static RankingScene* create();
  ~RankingScene() override;

  // ---- pages and lists ----
  void setRankingState(int state);
  void setFinalRank() override;
  void rankingReset() override;
  void setWeekFinal();
  void setSingleRanking();
  void drawMailCount() override;
  void drawMailCountAndroid();

  // ---- menu ----
  void rankingMenuButtonClick(bz::Ref* sender);
  void rankingMenuButtonCallback();
  void gameStartCallback();

  void callfunc_network(int packetType, int state) override;
  void replaceTitle();
  void replaceTitleCallback();
  void cloudReset();

  void update(float dt) override;
  bool accountPopupShown() const;
  void startCoinHintBlink();
  void onKeyBackClicked() override;
  bool onTouchBegan(bz::Touch* touch) override;
  void onTouchMoved(bz::Touch* touch) override;
  void onTouchEnded(bz::Touch* touch) override;
  void onTouchCancelled(bz::Touch* touch) override;
  // The same with GL points (tests and the touch handlers).
  bool touchBeganAt(bz::Vec2 p);
  void touchMovedAt(bz::Vec2 p);
  void touchEndedAt(bz::Vec2 p);

  // ---- status displays ----
  void heartSpriteInit();
  void heartSpriteSet(float dt);
  void coinSpriteInit();
  void coinSpriteSet();
  void lvSpriteInit();
  void lvSpriteSet();
  void rankRemainTimeInit();
  void rankRemainTimeSet(float dt);
  void drawDayReward() override;
  void drawDayRewardAndroid();
  void dayRewardOk(bz::Ref* sender);

  // ---- fields ----
  bz::Size sceneSize;
  bz::Node* bgLayer = nullptr;  // children of this layer, as is the cover
  bz::Node* listLayer = nullptr;
  bz::Node* buttonLayer = nullptr;
  ScrollLayer* scrollLayer = nullptr;
  bz::Sprite* titleCover = nullptr;
  int rankingState = RANKING_STATE_WEEKLY;
  bz::Node* weekFinalLayer = nullptr;
  bool listBuilt = false;
  int playerRow = 0;
  bz::Node* mailBadge = nullptr;
  bz::Node* mailCountLabel = nullptr;
  float playBaseScale = 1.f;
  bz::Node* pressedButton = nullptr;
  int pressedTag = -1;
  bool bgmStarted = false;
  bz::Sprite* clouds[3] = {};
  bz::Sprite* headerTab = nullptr;

  // Menu pieces the pages show and hide.
  bz::Menu* menu = nullptr;
  bz::MenuItem* buttons[13] = {};  // by tag; null where the mode has no such button
  bz::Node* addFriendsCaption = nullptr;
  bz::Node* coinHint = nullptr;
  bz::Node* guestPanel = nullptr;
  bz::WeakPtr<Popup_Message> messagePopup;

  // The tournament clock and the check-in board (the other status displays are StatusDisplays').
  bz::Sprite* tourDigits[7] = {};
  bz::Sprite* tourColons[2] = {};
  bz::Sprite* tourDayMark = nullptr;
  bz::Node* dayRewardLayer = nullptr;

 protected:
  RankingScene() = default;
  bool init();

 private:
  void buildBackground();
  void buildBoards();
  void buildMenu();
  void buildButtonPieces();
  bz::MenuItem* addMenuButton(bz::Node* normal, bz::Node* pressed, int tag);
  void setButtonGroupVisible(bool visible);
  void weekFinalRows();
  void offlineRowTouched();
  void sendButtonTouched(int row, float x);
  void invitePopupAdd(int kind);
  void reenableMenu();
  bz::Vec2 listPoint(bz::Vec2 glPoint) const;
};

// Shows digit `d` (0..9) of the plain digit strip on a sprite of that strip (UI ids 44..53).
void hubDigitSet(bz::Sprite* digit, int d);
