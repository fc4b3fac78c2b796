/*
 * Builds the ranking hub and runs its buttons, frames and server answers. init() stacks the
 * background, list and button layers, adds the scrolling list and the title cover, then opens
 * either the weekly page or last week's results. A tap passes from rankingMenuButtonClick()
 * through a short bounce to a callback, which opens a popup, changes the scene or sends a request
 * whose answer arrives in callfunc_network(). update() holds the music and the status displays
 * back until loading is complete. State that outlives one hub, such as the pending results and
 * notice, is kept in appInfo and appUserInfo.
 */
#include "src/scenes/hub/RankingScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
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
#include "src/scenes/common/PopupInvite.h"
#include "src/scenes/common/PopupMessage.h"
#include "src/scenes/common/PopupRecord.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/state/ShopView.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupOption.h"
#include "src/ui/popups/PopupShop.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr float kPressScale = 1.2f;
constexpr float kPressSeconds = 0.1f;
// Marks the bounce on a button, so a further tap can tell that it is still running.
constexpr int kPressActionTag = 7001;
constexpr float kCloudSeconds = 20.f;
constexpr int kStarCnt = 20;
constexpr float kTallScreenHeight = 568;

// A missing node counts as zero size, so the layout code can measure without testing first.
bz::Size spriteSize(const bz::Node* node) { return node ? node->getContentSize() : bz::Size(); }

// A button's position written as an offset of its lower-left corner.
bz::Vec2 cornerAt(const bz::Node* button, float x, float y) {
  const bz::Size s = spriteSize(button);
  return {x + s.width / 2, y + s.height / 2};
}

// The hub's buttons in the order they join the menu. A picture is a UI sprite, or the file named
// when there is none (-1).
struct HubButton {
  enum class At {
    Corner,                     // x, y: the picture's lower-left corner
    Centre,                     // x, y: its centre
    CentredAcross,              // across the middle of the screen, its bottom at y
    CornerSizedLikeAddFriends,  // lined up with the add-friends button: measured with its size
    Unplaced,                   // coinSpriteSet places it beside the coin count
  };
  int tag;
  int normalUi;
  int pressedUi;
  const char* file;
  At at;
  float x, y;
  bool guestOnly;
};

// The add-coins button shows the remove-ads picture until the game has in-app purchases.
constexpr HubButton kHubButtons[] = {
    {HUB_TAG_PLAY, UI_PLAY_BUTTON, UI_PLAY_BUTTON_PRESSED, nullptr, HubButton::At::CentredAcross, 0, 7, false},
    {HUB_TAG_SETTINGS, UI_SETTINGS_BUTTON, -1, nullptr, HubButton::At::Corner, 6, 5, false},
    {HUB_TAG_MAILBOX, UI_MAILBOX_BUTTON, -1, nullptr, HubButton::At::Corner, 47, 5, false},
    {HUB_TAG_LEADERBOARD, -1, -1, "ranking.png", HubButton::At::Corner, 234, 5, false},
    {HUB_TAG_ACHIEVEMENTS, -1, -1, "btn_achive.png", HubButton::At::Corner, 275, 5, false},
    {HUB_TAG_WOBBLET_PLUS, UI_WOBBLET_PLUS_BUTTON, -1, nullptr, HubButton::At::Centre, 299, 398, false},
    {HUB_TAG_ADD_FRIENDS, -1, -1, "addfriends_button.png", HubButton::At::Corner, 263, 85, false},
    {HUB_TAG_ADD_COINS, -1, -1, "addcoins_01.png", HubButton::At::CornerSizedLikeAddFriends, 40, 85, false},
    {HUB_TAG_COIN_PLUS, UI_COIN_PLUS_BUTTON, -1, nullptr, HubButton::At::Unplaced, 0, 0, false},
    {HUB_TAG_GUEST_LOGIN, -1, -1, "offline_02.png", HubButton::At::Corner, 120, 121, true},
};

// The add-coins entry is swapped before the table is consulted; any other button takes its UI
// sprite, or its file when normalUi is -1.
bz::Node* normalPicture(const HubButton& button) {
  if (button.tag == HUB_TAG_ADD_COINS && appInfo.inapp_yn == 0) return uiSpriteGet(UI_REMOVE_ADS_BUTTON);
  if (button.normalUi >= 0) return uiSpriteGet(button.normalUi);
  return bz::Sprite::create(button.file);
}

