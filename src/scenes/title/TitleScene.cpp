/*
 * Builds the login screen and turns a tap on one of its two buttons into a login. A tap runs in
 * two stages: the click handler records the button and switches its menu off, then the callback at
 * the end of the press animation switches the menu back on, checks the network and branches on the
 * recorded tag. Messages left in the shared state by an earlier scene are shown while the layer is
 * built. After that, the frame update feeds the loading watchdog and sends a pending notice
 * request, whose answer comes back through callfunc_network.
 */
#include "src/scenes/title/TitleScene.h"

#include <cstring>
#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/net/NetworkManager.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr int kUiTitleBackground = 244;
constexpr float kPressSeconds = 0.1f;
constexpr float kPressScale = 1.2f;

// The error text comes from the answer handling; never read past its field.
std::string errorText() {
  // Without a terminating zero strnlen returns the full field size, so a text that fills the field
  // is copied whole.
  return std::string(appInfo.error_text, strnlen(appInfo.error_text, sizeof appInfo.error_text));
}
}  // namespace

// ---------------------------------------------------------------- building

bz::Scene* TitleScene::scene() {
  bz::Scene* s = bz::Scene::create();
  TitleScene* layer = TitleScene::create();
  // If the layer could not be built, the caller still gets a valid but empty scene, and no layer
  // is registered for it.
  if (!layer) return s;
  layer->setScale(appGraphicInfo.fitScale);
  sceneMainLayerRegister(s, layer, SCENE_KIND_TITLE);
  return s;
}

void TitleScene::registerSceneKind() {
  setSceneFactory(SCENE_KIND_TITLE, [] { return TitleScene::scene(); });
}

TitleScene* TitleScene::create() {
  auto* title = new TitleScene();
  // Until init succeeds the object is not in the autorelease pool, so it has to be deleted here by
  // hand.
  if (!title->init()) {
    delete title;
    return nullptr;
  }
  return bz::autoreleased(title);
}

TitleScene::TitleScene() = default;

TitleScene::~TitleScene() {
  // Clears the shared pointer only while it still names this layer; a scene that has put itself
  // there in the meantime keeps its entry.
  if (appInfo.scene_layer == this) appInfo.scene_layer = nullptr;
}

bool TitleScene::init() {
  ANDROID_FreeConnect();

  setKeypadEnabled(true);
  scheduleUpdate();

  sceneLayerSet(this);
  appInfo.scene_type = SCENE_KIND_TITLE;
  const bz::Size win = bz::Director::getInstance()->getWinSize();
  appGraphicInfo.winSize = win;

  mainLayer = bz::Layer::create();
  addChild(mainLayer);

  bz::Sprite* background = uiSpriteGet(kUiTitleBackground);
  background->setAnchorPoint({0.5f, 0.5f});
  background->setPosition(win.width / 2, win.height / 2);
  background->setScale(kBackgroundScale);
  mainLayer->addChild(background);

  const auto click = bz::MenuItem::bind(this, &TitleScene::titleMenuButtonClick);
  bz::MenuItemImage* social = bz::MenuItemImage::create("title_btn_01.png", "", click);
  social->setTag(kTagSocialLogin);
  social->setPosition(win.width / 2, kSocialButtonY);
  bz::MenuItemImage* guest = bz::MenuItemImage::create("title_btn_02.png", "", click);
  guest->setTag(kTagGuestLogin);
  guest->setPosition(win.width / 2, kGuestButtonY);
  bz::Menu* menu = bz::Menu::create(social, guest);
  // With the menu at the origin, the button positions set above are coordinates in mainLayer.
  menu->setPosition(0, 0);
  mainLayer->addChild(menu, 0, UI_LOCKABLE_MENU_TAG);

  // Messages left by the scene before: a network error, and a failed social login (which the
  // Java side may report twice, once as a failure and once as a missing id).
  if (appInfo.error_popup_pending) {
    // The local copy keeps the characters alive for the whole popup call.
    const std::string text = errorText();
    popupCommonAdd(this, POPUP_COMMON_TEXT, text.c_str(), kPopupZ);
    appInfo.error_popup_pending = 0;
  }
  bannerHandled = false;
  if (appInfo.social_login_failed) {
    appInfo.social_login_failed = 0;
    popupCommonAdd(mainLayer, POPUP_COMMON_TEXT, getText(TEXT_LOGIN_FAILED), kLoginFailedPopupZ);
  }
  if (isFacebookIdEmtpy) {
    appInfo.social_login_failed = 0;
    popupCommonAdd(mainLayer, POPUP_COMMON_TEXT, getText(TEXT_LOGIN_FAILED), kLoginFailedPopupZ);
  }
  return true;
}

