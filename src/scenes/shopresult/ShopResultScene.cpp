/*
 * Runs the screen around a game: the shop where items are chosen before a start, and the result,
 * level-up and rank-up views. init() builds the layers, and setState() then switches between views
 * mainly by showing and hiding them. Most presses run through a short pulse into
 * buttonClickCallback(), while a start goes from gameStart() through the heart's flight to
 * gameStartCallback() and, online, waits for the answer in callfunc_network(). The flags busy,
 * gameStarting and leaving are shared by these paths and keep presses and late callbacks from
 * overlapping. Earlier item choices are put back through pressItemByCode(), which toggles, so the
 * slots are checked first.
 */
#include "src/scenes/shopresult/ShopResultScene.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Ads.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/net/NetworkManager.h"
#include "src/scenes/common/NormalGame.h"
#include "src/scenes/shopresult/ShopResultInternal.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupShop.h"
#include "src/ui/sprites/SpriteBG.h"
#include "src/ui/sprites/UiSprites.h"

using namespace shopresult;

namespace {

constexpr int kUiWobblet = 174;
constexpr int kUiCoinPlus = 245;
constexpr int kUiWobbletPlus = 246;
constexpr int kUiCloud = 236;
// Compared with viewTime, which restarts when the result view opens, so a back key pressed just
// before cannot close it at once.
constexpr float kBackKeyAfter = 0.6f;
constexpr float kResultBackKeyAfter = 0.5f;
constexpr float kCloudSeconds = 20.f;
constexpr int kTopMenuZ = 3;
// One above the trail, so the heart is drawn over its own particles.
constexpr int kFlyingHeartZ = 6;
constexpr int kHeartTrailZ = 5;
constexpr const char* kHeartTickKey = "heartTick";

}  // namespace

// ---------------------------------------------------------------- shared builders

namespace shopresult {

// Needs the final scale already set and a node anchored at its centre. A picture 100 wide at scale
// 0.9 placed at x = 167 gets its centre at 167 + 45 = 212.
void placeByCorner(bz::Node* node, float x, float y) {
  const bz::Size size = node->getContentSize();
  node->setPosition(x + size.width * node->getScaleX() / 2, y + size.height * node->getScaleY() / 2);
}

bz::MenuItemSprite* uiButton(int normalUi, int selectedUi, int disabledUi, int tag, bz::MenuItem::Callback cb) {
  bz::MenuItemSprite* item =
      bz::MenuItemSprite::create(uiSpriteGet(normalUi), selectedUi >= 0 ? uiSpriteGet(selectedUi) : nullptr,
                                 disabledUi >= 0 ? uiSpriteGet(disabledUi) : nullptr, std::move(cb));
  item->setTag(tag);
  return item;
}

bz::MenuItemSprite* fileButton(const char* file, int tag, bz::MenuItem::Callback cb) {
  bz::MenuItemSprite* item = bz::MenuItemSprite::create(bz::Sprite::create(file), nullptr, std::move(cb));
  item->setTag(tag);
  return item;
}

// With no button to animate, `then` still runs, at once, so the action behind a press is not lost.
// Otherwise it runs after 0.2 s.
void buttonPulse(bz::Node* button, std::function<void()> then) {
  if (!button) {
    if (then) then();
    return;
  }
  // The pulse is relative to the button's own scale: one at 0.9 grows to 1.08 and returns to 0.9,
  // not to 1.
  const float base = button->getScale();
  // An empty function must not be wrapped in a CallFunc, since calling it would fail.
  if (then) {
    button->runAction(bz::Sequence::create(bz::ScaleTo::create(0.1f, base * 1.2f), bz::ScaleTo::create(0.1f, base),
                                           bz::CallFunc::create(std::move(then))));
  } else {
    button->runAction(bz::Sequence::create(bz::ScaleTo::create(0.1f, base * 1.2f), bz::ScaleTo::create(0.1f, base)));
  }
}

void screenBlend(bz::Sprite* sprite) { sprite->setBlendFunc(bz::BlendFunc::screen()); }

bz::Node* particleAt(const char* file, bz::Vec2 position) {
  bz::ParticleSystem* p = bz::ParticleSystem::create(file);
  if (!p) return nullptr;
  p->setPosition(position);
  return p;
}

}  // namespace shopresult