// Null means the button has no pressed picture of its own.
bz::Node* pressedPicture(const HubButton& button) {
  return button.pressedUi >= 0 ? uiSpriteGet(button.pressedUi) : nullptr;
}

bz::Menu* menuOf(bz::Node* node) { return node ? dynamic_cast<bz::Menu*>(node->getParent()) : nullptr; }

}  // namespace

// ---------------------------------------------------------------- building

bz::Scene* RankingScene::scene() {
  bz::Scene* s = bz::Scene::create();
  RankingScene* layer = RankingScene::create();
  // A scene is returned even when the layer could not be made; it is then simply empty.
  if (!layer) return s;
  // The whole hub is scaled here, which is why touches have to be converted by listPoint() before
  // they are compared with the list's coordinates.
  layer->setScale(appGraphicInfo.fitScale);
  sceneMainLayerRegister(s, layer, SCENE_KIND_HUB);
  return s;
}

void RankingScene::registerSceneKind() {
  setSceneFactory(SCENE_KIND_HUB, [] { return RankingScene::scene(); });
}

RankingScene* RankingScene::create() {
  auto* hub = new RankingScene();
  if (!hub->init()) {
    // Deleted directly, since a hub that failed to start has not been handed to the autorelease
    // pool yet.
    delete hub;
    return nullptr;
  }
  return bz::autoreleased(hub);
}

RankingScene::~RankingScene() {
  if (appInfo.isOfflinePlay) removeBanner = 1;
  // Cleared only if it still names this hub: the next scene's layer may have registered before
  // this one is destroyed, and its entry must stay.
  if (appInfo.scene_layer == this) appInfo.scene_layer = nullptr;
}

bool RankingScene::init() {
  achieveCheck();
  setKeypadEnabled(true);
  sceneLayerSet(this);
  if (appInfo.isOfflinePlay) {
    showAdMob(true);
    removeBanner = 0;
  } else {
    showAdMob(false);
    appInfo.overlay_on_layer = 1;
    loadingAdd();
  }

  appInfo.life_timer_done = 0;
  bgmStarted = false;
  listBuilt = false;
  // Set before any of the building steps, which all lay out their pieces from it.
  sceneSize = appGraphicInfo.winSize;
  appInfo.scene_type = SCENE_KIND_HUB;
  setTouchEnabled(true);

  bgLayer = bz::Node::create();
  addChild(bgLayer, 0);
  buildBackground();
  listLayer = bz::Node::create();
  addChild(listLayer, 1);
  buildBoards();
  heartSpriteInit();
  // Must follow buildBoards(), which makes the tab the clock hangs on.
  rankRemainTimeInit();
  buttonLayer = bz::Node::create();
  // Lies above last week's page (z 2), so that page cannot cover the buttons;
  // setButtonGroupVisible() has to hide them.
  addChild(buttonLayer, 10);
  // Comes before buildButtonPieces(), which measures the add-friends button, and before the coin
  // display, whose refresh needs the plus button.
  buildMenu();
  buildButtonPieces();
  coinSpriteInit();
  lvSpriteInit();

  scheduleUpdate();

  // Needed before the first rows: setSingleRanking() and rankingReset() both return at once
  // without a scroll layer.
  scrollLayer = ScrollLayer::scrollViewWithCCRect(kScrollRect, SCROLL_VERTICAL);
  scrollLayer->setAnchorPoint({0, 0});
  scrollLayer->setPosition(kScrollRect.origin);
  listLayer->addChild(scrollLayer, 0);

  // On the hub itself: the loading animation (z 100), the notice (55) and the network error
  // (99) land on this layer too and must stay visible above the cover.
  titleCover = uiSpriteGet(UI_TITLE_BACKGROUND);
  titleCover->setScale(1.18f);
  titleCover->setAnchorPoint({0.5f, 0.5f});
  titleCover->setPosition(sceneSize.width / 2, sceneSize.height / 2);
  addChild(titleCover, kTitleCoverZ);

  if (!appInfo.isOfflinePlay) achieveSet(ACHIEVE_CONNECT_SOCIAL);

  // With the data already loaded only a new ranking is requested. Otherwise a guest sends the data
  // request, and a player who is not a guest sends neither from here.
  if (loadingComplete() && !appInfo.isOfflinePlay) {
    appUserInfo.loaded = 0;
    // The game's own log line (the device's log readers look for it), not a debug leftover.
    bz::log("send rank init scene");
    packetRequest(PacketType_rank);
  } else if (appInfo.guest) {
    packetRequest(PacketType_dataInfo);
  }

  if (appInfo.isOfflinePlay) setSingleRanking();

  weekFinalLayer = nullptr;
  // Results that arrived before this hub was built are shown once: the flag is cleared so the next
  // hub opens on the weekly page. setFinalRank() does the same for results that come in later.
  if (appUserInfo.last_rank_loaded) {
    achieveSet(ACHIEVE_TOURNAMENT_RESULTS);
    setRankingState(RANKING_STATE_WEEK_FINAL);
    appUserInfo.last_rank_loaded = 0;
  } else {
    setRankingState(RANKING_STATE_WEEKLY);
  }

  // Offline play asks the server nothing; the notice waits for the first online hub.
  if (appInfo.notice_pending && !appInfo.isOfflinePlay) {
    // Cleared before the request, so a hub rebuilt while the answer is on its way does not ask
    // again.
    appInfo.notice_pending = 0;
    packetRequest(PacketType_notice);
  }

  // buildMenu() makes the badge visible whatever the count; this hides it when there is no mail.
  drawMailCount();
  // The game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("metapsCheck!!!!!");
  ANDROID_MetapsCheck();
  return true;
}