// ---------------------------------------------------------------- buttons

void TitleScene::titleMenuButtonClick(bz::Ref* sender) {
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (!item) return;
  pressedTag = item->getTag();
  if (isButtonLock()) return;

  // One login at a time: the menu stays off until the press animation has ended.
  if (auto* menu = dynamic_cast<bz::Menu*>(item->getParent())) menu->setEnabled(false);
  pressedButton = item;
  playSound(SOUND_BUTTON);
  // Grows to 1.2 in 0.1 s and shrinks back in another 0.1 s, so the login starts about 0.2 s after
  // the tap.
  item->runAction(bz::Sequence::create(bz::ScaleTo::create(kPressSeconds, kPressScale),
                                       bz::ScaleTo::create(kPressSeconds, 1.f),
                                       bz::CallFunc::create(this, &TitleScene::titleMenuButtonClickCallback)));
}

void TitleScene::titleMenuButtonClickCallback() {
  if (pressedTag != kTagSocialLogin && pressedTag != kTagGuestLogin) return;
  if (pressedButton) {
    // Comes before the network check, so that a player who gets the no-network popup can press a
    // button again.
    if (auto* menu = dynamic_cast<bz::Menu*>(pressedButton->getParent())) menu->setEnabled(true);
  }

  if (!isNetworkConntect()) {
    popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_NO_NETWORK), kPopupZ);
    return;
  }

  if (pressedTag == kTagSocialLogin) {
    // The lists are emptied but not released, because other code keeps using the same global
    // arrays.
    if (rankArray) rankArray->removeAllObjects();
    if (appInfo.ranking_list) appInfo.ranking_list->removeAllObjects();
    appInfo.ranking_loaded = 0;
    appInfo.isOfflinePlay = 0;
    appInfo.guest = 0;
    ANDROID_SetGuestLogin(0);
    // Replaces this scene with the hub, which runs the login.
    guestSaveFileCheck();
    return;
  }

  appInfo.like_checked = 1;
  appInfo.guest = 1;
  appInfo.page_liked = 1;
  appInfo.isOfflinePlay = 0;
  ANDROID_SetGuestLogin(1);
  appInfo.login_done = 1;
  // The answer replaces the title with the hub.
  packetRequest(PacketType_guestLogin);
}

// ---------------------------------------------------------------- frames, answers, keys

void TitleScene::update(float dt) {
  // Takes the flag at most once per title; if it is raised again later, this scene leaves it set.
  if (!bannerHandled && removeBanner) {
    bannerHandled = true;
    removeBanner = 0;
  }
  loadingWatchdogUpdate(SCENE_KIND_TITLE, dt);
  if (appInfo.notice_pending) {
    // Cleared before sending, so the next frame does not send a second request.
    appInfo.notice_pending = 0;
    packetRequest(PacketType_notice);
  }
}

void TitleScene::callfunc_network(int packetType, int /*state*/) {
  if (packetType != PacketType_notice) return;
  // A notice_state of 1 suppresses only the popup; the game service step below still runs.
  if (appInfo.notice_state != 1) popupCommonAdd(mainLayer, POPUP_COMMON_NOTICE, kPopupZ);
  // The game service is offered once per installation.
  if (persistedInt("isFirstLogin") == 0) {
    ANDROID_CallGoogleGameServiceLogin();
    persistedSetInt("isFirstLogin", 1);
    // Flushed at once so that the mark is not left waiting for a later save.
    persistedFlush();
  }
}

void TitleScene::onKeyBackClicked() { ANDROID_ExitAlert(); }

void TitleScene::replaceTitle() { runAction(bz::CallFunc::create(this, &TitleScene::replaceTitleCallback)); }

void TitleScene::replaceTitleCallback() {
  // When the switch is refused this title stays in place and only the log tells of it.
  if (!sceneReplace(SCENE_KIND_TITLE, false)) bz::log("TitleScene: no title scene to replace with");
}
