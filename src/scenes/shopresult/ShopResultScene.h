// The scene around one game: before it the item shop (pick up to three items, pay, start), after it
// the result (score, experience, coins), the level-up celebration and the rank-up board. The view
// it opens with comes from shopResultInitState: SHOP_VIEW_SHOP or SHOP_VIEW_RESULT.
//
// The scene is a layer under tag 101 in an otherwise empty engine scene, scaled by
// appGraphicInfo.fitScale. Fields are public and read by name like the game's other records.
// Every button handler does nothing while isButtonLock() holds or once the scene is leaving.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "src/net/NetHooks.h"
#include "src/scenes/common/StatusDisplays.h"
#include "src/state/ListObjects.h"
#include "src/state/ShopView.h"  // ShopResultView: the views of the scene (viewState)

namespace bz {
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}  // namespace bz

class NumberSprite;

// Button tags.
enum ShopResultTag : int {
  SHOP_TAG_BACK = 1000,
  SHOP_TAG_VIEW_NONE = 1001,
  SHOP_TAG_VIEW_SHOP = 1002,
  SHOP_TAG_COIN_PLUS = 1003,
  SHOP_TAG_WOBBLET_PLUS = 1004,
  SHOP_TAG_LEVEL_OK = 1005,
  SHOP_TAG_LEVEL_BRAG = 1006,
  SHOP_TAG_RANK_OK = 1007,
  SHOP_TAG_RANK_BRAG = 1008,
  SHOP_TAG_ITEM_FIRST = 1011,  // .. 1016
  SHOP_TAG_SLOT_FIRST = 1020,  // .. 1022
  SHOP_TAG_LIKE = 1023,
  SHOP_TAG_FREE_COINS = 1024,
  SHOP_TAG_RESULT_NEXT = 1025,
  SHOP_TAG_RESULT_HUB = 1026,
  SHOP_TAG_RESULT_BRAG = 1027,
};

inline constexpr int SHOP_ITEM_CNT = 6;
inline constexpr int SHOP_SLOT_CNT = 3;
inline constexpr int SHOP_POPUP_Z = 10;

class ShopResultScene : public bz::Layer, public NetworkCallbackTarget, public StatusDisplays {
 public:
  // A new scene of this kind (view from shopResultInitState) in a new engine scene.
  static bz::Scene* scene();
  // Registers scene() as the shop-and-result scene kind with the scene switch.
  static void registerSceneKind();
  static ShopResultScene* create();
  ~ShopResultScene() override;

  // ---- views ----
  void setState(int view);
  void update(float dt) override;
  void onKeyBackClicked() override;
  void callfunc_network(int packetType, int state) override;
  // The Java side asks for the title: switches next frame, without a transition.
  void replaceTitle();
  void replaceTitleCallback();

  // ---- shop ----
  void gameStart(bz::Ref* sender);
  void gameStartCallback();
  void buttonClickItem(bz::Ref* sender);
  // Toggles item position t (0..5) in the chosen slots.
  void buttonClickSelectItemCheck(int t);
  void buttonClickItemCallback(int tag);
  // An item button (position 0..5) pressed by code: the same toggle as a tap, without the checks
  // that hold player input.
  void pressItemByCode(int t);
  void buttonClick(bz::Ref* sender);
  void buttonClickCallback(bz::Ref* sender);
  void setShopOpenLayer();
  void itemOpenOkButtonClick(bz::Ref* sender);
  void heartTick(float dt);
  void removeHeartTick();

  // ---- status displays ----
  void heartSpriteInit();
  void heartSpriteSet(float dt);
  void coinSpriteInit();
  void coinSpriteSet();
  void lvSpriteInit();
  void lvSpriteSet(int level);
  void lvSpriteSetCallback();

  // ---- result views ----
  void resultLayerSet();
  void gameResultLayerSet();
  void levelUpLayerSet();
  void rankUpLayerSet();
  void startResultScoreAni();
  void buttonClickResult(bz::Ref* sender);
  void makeStar();
  void starSchedule(float dt);
  void removeStar(bz::Node* star);
  void makeParticle();
  void rankupNumChange(bz::Node* row, int rank);