// ---------------------------------------------------------------- building

bz::Scene* ShopResultScene::scene() {
  bz::Scene* s = bz::Scene::create();
  ShopResultScene* layer = ShopResultScene::create();
  // If the layer cannot be made, the caller still gets a scene, only an empty one, rather than
  // null.
  if (!layer) return s;
  layer->setScale(appGraphicInfo.fitScale);
  sceneMainLayerRegister(s, layer, SCENE_KIND_SHOP_RESULT);
  return s;
}

void ShopResultScene::registerSceneKind() {
  setSceneFactory(SCENE_KIND_SHOP_RESULT, [] { return ShopResultScene::scene(); });
}

// A scene whose init() fails is deleted here and never reaches the autorelease pool; otherwise the
// pool holds it until a parent retains it.
ShopResultScene* ShopResultScene::create() {
  auto* scene = new ShopResultScene();
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return bz::autoreleased(scene);
}

ShopResultScene::~ShopResultScene() {
  // Cleared only if it still points here: the next scene may have put itself there before this one
  // is destroyed.
  if (appInfo.scene_layer == this) appInfo.scene_layer = nullptr;
}

// The order matters: winSize comes first because the builders place things by it, then the empty
// layers, then the builders that fill them. setState() comes near the end because opening the shop
// view presses item buttons that must already exist.
bool ShopResultScene::init() {
  winSize = appGraphicInfo.winSize;
  if (winSize.width <= 0 || winSize.height <= 0) winSize = bz::Size(DESIGN_WIDTH, DESIGN_HEIGHT);
  setKeypadEnabled(true);
  setTouchEnabled(true);
  sceneLayerSet(this);
  appInfo.scene_type = SCENE_KIND_SHOP_RESULT;

  bgLayer = bz::Node::create();
  addChild(bgLayer, 0);
  shopLayer = bz::Node::create();
  addChild(shopLayer, 0);
  itemLayer = bz::Node::create();
  shopLayer->addChild(itemLayer, 1);
  blockShopLayer = bz::Node::create();  // kept empty: the block shop never opened
  shopLayer->addChild(blockShopLayer, 1);
  resultLayer = bz::Node::create();
  addChild(resultLayer, 1);
  gameResultLayer = bz::Node::create();
  addChild(gameResultLayer, 1);
  levelUpLayer = bz::Node::create();
  resultLayer->addChild(levelUpLayer, 1);
  rankUpLayer = bz::Node::create();
  resultLayer->addChild(rankUpLayer, 1);
  commonBox = bz::Node::create();
  shopLayer->addChild(commonBox, 0);
  commonBox->setVisible(false);

  buildBackground();
  buildCommonBox();
  buildShopMenu();
  buildItemGrid();
  resultLayerSet();
  // Built early only when the scene opens on the result; otherwise setState() builds it when that
  // view is first shown.
  if (shopResultInitState == SHOP_VIEW_RESULT) gameResultLayerSet();

  if (!appInfo.isOfflinePlay) heartSpriteInit();
  if (!appInfo.isOfflinePlay) coinSpriteInit();
  if (!appInfo.isOfflinePlay) lvSpriteInit();
  if (!appInfo.isOfflinePlay) heartSpriteSet(0);

  // The coin shop takes back a choice the player could not pay for through the item buttons.
  bz::WeakPtr<ShopResultScene> self(this);
  // The registered function can outlive this scene, so it holds a weak pointer and does nothing
  // once the scene is gone.
  setItemShopItemPress([self](int t) {
    if (ShopResultScene* scene = self.get()) scene->pressItemByCode(t);
  });

  scheduleUpdate();
  // Anything but a known view opens the shop, so the scene never shows two views at once.
  const int view = shopResultInitState;
  setState(view >= SHOP_VIEW_SHOP && view <= SHOP_VIEW_BLOCKED ? view : SHOP_VIEW_SHOP);
  // The game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("metapsCheck!!!!!");
  ANDROID_MetapsCheck();
  return true;
}