void RankingScene::buildBackground() {
  const float w = sceneSize.width;
  const float h = sceneSize.height;
  bz::Sprite* sky = bz::Sprite::create("bg_sky.png");
  const bz::Size skySize = spriteSize(sky);
  if (skySize.width > 0) sky->setScale(w / skySize.width);
  // The width sets an even scale first; on the tall screen the height is then stretched by itself
  // to reach the full 568.
  if (h == kTallScreenHeight && skySize.height > 0) sky->setScaleY(kTallScreenHeight / skySize.height);
  sky->setPosition(w / 2, h / 2);
  fillScaleStretch(sky);
  bgLayer->addChild(sky, 0);

  // Twenty stars in the sky above the boards, twenty along the bottom.
  for (int i = 0; i < 2 * kStarCnt; ++i) {
    // Picks one of seven star pictures, whose ids must follow UI_STAR_1 without a gap.
    bz::Sprite* star = uiSpriteGet(UI_STAR_1 + static_cast<int>(lrand48() % 7));
    const float x = 7.f + static_cast<float>(lrand48() % 307);
    float y;
    // The second twenty lie between 0 and 69. The first twenty lie between 409 and 568 on the tall
    // screen and between 405 and 474 on others.
    if (i >= kStarCnt) {
      y = static_cast<float>(lrand48() % 70);
    } else if (h == kTallScreenHeight) {
      y = kTallScreenHeight - static_cast<float>(lrand48() % 160);
    } else {
      y = 474.f - static_cast<float>(lrand48() % 70);
    }
    star->setPosition(x, y);
    bgLayer->addChild(star, 1);
  }

  for (int k = 0; k < 3; ++k) {
    clouds[k] = uiSpriteGet(UI_CLOUD);
    const bz::Size cloudSize = spriteSize(clouds[k]);
    // The first cloud is made exactly as wide as the screen and the other two copy its scale, so
    // that side by side they leave no gap.
    if (k == 0 && cloudSize.width > 0) clouds[k]->setScale(w / cloudSize.width);
    if (k > 0) clouds[k]->setScale(clouds[0]->getScale());
    bgLayer->addChild(clouds[k], 2);
  }
  // Sets the starting places before the moves begin, since MoveBy counts from wherever a cloud
  // stands.
  cloudReset();
  for (bz::Sprite* cloud : clouds) {
    // Each cloud's pass ends with all three jumping back, so they stay in step.
    cloud->runAction(bz::RepeatForever::create(bz::Sequence::create(
        bz::MoveBy::create(kCloudSeconds, bz::Vec2(w, 0)), bz::CallFunc::create(this, &RankingScene::cloudReset))));
  }
}

