#include "src/app/AppDelegate.h"

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/FileUtils.h"
#include "src/app/core/GraphicInfo.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/pictures/RemotePictures.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/net/NetworkManager.h"
#include "src/net/game/NetGameHooks.h"
#include "src/play/parts/GameState.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/scene/GameScene.h"
#include "src/play/scene/ScenePresentation.h"
#include "src/scenes/common/PopupCredit.h"
#include "src/scenes/common/PopupInvite.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/scenes/common/TicketTimeDrawer.h"
#include "src/scenes/hub/HubPictures.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/scenes/title/TitleScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupOption.h"
#include "src/ui/popups/PopupShop.h"

#ifndef BRIMZO_GAME_VERSION
#define BRIMZO_GAME_VERSION "1.2.7"
#endif

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr float kContentScale = 960.f / 480.f;  // all artwork is drawn for a 640 x 960 screen

std::atomic<bool> gHasSurface{false};
std::atomic<bool> gMainThreadKnown{false};
std::thread::id gMainThread;

void screenFit(bz::Director* director) {
  bz::Size frame = director->getFrameSize();
  director->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, bz::ResolutionPolicy::NoBorder);
  appGraphicInfoSet(frame, director->getWinSize());
  bz::FileUtils::shared().setSearchPaths({"iphonehd"});
  director->setContentScaleFactor(kContentScale);
  appGraphicInfo.winSize = director->getWinSize();
  // The game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("Frame width:%d, height:%d", static_cast<int>(frame.width), static_cast<int>(frame.height));
}

// The hooks that let the lower layers reach the popups, the protocol and the scene switch.
void layerHooksInstall() {
  popupCommonHooksInstall();
  shopPopupOpenersInstall();
  popupInviteHooksInstall();
  // The wobblet ticket's time on the hub and in the shop.
  ticketTimeDrawerInstall();
  setCreditPopupFactory([]() -> bz::Node* { return Popup_Credit::create([] { optionLock = 0; }); });
  // Friends' pictures in the ranking rows download themselves and replace their placeholder.
  setRemotePictureFactory([](const std::string& address, bool save) -> bz::Node* {
    AsyncSprite* picture = AsyncSprite::create();
    if (picture) picture->startDownload(address, save);
    return picture;
  });
  netHooksInstallGame();
  // A new language rebuilds every screen: the hub is made afresh, and the overlay its first
  // request shows belongs to it rather than to the scene on its way out.
  setLanguageChangeHook([] {
    appInfo.overlay_on_layer = 1;
    sceneReplace(SCENE_KIND_HUB, false);
  });
  bz::play::installScenePresentation();
}

}  // namespace

AppDelegate& AppDelegate::shared() {
  static AppDelegate app;
  return app;
}

void appSceneKindsRegister() {
  if (!hasSceneFactory(SCENE_KIND_HUB)) RankingScene::registerSceneKind();
  if (!hasSceneFactory(SCENE_KIND_SHOP_RESULT)) ShopResultScene::registerSceneKind();
  if (!hasSceneFactory(SCENE_KIND_PLAY)) GameScene::registerSceneKind();
  if (!hasSceneFactory(SCENE_KIND_TITLE)) TitleScene::registerSceneKind();
}