void ShopResultScene::buildBackground() {
  const float w = winSize.width, h = winSize.height;
  if (SpriteBG* sky = SpriteBG::create("bg_sky.png")) {
    const float pw = sky->getContentSize().width;
    if (pw > 0) sky->setScale(w / pw);
    sky->setPosition(w / 2, h / 2);
    fillScaleStretch(sky);
    bgLayer->addChild(sky, 0);
  }
  for (int i = 0; i < 20; ++i) {
    // Picks one of seven consecutive star pictures, UI_STAR_1 to UI_STAR_1 + 6.
    bz::Sprite* star = uiSpriteGet(UI_STAR_1 + static_cast<int>(lrand48() % 7));
    const float x = 7 + static_cast<float>(lrand48() % 307);
    // Keeps the stars near the top: y runs from 409 to 568 on a window 568 high, and from 405 to
    // 474 on other heights. x runs from 7 to 313.
    const float y = h == 568 ? 568 - static_cast<float>(lrand48() % 160) : 474 - static_cast<float>(lrand48() % 70);
    star->setPosition(x, y);
    bgLayer->addChild(star, 1);
  }
  // Three clouds side by side drift one window width in 20 s, then all jump back together.
  bz::Sprite* clouds[3];
  for (int k = 0; k < 3; ++k) {
    clouds[k] = uiSpriteGet(kUiCloud);
    bgLayer->addChild(clouds[k], 1);
  }
  const float cw = clouds[0]->getContentSize().width;
  // Each cloud is made as wide as the window so that the three join without gaps; a picture of
  // width 0 keeps scale 1 instead of dividing by zero.
  const float scale = cw > 0 ? w / cw : 1.f;
  for (int k = 0; k < 3; ++k) {
    bz::Sprite* cloud = clouds[k];
    // With w = 320 the clouds start at -320, 0 and 320 and end at 0, 320 and 640. The pictures are
    // alike, so the jump back is not seen, and Place sets the exact start again so that no
    // rounding error builds up.
    const bz::Vec2 start(w * static_cast<float>(k - 1), 20);
    cloud->setScale(scale);
    cloud->setPosition(start);
    cloud->runAction(bz::RepeatForever::create(
        bz::Sequence::create(bz::MoveBy::create(kCloudSeconds, {w, 0}), bz::Place::create(start))));
  }

  topMenu = bz::Menu::create();
  topMenu->setPosition(0, 0);
  coinPlus = uiButton(kUiCoinPlus, -1, -1, SHOP_TAG_COIN_PLUS, bz::MenuItem::bind(this, &ShopResultScene::buttonClick));
  wobbletPlus =
      uiButton(kUiWobbletPlus, -1, -1, SHOP_TAG_WOBBLET_PLUS, bz::MenuItem::bind(this, &ShopResultScene::buttonClick));
  wobbletPlus->setPosition(299, 398);
  topMenu->addChild(coinPlus);
  topMenu->addChild(wobbletPlus);
  addChild(topMenu, kTopMenuZ, UI_LOCKABLE_MENU_TAG);
  if (!appInfo.isOfflinePlay) {
    // The level box and its star sit between the experience bar (z 0) and the level digits
    // (z 2) of the background layer, as on the hub; above them they would hide the level.
    bgLayer->addChild(uiAt(103, w - 115, h - 44), 1);
    bgLayer->addChild(uiAt(104, w - 124, h - 44), 1);
    // setState() hides this button for every view, and showShopView() brings it back when online.
    wobbletPlus->setVisible(false);
  } else {
    coinPlus->setVisible(false);
  }
}