void RankingScene::cloudReset() {
  // The clouds start one screen width apart, at -w, 0 and w. After a pass of one width each stands
  // where its right-hand neighbour began, so jumping back shows the same picture and the drift
  // looks endless.
  const float w = sceneSize.width;
  for (int k = 0; k < 3; ++k) {
    if (clouds[k]) clouds[k]->setPosition(static_cast<float>(k - 1) * w, 20);
  }
}

void RankingScene::buildBoards() {
  auto place = [this](bz::Node* node, float x, float y, int z) {
    node->setAnchorPoint({0, 0});
    node->setPosition(x, y);
    listLayer->addChild(node, z);
  };
  place(bz::Sprite::create("ranking_box_heart.png"), 0, 370, 0);
  bz::Sprite* box = bz::Sprite::create("ranking_box.png");
  box->setScaleY(1.215f);
  place(box, 0, 127, 0);
  place(bz::Sprite::create("ranking_box_addfriends.png"), 0, 79, 0);

  // Kept as a member because the tournament clock is built onto it. Being on the list layer, tab
  // and clock disappear together with the list.
  headerTab = bz::Sprite::create("ui_rankings_tap.png");
  headerTab->setPosition(cornerAt(headerTab, 16, 340));
  listLayer->addChild(headerTab, 3);
  bz::Sprite* caption = uiSpriteGet(UI_RANKING_TAB_TITLE);
  caption->setPosition(cornerAt(caption, 27, 344));
  listLayer->addChild(caption, 4);
}

bz::MenuItem* RankingScene::addMenuButton(bz::Node* normal, bz::Node* pressed, int tag) {
  auto* item =
      bz::MenuItemSprite::create(normal, pressed, bz::MenuItem::bind(this, &RankingScene::rankingMenuButtonClick));
  item->setTag(tag);
  menu->addChild(item);
  // Buttons are looked up by tag. A tag outside the array still gives a working button, but one
  // that buttons[] does not know.
  if (tag >= 0 && tag < static_cast<int>(std::size(buttons))) buttons[tag] = item;
  return item;
}

void RankingScene::buildMenu() {
  menu = bz::Menu::create();
  menu->setPosition(0, 0);
  buttonLayer->addChild(menu, 1, UI_LOCKABLE_MENU_TAG);

  for (const HubButton& button : kHubButtons) {
    // For other players the guest button's entry is left unset, so whoever uses it has to test it
    // first.
    if (button.guestOnly && !appInfo.guest) continue;
    bz::MenuItem* b = addMenuButton(normalPicture(button), pressedPicture(button), button.tag);
    switch (button.at) {
      case HubButton::At::Corner:
        b->setPosition(cornerAt(b, button.x, button.y));
        break;
      case HubButton::At::Centre:
        b->setPosition(button.x, button.y);
        break;
      case HubButton::At::CentredAcross:
        b->setPosition(sceneSize.width / 2, button.y + spriteSize(b).height / 2);
        break;
      case HubButton::At::CornerSizedLikeAddFriends:
        // Uses the size of the add-friends button, which therefore has to come earlier in the
        // table.
        b->setPosition(cornerAt(buttons[HUB_TAG_ADD_FRIENDS], button.x, button.y));
        break;
      case HubButton::At::Unplaced:
        break;
    }
  }
  // The scale the play button's bounce starts from and returns to.
  playBaseScale = 1.f;

  // The unread badge on the mailbox button.
  bz::MenuItem* mailbox = buttons[HUB_TAG_MAILBOX];
  const bz::Size mb = spriteSize(mailbox);
  mailBadge = bz::Node::create();
  mailBadge->setPosition(mb.width - 10, mb.height - 8);
  mailBadge->addChild(bz::Sprite::create("ui_new_mail_cnt01.png"));
  auto* count = bz::Label::create(textFormat("%d", {static_cast<long long>(appUserInfo.msg_cnt)}), kFont, 10);
  mailCountLabel = count;
  mailBadge->addChild(count, 1);
  // As a child of the button, the badge moves and hides with it.
  mailbox->addChild(mailBadge, 5);
}

