/*
 * Sets up, drives and reads back one shop-and-result scene per test. SetUp replaces the outgoing
 * network and popup hooks with recorders and fills the player state and the catalogue, so it has
 * to run before start() builds a scene from them. The tap helpers then call the scene's click
 * handler directly, and the query helpers read the live scene or the recorded calls. TearDown ends
 * the scenes first and clears the hooks afterwards.
 */
#include "tests/scenes/shopresult/ShopResultTestSupport.h"

#include "engine/director/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"
#include "src/bridge/calls/Social.h"
#include "src/net/NetHooks.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupShop.h"

void ShopResultTest::SetUp() {
  setUpScenes("shopresult", 7, AudioUse::Recorded, {SCENE_KIND_HUB, SCENE_KIND_PLAY, SCENE_KIND_TITLE});
  netHooks().send = [this](bz::HttpRequest* r) { sent.push_back(r->tag()); };
  popupCommonHooksInstall();
  shopPopupOpenersInstall();
  // The factory notes the kind asked for and returns no node, so a test checks the request for a
  // popup rather than the popup itself.
  setInvitePopupFactory([this](int kind) -> bz::Node* {
    inviteKinds.push_back(kind);
    return nullptr;
  });
  ShopResultScene::registerSceneKind();

  // A social player at level 10 with coins and wobblets to spare.
  boundedTextCopy(appInfo.social_id, "me");
  appUserInfo.lv = 10;
  appUserInfo.exp_percent = 40;
  appUserInfo.coin = 1000;
  appUserInfo.life = 3;
  appInfo.page_liked = 1;
  setItems({{1, 100, 0}, {1, 200, 1}, {3, 300, 0}, {5, 400, 0}, {8, 500, 0}, {30, 600, 0}});
  // The new-item boards and free uses of the unlocked items were all seen already.
  for (int t = 0; t < SHOP_ITEM_CNT; ++t) {
    persistedSetInt(itemBoardKey(t), 1);
    persistedSetInt(itemOpenKey(t), 1);
  }
}

void ShopResultTest::TearDown() {
  endScenes();
  setItemShopItemPress(nullptr);
  // The factory captured this fixture, so it must not outlive the test.
  setInvitePopupFactory(nullptr);
  setShopPopupOpener(POPUP_COMMON_NO_WOBBLET, nullptr);
  setShopPopupOpener(POPUP_COMMON_NO_COIN, nullptr);
  setLackPopupHook(nullptr);
  restoreProcess();
}

// Replaces the whole catalogue. Codes follow the position from 1, so position t holds code t + 1:
// {3, 300, 0} at position 2 becomes code 3, unlock level 3, price 300, not on sale.
void ShopResultTest::setItems(const std::vector<std::vector<int>>& items) {
  itemList->removeAllObjects();
  int code = 1;
  for (const std::vector<int>& it : items) {
    itemList->addObject(ItemObject::create(code++, it[0], 0, static_cast<uint8_t>(it[2]), it[1]));
  }
}

// The view is written before the scene is built. The layer is fetched from the new scene itself,
// since it is not running yet.
ShopResultScene* ShopResultTest::start(int view) {
  shopResultInitState = view;
  bz::Scene* next = ShopResultScene::scene();
  auto* layer = dynamic_cast<ShopResultScene*>(next->getChildByTag(SCENE_TAG_SHOP_RESULT));
  fixture.run(next);
  // A second scene takes over at the next frame and runs its own frame after that.
  for (int i = 0; i < 3 && !layer->frameSeen; ++i) fixture.step();
  // Fails if another scene has taken over; the layer is returned even then.
  EXPECT_EQ(scene(), layer);
  return layer;
}

ShopResultScene* ShopResultTest::scene() const { return fixture.findByTag<ShopResultScene>(SCENE_TAG_SHOP_RESULT); }

// Returns the first kind whose tagged layer is a child of the running scene, or SCENE_KIND_NONE.
// Calling it moves time on by a second.
int ShopResultTest::runningKind() {
  wait(1.f);
  bz::Scene* running = bz::Director::getInstance()->getRunningScene();
  if (!running) return SCENE_KIND_NONE;
  for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) {
    if (running->getChildByTag(sceneTagForKind(kind))) return kind;
  }
  return SCENE_KIND_NONE;
}

// Needs a running scene, as scene() is used without a null check.
void ShopResultTest::tapItem(int t) { scene()->buttonClickItem(scene()->itemButtons[t]); }

void ShopResultTest::tapSlot(int s) { scene()->buttonClickItem(scene()->slotButtons[s]); }

std::vector<Popup_Common*> ShopResultTest::commonPopups() const {
  std::vector<Popup_Common*> out;
  ShopResultScene* s = scene();
  if (!s) return out;
  for (bz::Node* child : s->getChildren()) {
    if (auto* p = dynamic_cast<Popup_Common*>(child)) out.push_back(p);
  }
  return out;
}

int ShopResultTest::sentCount(const std::string& tag) const {
  int n = 0;
  for (const std::string& t : sent) n += t == tag ? 1 : 0;
  return n;
}

bool ShopResultTest::audioPlayed(int soundId) const {
  const std::string file = soundFileNameList[soundId];
  for (const std::string& call : audio->calls()) {
    if (call.find("playEffect") != std::string::npos && call.find(file) != std::string::npos) return true;
  }
  return false;
}

std::vector<int> ShopResultTest::javaCalls(const std::string& name) const {
  std::vector<int> out;
  for (const bz::JavaStandIn::Call& c : activity->callsTo(name)) {
    // Later int arguments overwrite earlier ones: (4, "x", 9) yields 9.
    int v = -1;
    for (const bz::JavaArg& a : c.args) {
      if (const int* i = std::get_if<int>(&a)) v = *i;
    }
    out.push_back(v);
  }
  return out;
}