void ShopResultScene::buildCommonBox() {
  bz::Sprite* strip = bz::Sprite::create("ranking_box_heart.png");
  strip->setAnchorPoint({0, 0});
  strip->setPosition(0, 370);
  commonBox->addChild(strip);
  bz::Sprite* box = bz::Sprite::create("ranking_box.png");
  const float bh = box->getContentSize().height;
  // Stretches the box to 260 high whatever the picture's height: from its top at 370 it reaches
  // down to 110, where the bottom bar begins.
  if (bh > 0) box->setScaleY(260.f / bh);
  box->setAnchorPoint({0, 1});
  box->setPosition(0, 370);
  commonBox->addChild(box);
  bz::Sprite* bar = uiSpriteGet(UI_POPUP_BOTTOM_BAR);
  bar->setAnchorPoint({0, 1});
  bar->setPosition(0, 110);
  commonBox->addChild(bar);
}

void ShopResultScene::buildShopMenu() {
  bz::Menu* menu = bz::Menu::create();
  menu->setPosition(0, 0);
  // Goes straight to gameStart() rather than through buttonClick(), so gameStart() makes its own
  // lock tests and plays its own sound.
  playButton = uiButton(84, 85, 85, 0, bz::MenuItem::bind(this, &ShopResultScene::gameStart));
  playButton->setPosition(winSize.width / 2, 15 + playButton->getContentSize().height / 2);
  menu->addChild(playButton);
  backButton = uiButton(121, 122, 122, SHOP_TAG_BACK, bz::MenuItem::bind(this, &ShopResultScene::buttonClick));
  backButton->setAnchorPoint({0.5f, 0});
  backButton->setPosition(18 + backButton->getContentSize().width / 2, 5);
  menu->addChild(backButton);
  shopLayer->addChild(menu, 1, UI_LOCKABLE_MENU_TAG);
}

// ---------------------------------------------------------------- views

void ShopResultScene::setState(int view) {
  // Hidden first for all views; only the shop view shows it again.
  if (wobbletPlus) wobbletPlus->setVisible(false);
  viewState = view;
  switch (view) {
    case SHOP_VIEW_SHOP:
      showShopView();
      break;
    case SHOP_VIEW_LEVEL_UP:
      playSound(SOUND_LEVEL_UP);
      levelUpLayerSet();
      resultLayer->setVisible(true);
      levelUpLayer->setVisible(true);
      shopLayer->setVisible(false);
      rankUpLayer->setVisible(false);
      commonBox->setVisible(false);
      gameResultLayer->setVisible(false);
      break;
    case SHOP_VIEW_RANK_UP:
      appInfo.post_ok = 0;
      appInfo.post_shown = 0;
      rankUpLayerSet();
      // From here the two records agree on the rank, so a later comparison finds no rise. The view
      // is filled first, while the old value is still there.
      beforeUserInfo.rank = afterUserInfo.rank;
      shopLayer->setVisible(false);
      levelUpLayer->setVisible(false);
      resultLayer->setVisible(true);
      rankUpLayer->setVisible(true);
      commonBox->setVisible(false);
      gameResultLayer->setVisible(false);
      break;
    case SHOP_VIEW_RESULT:
      viewTime = 0;
      // Only a total above the earlier best is passed on; an equal one is not.
      if (beforeUserInfo.hi_score < resultTotal()) FB_ActivityScore(resultTotal());
      // An empty layer means it was not built in init(). The test keeps a repeated visit from
      // adding the same content twice.
      if (gameResultLayer->getChildrenCount() == 0) gameResultLayerSet();
      resultLayer->setVisible(true);
      gameResultLayer->setVisible(true);
      shopLayer->setVisible(false);
      levelUpLayer->setVisible(false);
      rankUpLayer->setVisible(false);
      commonBox->setVisible(false);
      scoreStep = 0;
      startResultScoreAni();
      break;
    default:
      break;  // 1 and 5 show nothing of their own
  }
}