void RankingScene::buildButtonPieces() {
  const float w = sceneSize.width;
  const float h = sceneSize.height;
  addFriendsCaption = uiSpriteGet(UI_ADDFRIENDS_CAPTION);
  // Anchored at its right edge, so captions of different lengths in each language grow to the left
  // and always end just before the add-friends button at 263.
  addFriendsCaption->setAnchorPoint({1, 0.5f});
  addFriendsCaption->setPosition(261, 99);
  buttonLayer->addChild(addFriendsCaption, 0);

  const bz::Size af = spriteSize(buttons[HUB_TAG_ADD_FRIENDS]);
  coinHint = bz::Sprite::create("coinget_01.png");
  coinHint->setAnchorPoint({1, 0});
  coinHint->setPosition(235 + af.width / 2, 73 + af.height / 2);
  buttonLayer->addChild(coinHint, 1);
  startCoinHintBlink();

  // Left out offline, where lvSpriteInit() also hides the level number and the bar that belong to
  // this box.
  if (!appInfo.isOfflinePlay) {
    bz::Sprite* a = uiSpriteGet(UI_LEVEL_BOX);
    a->setAnchorPoint({0, 0});
    a->setPosition(w - 115, h - 44);
    buttonLayer->addChild(a, 1);
    bz::Sprite* b = uiSpriteGet(UI_EXP_STAR);
    b->setAnchorPoint({0, 0});
    b->setPosition(w - 124, h - 44);
    buttonLayer->addChild(b, 1);
  }

  if (appInfo.guest) {
    bz::Sprite* panel = bz::Sprite::create("offline_01.png");
    panel->setAnchorPoint({0, 0});
    panel->setPosition(10, 118);
    buttonLayer->addChild(panel, 1);
    const int language = getLanguage();
    // Depends on the order of the LANGUAGE_ constants: those up to Japanese, and Chinese, get size
    // 15, the rest size 12. A new language's place in that order decides its size.
    const bool bigFont = language <= LANGUAGE_JAPANESE || language == LANGUAGE_CHINESE;
    auto* text = bz::Label::create(getText(TEXT_LOGIN_FOR_TOURNAMENT), kFont, bigFont ? 15.f : 12.f, bz::Size(200, 100),
                                   bz::TextHAlignment::Center, bz::TextVAlignment::Center);
    text->setPosition(196, 140);
    panel->addChild(text);
    // Set for guests only, which is why setButtonGroupVisible() tests it.
    guestPanel = panel;
  }
}

// ---------------------------------------------------------------- pages

void RankingScene::setButtonGroupVisible(bool visible) {
  // The coin-plus button is not in this group, so it stays with the coin display on last week's
  // page. Buttons that were not built are skipped.
  for (int tag : {HUB_TAG_WOBBLET_PLUS, HUB_TAG_ACHIEVEMENTS, HUB_TAG_LEADERBOARD, HUB_TAG_ADD_FRIENDS, HUB_TAG_PLAY,
                  HUB_TAG_SETTINGS, HUB_TAG_MAILBOX, HUB_TAG_GUEST_LOGIN, HUB_TAG_ADD_COINS}) {
    if (buttons[tag]) buttons[tag]->setVisible(visible);
  }
  if (addFriendsCaption) addFriendsCaption->setVisible(visible);
  if (listLayer) listLayer->setVisible(visible);
  if (guestPanel) guestPanel->setVisible(visible);
  if (coinHint) {
    // The blink sets the hint's visibility itself: left running, it showed the hint over last
    // week's third row for half of every blink.
    if (visible && coinHint->getNumberOfRunningActions() == 0) startCoinHintBlink();
    if (!visible) coinHint->stopAllActions();
    coinHint->setVisible(visible);
  }
}

// Needs coinHint to exist. The blink repeats until stopped, so it must not be started while one is
// still running.
void RankingScene::startCoinHintBlink() { coinHint->runAction(bz::RepeatForever::create(bz::Blink::create(3.f, 2))); }