  // ---- figures the result views show ----
  int resultScore() const;     // "currentscore"
  int resultBonus() const;     // B = score x bonus / 100, never below 0
  int resultTotal() const;     // score + B, saturating
  int experienceGain() const;  // afterUserInfo.exp - bf_exp
  bool levelChanged() const;
  bool rankImproved() const;

  // ---- fields ----
  bz::Size winSize;
  int viewState = -1;
  bool frameSeen = false;
  float viewTime = 0;
  bool busy = false;
  bool gameStarting = false;
  bool replaying = false;
  bool leaving = false;  // a switch to another scene was asked for
  bool titleRequested = false;

  bz::Node* bgLayer = nullptr;
  bz::Node* shopLayer = nullptr;
  bz::Node* itemLayer = nullptr;
  bz::Node* blockShopLayer = nullptr;
  bz::Node* resultLayer = nullptr;
  bz::Node* gameResultLayer = nullptr;
  bz::Node* levelUpLayer = nullptr;
  bz::Node* rankUpLayer = nullptr;
  bz::Node* commonBox = nullptr;

  bz::Menu* topMenu = nullptr;  // coin and wobblet "+"
  bz::MenuItemSprite* coinPlus = nullptr;
  bz::MenuItemSprite* wobbletPlus = nullptr;
  bz::MenuItemSprite* playButton = nullptr;
  bz::MenuItemSprite* backButton = nullptr;
  bz::Menu* itemMenu = nullptr;
  bz::MenuItemSprite* itemButtons[SHOP_ITEM_CNT] = {};
  bz::Sprite* checkMarks[SHOP_ITEM_CNT] = {};
  bz::MenuItemSprite* slotButtons[SHOP_SLOT_CNT] = {};
  int slotItem[SHOP_SLOT_CNT] = {-1, -1, -1};
  bz::Sprite* slotIcons[SHOP_SLOT_CNT] = {};
  bz::Label* infoLabel = nullptr;
  bz::Node* openLayer = nullptr;
  bz::Sprite* flyingHeart = nullptr;
  float particleTimer = 0;
  int particleWait = 0;
  int particleBursts = 0;  // bursts made (each a "lvup.plist" system when the file exists)

  // status displays (the pieces are StatusDisplays')
  int levelShown = 0;

  // result views
  bool newRecord = false;
  int scoreStep = 0;
  NumberSprite* scoreNumber = nullptr;
  NumberSprite* bonusNumber = nullptr;
  NumberSprite* expNumber = nullptr;
  NumberSprite* coinNumber = nullptr;
  bz::Sprite* bonusBox = nullptr;  // holds the bonus percentage
  float starTime = 0;
  int starsMade = 0;
  int oldLevel = 0;
  int newLevel = 0;
  bz::RefPtr<RankObject> overtakenFriend;
  bz::RefPtr<RankObject> ownFriendRecord;
  bz::Node* friendRow = nullptr;  // rank-up rows (children of rankUpLayer)
  bz::Node* playerRow = nullptr;
  int overtakenPosition = 0;  // 1-based place of the overtaken friend, 0 without one
  char overtakenId[128] = {};

 protected:
  ShopResultScene() = default;
  bool init();

 private:
  void buildBackground();
  void buildCommonBox();
  void buildShopMenu();
  void buildItemGrid();
  void showShopView();
  void itemSlotsApply(const int before[SHOP_SLOT_CNT]);
  bool itemLocked(int t) const;
  bool freeItemChosen() const;
  void lockAllMenus(bool enabled);
  void sceneSwitch(int kind, bool fade);
  void celebrationPieces(bz::Node* layer, float raysY);
  void sparkleFrame(float dt);
  void postedNoticeFrame();
  void levelUpButton(int tag, bz::Node* sender);
  void rankUpButton(int tag, bz::Node* sender);
  bz::Node* particleParent() const;
  void itemPress(int tag);

  bool heartTicking_ = false;
};