void ShopResultScene::showShopView() {
  showChartboost();
  // Must come before the "new item" board below, which sets busy again for as long as it is open.
  busy = false;
  if (!appInfo.isOfflinePlay) wobbletPlus->setVisible(true);
  resultLayer->setVisible(false);
  blockShopLayer->setVisible(false);
  gameResultLayer->setVisible(false);
  itemLayer->setVisible(true);
  shopLayer->setVisible(true);
  commonBox->setVisible(true);

  // A negative index means there is no new item to present. The item presses further down still
  // work behind the board, because presses by code do not look at busy.
  if (ITEM_getNewItemIndex() >= 0) setShopOpenLayer();

  replaying = true;
  if (appUserInfo.free_item && !appInfo.isOfflinePlay) {
    // The free item is offered alone: the previous choice goes first, so the free one is what the
    // slots (and the game) hold afterwards.
    for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
      // Pressing an item that is in a slot takes it out: {2, 4, -1} becomes {-1, 4, -1} and then
      // all empty.
      if (slotItem[i] >= 0) pressItemByCode(slotItem[i]);
    }
    ITEM_setSelectItemFree();
    // With the slots empty, an unlocked free item goes into the first one: index 3 gives
    // slotItem[0] = 3 and select_item[0] = 4.
    pressItemByCode(appUserInfo.free_item_index);
    popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_FREE_ITEM), SHOP_POPUP_Z);
  } else if (!appInfo.isOfflinePlay) {
    // Pressed anew, the choice fills the slots from the first one; what a slot held before must
    // not linger behind it.
    int wanted[SHOP_SLOT_CNT];
    for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
      // Copied first because the presses below overwrite select_item. With empty slots, {0, 3, 5}
      // is cleared, items 2 and 4 are pressed, and select_item ends as {3, 5, 0}.
      wanted[i] = appUserInfo.select_item[i];
      if (slotItem[i] < 0) appUserInfo.select_item[i] = 0;
    }
    for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
      const int t = wanted[i] - 1;
      bool shown = false;
      // A press on an item already in a slot would remove it, so those are skipped. This also
      // covers a choice saved twice: of {3, 3, 0} only the first 3 is pressed.
      for (int s = 0; s < SHOP_SLOT_CNT; ++s) shown = shown || slotItem[s] == t;
      if (wanted[i] > 0 && wanted[i] <= SHOP_ITEM_CNT && !shown) pressItemByCode(t);
    }
  } else {
    // Offline nothing can be bought: a choice left from online play would be priced against
    // coins the player does not have here (and handed to the game unpaid).
    ITEM_setSelectItemFree();
  }
  replaying = false;
}

// ---------------------------------------------------------------- buttons

void ShopResultScene::buttonClick(bz::Ref* sender) {
  // First half of a press: it tests the locks, plays the sound and starts the pulse. The action
  // itself waits for buttonClickCallback(), 0.2 s later.
  auto* node = dynamic_cast<bz::Node*>(sender);
  if (!node || viewState == SHOP_VIEW_BLOCKED || isButtonLock() || busy || leaving) return;
  playSound(SOUND_BUTTON);
  const int tag = node->getTag();
  auto* item = dynamic_cast<bz::MenuItem*>(node);
  // Buttons in this run of tags are switched off so that a second press during the pulse cannot
  // start the action again.
  if (item && tag >= SHOP_TAG_BACK && tag <= SHOP_TAG_RANK_BRAG) item->setEnabled(false);
  // The button may be removed while the pulse is pending, so the callback looks it up weakly.
  bz::WeakPtr<bz::Ref> weak(sender);
  buttonPulse(node, [this, weak] {
    if (bz::Ref* s = weak.get()) buttonClickCallback(s);
  });
}