void RankingScene::setRankingState(int state) {
  if (state == RANKING_STATE_WEEK_FINAL) {
    setButtonGroupVisible(false);
    setWeekFinal();
  } else {
    // The weekly page only hides last week's page; the next setWeekFinal() removes it.
    if (weekFinalLayer) weekFinalLayer->setVisible(false);
    setButtonGroupVisible(true);
  }
  // Has to come after the switch above, which has just made the whole group visible again.
  if (appInfo.isOfflinePlay) {
    for (int tag :
         {HUB_TAG_ADD_FRIENDS, HUB_TAG_MAILBOX, HUB_TAG_LEADERBOARD, HUB_TAG_COIN_PLUS, HUB_TAG_WOBBLET_PLUS}) {
      if (buttons[tag]) buttons[tag]->setVisible(false);
    }
    if (addFriendsCaption) addFriendsCaption->setVisible(false);
  }
  rankingState = state;
}

void RankingScene::setFinalRank() {
  // Results that come in while the page is already open keep their flag, and the next hub shows
  // them from init().
  if (!appUserInfo.last_rank_loaded || rankingState != RANKING_STATE_WEEKLY) return;
  achieveSet(ACHIEVE_TOURNAMENT_RESULTS);
  setRankingState(RANKING_STATE_WEEK_FINAL);
  appUserInfo.last_rank_loaded = 0;
}

void RankingScene::drawMailCount() {
  if (!mailBadge) return;
  // The label is still updated at zero, so the badge never comes back with an old number.
  mailBadge->setVisible(appUserInfo.msg_cnt != 0);
  if (auto* label = dynamic_cast<bz::Label*>(mailCountLabel)) {
    label->setString(textFormat("%d", {static_cast<long long>(appUserInfo.msg_cnt)}));
  }
}

// Deferred to the hub's next action step, as in drawDayRewardAndroid().
void RankingScene::drawMailCountAndroid() { runAction(bz::CallFunc::create(this, &RankingScene::drawMailCount)); }

// ---------------------------------------------------------------- menu

void RankingScene::rankingMenuButtonClick(bz::Ref* sender) {
  if (isButtonLock() || !loadingComplete()) return;
  auto* button = dynamic_cast<bz::Node*>(sender);
  if (!button) return;
  // Last week's buttons keep their menu enabled: a second tap while the first still bounces
  // would run the action twice (two invites, two posts).
  if (button->getActionByTag(kPressActionTag)) return;
  // Remembered because the callback runs about 0.2 seconds later and is given no sender.
  pressedTag = button->getTag();
  if (pressedTag == HUB_TAG_WEEK_BACK || pressedTag == HUB_TAG_WEEK_SHARE) {
    // The game's own log line for the last-week buttons (the device's log readers look for it).
    bz::log("????");
  } else if (bz::Menu* owner = menuOf(button)) {
    // One tap at a time: the menu is off during the bounce and stays off until something enables
    // it, so each new button's action has to see to that.
    owner->setEnabled(false);
  }
  pressedButton = button;
  playSound(SOUND_BUTTON);
  bz::Action* press;
  if (pressedTag == HUB_TAG_PLAY) {
    // Grows to 1.2 times the play button's own base scale and back before the game starts; the
    // other buttons return to a plain 1.
    press = bz::Sequence::create(bz::ScaleTo::create(kPressSeconds, playBaseScale * kPressScale),
                                 bz::ScaleTo::create(kPressSeconds, playBaseScale),
                                 bz::CallFunc::create(this, &RankingScene::gameStartCallback));
  } else {
    press = bz::Sequence::create(bz::ScaleTo::create(kPressSeconds, kPressScale),
                                 bz::ScaleTo::create(kPressSeconds, 1.f),
                                 bz::CallFunc::create(this, &RankingScene::rankingMenuButtonCallback));
  }
  // Set before the action runs, since the repeat-tap test above looks for it by this tag.
  press->setTag(kPressActionTag);
  button->runAction(press);
}

void RankingScene::reenableMenu() {
  // Does nothing if no button was pressed yet or it does not sit in a menu.
  if (bz::Menu* owner = menuOf(pressedButton)) owner->setEnabled(true);
}

void RankingScene::invitePopupAdd(int kind) {
  if (Popup_Invite* popup = Popup_Invite::create(kind)) addChild(popup, POPUP_Z);
}