bool AppDelegate::applicationDidFinishLaunching(const AppStartOptions& options) {
  gMainThread = std::this_thread::get_id();
  gMainThreadKnown = true;
  launched_ = true;

  bz::Director* director = bz::Director::getInstance();
  director->setAnimationInterval(kFrameInterval);

  appStateReset();
  if (firstRunCheck()) FB_Logout();
  isFacebookIdEmtpy = 0;
  soundPreLoad();
  ANDROID_SetGameVersion(BRIMZO_GAME_VERSION);
  appInfo.time_offset = ANDROID_GetTimeOffset();
  persistedDefaultsApply();
  ANDROID_SetPush01Push02(persistedInt("push01"), persistedInt("push03"));
  ANDROID_SetLocalPush(persistedInt("push02"));
  languageFirstStartChoose();
  ANDROID_SetTestServer(0);
  languageAnnounce();
  // The shared lists (and rankImageList) were made empty by appStateReset.

  screenFit(director);
  // Start-up's own pictures decode side by side: the loading animation's, and the hub's when the
  // hub comes first (the play pictures follow, packed, in setBlockFaceAni).
  std::vector<std::string> startPictures = {"loading_01.png"};
  if (options.offlinePlay && !options.playFirst) {
    const std::vector<std::string> hub = hubScenePictureFiles();
    startPictures.insert(startPictures.end(), hub.begin(), hub.end());
  }
  bz::TextureCache::shared().preloadImages(startPictures);
  setLoadingAni();
  const int loggedIn = ANDROID_IsFacebookAlreadyLogin();
  bz::play::setBlockFaceAni();

  layerHooksInstall();
  appSceneKindsRegister();

  int first = SCENE_KIND_TITLE;
  if (options.offlinePlay) {
    appInfo.isOfflinePlay = 1;
    first = options.playFirst ? SCENE_KIND_PLAY : SCENE_KIND_HUB;
  } else if (loggedIn == 1) {
    appInfo.isOfflinePlay = 0;
    first = SCENE_KIND_HUB;
  } else {
    removeBanner = 1;
  }
  ANDROID_SetOfflinePlay(appInfo.isOfflinePlay);
  if (!sceneReplace(first, false)) {
    bz::log("start-up: no scene of kind %d could be made", first);
    return false;
  }
  // The first scene's opening request (notice, or the login's data) removes it.
  if (!options.offlinePlay) loadingAdd();
  // The hub is built again after every game, and first after the first one when the game came
  // first: its pictures are decoded meanwhile, off the frame loop.
  bz::TextureCache::shared().preloadImagesInBackground(hubPictureFiles());
  return true;
}

bool appGamePauseIfAllowed() {
  if (appInfo.scene_type != SCENE_KIND_PLAY) return false;
  bz::Scene* running = bz::Director::getInstance()->getRunningScene();
  auto* game = running ? dynamic_cast<GameScene*>(running->getChildByTag(SCENE_TAG_PLAY)) : nullptr;
  if (!game || game->isPauseRequested) return false;
  const int state = game->gameState;
  if (state != GAME_STATE_NONE && state != GAME_STATE_PLAY && state != GAME_STATE_LAST_DASH) return false;
  game->pauseSet();
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  bz::Director::getInstance()->pause();
  bz::Audio::shared().pauseBackgroundMusic();
  appGamePauseIfAllowed();
}

void AppDelegate::applicationWillEnterForeground() {
  FB_LikeCheck();
  const bool hubOrShop = appInfo.scene_type == SCENE_KIND_HUB || appInfo.scene_type == SCENE_KIND_SHOP_RESULT;
  if (hubOrShop) ANDROID_MetapsCheck();
  if (hubOrShop && !appInfo.account_check_busy && !appInfo.loading_shown &&
      (appInfo.guest || (!appInfo.isOfflinePlay && appInfo.social_ready))) {
    // The activity sets not_resume around its own dialogs (store, sharing), whose return is no
    // reason to reload; it clears it again itself.
    if (appInfo.not_resume == 0) {
      packetRequest(PacketType_dataInfo);
    } else {
      appInfo.not_resume = 1;
    }
  }
  bz::Director::getInstance()->resume();
  bz::Audio& audio = bz::Audio::shared();
  if (!audio.isBackgroundMusicPlaying()) audio.resumeBackgroundMusic();
  if (!appInfo.music_started) playSoundStopAll();
}

void appSurfaceCreated(int widthPixels, int heightPixels) {
  if (widthPixels <= 0 || heightPixels <= 0) {
    bz::log("surface: refusing a %d x %d surface", widthPixels, heightPixels);
    return;
  }
  bz::Director* director = bz::Director::getInstance();
  // A surface after the first, or one arriving once the runner has started the game itself: the
  // GL context died with the old surface, so the renderer makes its shaders, buffers and textures
  // again before anything is drawn, and whoever keeps device state hears of it.
  if (gHasSurface.exchange(true) || AppDelegate::shared().launched()) {
    bz::log("surface recreated: %d x %d", widthPixels, heightPixels);
    if (bz::Renderer* renderer = director->getRenderer()) renderer->reloadDeviceObjects();
    bz::NotificationCenter::shared().post(bz::kEventComeToForeground);
    return;
  }
  director->setFrameSize(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
  AppDelegate::shared().applicationDidFinishLaunching();
}

bool appHasSurface() { return gHasSurface; }

bool isAppMainThread() { return gMainThreadKnown && std::this_thread::get_id() == gMainThread; }

void appDelegateResetForTests() {
  gHasSurface = false;
  gMainThreadKnown = false;
  AppDelegate::shared() = AppDelegate();
}