void ShopResultScene::buttonClickCallback(bz::Ref* sender) {
  auto* node = dynamic_cast<bz::Node*>(sender);
  if (!node || leaving) return;
  auto* item = dynamic_cast<bz::MenuItem*>(node);
  const int tag = node->getTag();
  switch (tag) {
    case SHOP_TAG_BACK:
      sceneSwitch(SCENE_KIND_HUB, false);
      break;
    case SHOP_TAG_VIEW_NONE:
      setState(SHOP_VIEW_NONE);
      break;
    case SHOP_TAG_VIEW_SHOP:
      setState(SHOP_VIEW_SHOP);
      break;
    case SHOP_TAG_COIN_PLUS:
      // The popup opens over this scene, which stays in use, so the button disabled by
      // buttonClick() must be given back.
      if (item) item->setEnabled(true);
      Popup_CoinShop::show(this, SHOP_POPUP_Z);
      break;
    case SHOP_TAG_WOBBLET_PLUS:
      if (item) item->setEnabled(true);
      Popup_WobbletShop::show(this, SHOP_POPUP_Z);
      break;
    case SHOP_TAG_LEVEL_OK:
    case SHOP_TAG_LEVEL_BRAG:
      levelUpButton(tag, node);
      break;
    case SHOP_TAG_RANK_OK:
    case SHOP_TAG_RANK_BRAG:
      rankUpButton(tag, node);
      break;
    default:
      break;
  }
}

// The argument is the state the menus get: false locks them, true gives them back.
void ShopResultScene::lockAllMenus(bool enabled) {
  setButtonEnable(this, enabled);
  // The item grid's menu sits one level deeper than the lock reaches.
  setButtonEnable(itemLayer, enabled);
}

void ShopResultScene::sceneSwitch(int kind, bool fade) {
  if (leaving) return;
  // leaving is set only once the switch is accepted. If it is refused the scene stays, and its
  // handlers must go on answering.
  if (sceneReplace(kind, fade)) {
    leaving = true;
  } else {
    bz::log("ShopResultScene: no scene of kind %d to switch to", kind);
  }
}

// ---------------------------------------------------------------- starting a game