void RankingScene::rankingMenuButtonCallback() {
  switch (pressedTag) {
    case HUB_TAG_SETTINGS:
      // No popup came up, so the menu is switched on again; otherwise the hub would take no
      // further taps.
      if (!Popup_Option::show(this)) reenableMenu();
      break;
    case HUB_TAG_MAILBOX:
      // The popup opens only when the answer reaches callfunc_network().
      packetRequest(PacketType_getMessageList);
      break;
    case HUB_TAG_LEADERBOARD:
      // The hub itself opens nothing here, so the menu is freed before control passes to the
      // platform's own screen.
      reenableMenu();
      ANDROID_CallLeaderboard();
      break;
    case HUB_TAG_ACHIEVEMENTS:
      if (appInfo.isOfflinePlay) showAdMob(false);
      reenableMenu();
      ANDROID_CallAchieve();
      break;
    case HUB_TAG_WOBBLET_PLUS:
      if (!Popup_WobbletShop::show(this, POPUP_Z)) reenableMenu();
      break;
    case HUB_TAG_ADD_FRIENDS:
      reenableMenu();
      if (appInfo.guest) {
        fbPleseLogin(0, this);
      } else {
        invitePopupAdd(POPUP_INVITE_FRIENDS);
      }
      break;
    case HUB_TAG_ADD_COINS:
      reenableMenu();
      Popup_CoinShop::show(this, POPUP_Z);
      break;
    case HUB_TAG_COIN_PLUS:
      if (!Popup_CoinShop::show(this, POPUP_Z)) reenableMenu();
      break;
    case HUB_TAG_GUEST_LOGIN:
      reenableMenu();
      guestSaveFileCheck();
      break;
    case HUB_TAG_WEEK_BACK:
      // The weekly page comes back first, so the invitation opens over the normal hub. A guest
      // gets no invitation.
      setRankingState(RANKING_STATE_WEEKLY);
      if (!appInfo.guest) invitePopupAdd(POPUP_INVITE_FRIENDS);
      break;
    case HUB_TAG_WEEK_SHARE:
      if (appInfo.guest) {
        fbPleseLogin(1, this);
      } else {
        loadingAdd();
        FB_PostFinalRank(appInfo.last_week_rank);
      }
      break;
    default:
      break;
  }
}

void RankingScene::gameStartCallback() {
  prepareNormalGame();
  // Saved values are written out before the hub is left.
  persistedFlush();
  // Set before the scene change, so the new scene finds its starting view when it is built.
  shopResultInitState = SHOP_VIEW_SHOP;
  // When the change is refused the player stays here, so the menu disabled by the tap is freed.
  if (!sceneReplace(SCENE_KIND_SHOP_RESULT, false)) {
    bz::log("RankingScene: no item shop to open");
    reenableMenu();
  }
}

// The scene is changed from an action, not inside the caller, which may still be working with this
// hub.
void RankingScene::replaceTitle() { runAction(bz::CallFunc::create(this, &RankingScene::replaceTitleCallback)); }

void RankingScene::replaceTitleCallback() { sceneReplace(SCENE_KIND_TITLE, false); }

// ---------------------------------------------------------------- answers