void ShopResultScene::gameStart(bz::Ref*) {
  // gameStarting stops a second start while the heart flies or the server's answer is awaited.
  if (viewState == SHOP_VIEW_BLOCKED || isButtonLock() || busy || leaving || gameStarting) return;
  const int32_t price = ITEM_getSelectItemPrice();
  // Tested before anything is locked, so a player short of coins keeps a working shop. Having
  // exactly the price is enough: 300 coins pay for 300, 299 do not.
  if (appUserInfo.coin < price) {
    // Remembered until the receipt arrives, which then puts the chosen items back on show.
    appInfo.coin_shop_from_items = 1;
    coinLackCheck(this, price);
    return;
  }
  lockAllMenus(false);
  playSound(SOUND_BUTTON);
  // Also stops update() from calling heartSpriteSet(), so the heart emptied below is left as it is
  // during the flight.
  gameStarting = true;

  const int L = displayedLife;
  if (L > 0) {
    // "gameStart 0" .. "6" mark each step of the heart's flight: the game's own log lines (the
    // device's log readers look for them), not debug leftovers.
    bz::log("gameStart 0");
    // Five lives empty the heart at index 4. With six or more, none of the five hearts changes.
    if (L <= 5) {
      if (fullHearts[L - 1]) fullHearts[L - 1]->setVisible(false);
      if (emptyHearts[L - 1]) emptyHearts[L - 1]->setVisible(true);
    }
    bz::log("gameStart 1");
    flyingHeart = uiSpriteGet(kUiWobblet);
    flyingHeart->setAnchorPoint({0.5f, 0});
    const bz::Size hs = flyingHeart->getContentSize();
    // The flight starts from the last full heart, the places being 26 apart: three lives give 7 +
    // 52 = 59 plus half the heart's width. From five lives on it starts at the fifth place, 7 +
    // 104.
    const float x = L < 5 ? 7 + 26.f * static_cast<float>(L - 1) + hs.width / 2 : 7 + 104 + hs.width / 2;
    flyingHeart->setPosition(x, 384 - hs.height / 2);
    bz::log("gameStart 2");
    const bz::Vec2 target(winSize.width / 2, playButton->getPositionY() - hs.height / 2);
    // The start follows 1.3 s after the press: 0.7 s of flight, two 0.2 s steps of squash and
    // return, and 0.2 s of fading. The trail stops when the heart lands.
    flyingHeart->runAction(bz::Sequence::create(
        bz::MoveTo::create(0.7f, target), bz::CallFunc::create(this, &ShopResultScene::removeHeartTick),
        bz::ScaleTo::create(0.2f, 1.2f, 0.8f), bz::ScaleTo::create(0.2f, 1.f), bz::FadeOut::create(0.2f),
        bz::CallFunc::create(this, &ShopResultScene::gameStartCallback)));
    bz::log("gameStart 3");
    // Runs beside the sequence above, hopping in place from 0.8 s to 1.1 s. The move ends at 0.7
    // s, so the two never set the position at the same time.
    flyingHeart->runAction(bz::Sequence::create(bz::DelayTime::create(0.8f), bz::JumpBy::create(0.3f, {0, 0}, 10, 1)));
    bz::log("gameStart 4");
    shopLayer->addChild(flyingHeart, kFlyingHeartZ);
    bz::log("gameStart 5");
    heartTicking_ = true;
    schedule(&ShopResultScene::heartTick, 0.1f, kHeartTickKey);
    bz::log("gameStart 6");
  } else {
    // With no life on display there is no flight, only a wait as long as the button's pulse.
    // Whether the game may start is decided in gameStartCallback() either way.
    runAction(bz::Sequence::create(bz::DelayTime::create(0.2f),
                                   bz::CallFunc::create(this, &ShopResultScene::gameStartCallback)));
  }
  // No callback here: the start already hangs on the sequences above, and a second one would start
  // it twice.
  buttonPulse(playButton, nullptr);
}

void ShopResultScene::heartTick(float) {
  if (!heartTicking_ || !flyingHeart || displayedLife < 1) return;
  if (bz::Node* p = particleAt("particle1.plist", flyingHeart->getPosition())) shopLayer->addChild(p, kHeartTrailZ);
}

void ShopResultScene::removeHeartTick() {
  // The flag makes heartTick() return at once even if one more tick is delivered after this.
  heartTicking_ = false;
  unschedule(kHeartTickKey);
}

void ShopResultScene::gameStartCallback() {
  // Runs after the heart's flight or the short wait. Offline it switches to the game directly;
  // online it only sends the request, and the switch waits for the answer.
  if (leaving) return;
  prepareNormalGame();
  persistedSetInt("tutorial", 1);  // kept for the settings file's readers; the game reads "playcnt"
  persistedFlush();
  playSoundStopBgm();
  // "wobbletLackCheck 0" and "1": the game's own log lines (the device's log readers look for them).
  bz::log("wobbletLackCheck 0");
  if (appInfo.isOfflinePlay) {
    sceneSwitch(SCENE_KIND_PLAY, true);
    return;
  }
  if (wobbletLackCheck(this)) {
    bz::log("wobbletLackCheck 1");
    // No request is sent in this case, and clearing the flag lets update() refresh the hearts
    // again.
    gameStarting = false;
    return;
  }
  // gameStarting stays set while the answer is awaited; a refusal clears it.
  packetRequest(PacketType_setGame);
}

// ---------------------------------------------------------------- answers

void ShopResultScene::callfunc_network(int packetType, int state) {
  switch (packetType) {
    case PacketType_setGame:
      if (leaving) return;
      // State 0 means success. A refusal that arrives while no start is pending changes nothing.
      if (state != 0) {
        // The server would not start this game: give the shop back instead of leaving every
        // menu locked with no way to try again.
        if (gameStarting) {
          gameStarting = false;
          lockAllMenus(true);
        }
        return;
      }
      // The free use is spent only by a game that really starts with the free item in a slot.
      if (freeItemChosen()) {
        // Spent and saved before the switch, while the slots can still be checked for the free
        // item.
        ITEM_spendFreeItem();
        persistedFlush();
      }
      sceneSwitch(SCENE_KIND_PLAY, true);
      break;
    case PacketType_receipt:
      if (state != 0) return;
      popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_PURCHASE_DONE), SHOP_POPUP_Z);
      if (appInfo.coin_shop_from_items) {
        // The coins now cover the choice: make sure every chosen item is on show again (a code
        // press toggles, so items still in their slots are left alone).
        replaying = true;
        for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
          // Saved values are one higher than slot values, so 3 here is matched against item 2 in
          // slotItem.
          const int v = appUserInfo.select_item[i];
          bool shown = false;
          for (int s = 0; s < SHOP_SLOT_CNT; ++s) shown = shown || slotItem[s] == v - 1;
          if (v > 0 && v <= SHOP_ITEM_CNT && !shown) pressItemByCode(v - 1);
        }
        replaying = false;
        // Cleared so that a later coin purchase made from the plus button does not replay the
        // choice.
        appInfo.coin_shop_from_items = 0;
      }
      break;
    case PacketType_buyLifeShop:
      if (state != 0) return;  // a refused purchase is not a success
      popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_PURCHASE_DONE), SHOP_POPUP_Z);
      break;
    case PacketType_fbSocial:
      // Decided by the amount alone, not by `state`: a reward of 0 shows no message.
      if (appInfo.free_coin_reward != 0) {
        // Kept in a named string so that the characters stay alive while the popup call reads
        // them.
        const std::string text =
            textFormat(getText(TEXT_COINS_RECEIVED), {static_cast<long long>(appInfo.free_coin_reward)});
        popupCommonAdd(this, POPUP_COMMON_TEXT, text.c_str(), SHOP_POPUP_Z);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- frame and keys

void ShopResultScene::update(float dt) {
  frameSeen = true;
  // Handled before all else, and the frame ends here, so nothing more is updated while the scene
  // is being replaced. The flag is cleared first, so one request makes one attempt.
  if (titleRequested) {
    titleRequested = false;
    replaceTitleCallback();
    return;
  }
  loadingWatchdogUpdate(SCENE_KIND_SHOP_RESULT, dt);
  if (!appInfo.isOfflinePlay && !gameStarting) heartSpriteSet(dt);
  if (!appInfo.isOfflinePlay) coinSpriteSet();
  sparkleFrame(dt);
  postedNoticeFrame();
  viewTime += dt;
}

void ShopResultScene::onKeyBackClicked() {
  // Needs a frame drawn and 0.6 s of viewTime, so a key press left over from the screen before
  // does not close this one.
  if (isButtonLock() || !frameSeen || viewTime < kBackKeyAfter || leaving) return;
  // The level-up and rank-up views do not react to the key; they are left through their own
  // buttons.
  if (viewState == SHOP_VIEW_SHOP || (viewState == SHOP_VIEW_RESULT && viewTime > kResultBackKeyAfter)) {
    playSound(SOUND_BUTTON);
    sceneSwitch(SCENE_KIND_HUB, false);
  }
}

// Only notes the wish. The switch happens at the start of the next update(), not inside the
// caller's own call.
void ShopResultScene::replaceTitle() { titleRequested = true; }

void ShopResultScene::replaceTitleCallback() { sceneSwitch(SCENE_KIND_TITLE, false); }