void RankingScene::callfunc_network(int packetType, int state) {
  switch (packetType) {
    case PacketType_setGame:
      if (state == 0) sceneReplace(SCENE_KIND_PLAY, true);
      break;
    case PacketType_sendLife: {
      bz::Array* list = appInfo.ranking_list;
      const size_t n = list ? list->count() : 0;
      for (size_t k = 0; k < n; ++k) {
        auto* entry = list->at<RankingJsonObject>(k);
        // Finds the friend stored by sendButtonTouched() by comparing the text of the ids; the
        // first match ends the search.
        if (!entry || std::string_view(entry->id) != appUserInfo.life_friend_id) continue;
        const int tag = static_cast<int>(k) + 1 + HUB_SEND_BUTTON_TAG_BASE;
        bz::Node* content = scrollLayer ? scrollLayer->content : nullptr;
        // The rows may not be on screen. The entry is updated below all the same, so a later
        // rankingReset() draws the right picture.
        if (bz::Node* old = content ? content->getChildByTag(tag) : nullptr) {
          const bz::Vec2 at = old->getPosition();
          const int z = old->getZOrder();
          content->removeChild(old);
          bz::Sprite* sent = bz::Sprite::create("rankingobj_03.png");
          sent->setPosition(at);
          // The new picture takes over place, depth and tag, so it can be found again the same
          // way.
          content->addChild(sent, z, tag);
        }
        // A full day in seconds. The row no longer counts as ready, so sendButtonTouched() ignores
        // further taps on it.
        entry->remain_life_send_time = 86400;
        break;
      }
      break;
    }
    case PacketType_getMessageList:
      if (Popup_Message* popup = Popup_Message::create()) {
        addChild(popup, POPUP_Z);
        // Kept so that later PacketType_getMessage answers can be passed on to this popup.
        messagePopup = popup;
      }
      break;
    case PacketType_getMessage:
      // The player may have closed the popup before the answer came; it is then dropped.
      if (Popup_Message* popup = messagePopup.get()) popup->callfunc_network(packetType, state);
      break;
    case PacketType_receipt:
      if (state == 0) popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_PURCHASE_DONE), POPUP_Z);
      break;
    case PacketType_buyLifeShop:
      // A refused purchase is not a success (the answer's figures already show what happened).
      if (state == 0) popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_PURCHASE_DONE), POPUP_Z);
      break;
    case PacketType_record:
      if (Popup_Record* popup = Popup_Record::create()) addChild(popup, POPUP_Z);
      break;
    case PacketType_notice:
      if (appInfo.notice_state != 1) popupCommonAdd(this, POPUP_COMMON_NOTICE, kNoticeZ);
      // Asked once per installation's saved data, whether or not a notice was shown. The mark is
      // flushed at once so that closing the game does not lose it.
      if (persistedInt("isFirstLogin") == 0) {
        ANDROID_CallGoogleGameServiceLogin();
        persistedSetInt("isFirstLogin", 1);
        persistedFlush();
      }
      break;
    case PacketType_fbSocial:
      // Without a reward there is nothing to announce.
      if (appInfo.free_coin_reward != 0) {
        const std::string text =
            textFormat(getText(TEXT_COINS_RECEIVED), {static_cast<long long>(appInfo.free_coin_reward)});
        popupCommonAdd(this, POPUP_COMMON_TEXT, text.c_str(), POPUP_Z);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- frames and keys

// A guest's log-in rebuilds the hub with its data unloaded, and the account check's popup (kind 5
// or 6) then lands below the title cover: its buttons would take touches on a screen showing none.
bool RankingScene::accountPopupShown() const {
  // Looks at the hub's direct children only, which is where its popups are added.
  for (const bz::Node* child : getChildren()) {
    const auto* popup = dynamic_cast<const Popup_Common*>(child);
    if (popup && (popup->getKind() == POPUP_COMMON_ACCOUNT_HAS_RECORD || popup->getKind() == POPUP_COMMON_RESTART))
      return true;
  }
  return false;
}

void RankingScene::update(float dt) {
  if (rankingState == RANKING_STATE_WEEK_FINAL && coinHint) coinHint->setVisible(false);
  loadingWatchdogUpdate(SCENE_KIND_HUB, dt);
  // Decided anew each frame, so the cover leaves as soon as loading ends and returns if the data
  // is unloaded again.
  if (titleCover) titleCover->setVisible(!loadingComplete() && !accountPopupShown());
  // The mark is in appInfo, not in the hub, so rebuilding the hub does not repeat the check.
  if (!appInfo.like_checked) {
    FB_LikeCheck();
    appInfo.like_checked = 1;
  }
  if (loadingComplete()) {
    // This block runs every frame, so the flag is what keeps the music from restarting.
    if (!bgmStarted) {
      bgmStarted = true;
      playSound(menuMusicSoundId());
    }
    // The displays are redrawn from the state each frame, so an answer that changes coins or level
    // needs no refresh call of its own.
    heartSpriteSet(dt);
    coinSpriteSet();
    lvSpriteSet();
    rankRemainTimeSet(dt);
  }
  if (appInfo.isOfflinePlay) listBuilt = true;
}

void RankingScene::onKeyBackClicked() {
  // While a popup holds the lock, the back key must not act on the hub beneath it.
  if (isButtonLock()) return;
  if (rankingState == RANKING_STATE_WEEK_FINAL) {
    // Returns to the weekly page without the friend invitation that the page's own OK button
    // brings up.
    setRankingState(RANKING_STATE_WEEKLY);
  } else {
    ANDROID_ExitAlert();
  }
}
