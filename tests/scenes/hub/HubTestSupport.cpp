/*
 * Puts each hub test on a headless engine whose outgoing requests are recorded by tag instead of
 * sent, with helpers that bring the hub into a usable state, touch it and read back what it draws.
 * SetUp installs the send hook and TearDown undoes the set-up. In between, a test fills the global
 * appInfo and appUserInfo through online and addRanking, runs the hub with start, and clears
 * overlay, popups and lock with unlock. The helpers find the hub afresh by its scene tag, so they
 * need start to have run.
 */
#include "tests/scenes/hub/HubTestSupport.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/HttpClient.h"
#include "src/bridge/calls/Social.h"
#include "src/net/NetHooks.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupRoot.h"
#include "src/ui/sprites/UiTables.h"

void HubTest::SetUp() {
  setUpScenes("hub", 7, AudioUse::None, {SCENE_KIND_SHOP_RESULT, SCENE_KIND_PLAY, SCENE_KIND_TITLE});
  netHooks().send = [this](bz::HttpRequest* r) { sent.push_back(r->tag()); };
  RankingScene::registerSceneKind();
}

void HubTest::TearDown() {
  endScenes();
  setInvitePopupFactory(nullptr);
  restoreProcess();
}

void HubTest::online() {
  appUserInfo.loaded = 1;
  getItemListFlag = 1;
  appInfo.like_checked = 1;
  appInfo.notice_pending = 0;
  appInfo.login_done = 1;
  boundedTextCopy(appInfo.social_id, "me");
  boundedTextCopy(appInfo.social_name, "Me");
}

void HubTest::addRanking(const char* id, int score, int remainLifeSendTime, bool knownFriend) {
  appInfo.ranking_list->addObject(RankingJsonObject::create(id, 3, score, nullptr, remainLifeSendTime));
  appInfo.ranking_loaded = 1;
  if (knownFriend) {
    std::string name = std::string("name-") + id;
    rankArray->addObject(RankObject::create(nullptr, id, name.c_str(), ""));
  }
}

RankingScene* HubTest::start() {
  fixture.run(RankingScene::scene());
  fixture.step();
  return hub();
}

RankingScene* HubTest::hub() const { return fixture.findByTag<RankingScene>(SCENE_TAG_HUB); }

void HubTest::unlock() {
  if (!appInfo.isOfflinePlay) appUserInfo.loaded = 1;  // as if the rank answer had arrived
  loadingRemove();
  // popupsOf hands out its own vector, so a popup that leaves the hub's children while being
  // destroyed cannot upset this loop.
  for (PopupFrame* p : popupsOf<PopupFrame>()) p->destroyPopup();
  fixture.step();
  // Worked out after the frame has run, so a popup that is still open keeps the lock.
  appInfo.popup_lock = Popup_Root::openCount() > 0 ? 1 : 0;
}

// Adds the content's current y, so the same `d` names the same list point after scrolling.
bz::Vec2 HubTest::listTouch(float x, int d) const {
  RankingScene* h = hub();
  const float top = h->scrollLayer->content->getPositionY();
  // Half a unit in, so the hub's whole-unit depth comes out as d.
  const float y = RankingScene::kScrollRect.origin.y + top - static_cast<float>(d) + 0.5f;
  return h->listLayer->convertToWorldSpace({x, y});
}

void HubTest::press(int tag) {
  RankingScene* h = hub();
  ASSERT_NE(h->buttons[tag], nullptr) << "no button " << tag;
  h->rankingMenuButtonClick(h->buttons[tag]);
  fixture.stepSeconds(0.3f);
}

std::vector<std::string> HubTest::sentTags() const { return sent; }

int HubTest::javaCalls(const std::string& method) const { return static_cast<int>(activity->callsTo(method).size()); }

bool showsPicture(const bz::Node* node, const char* file) {
  auto* sprite = dynamic_cast<const bz::Sprite*>(node);
  bz::Texture2D* texture = bz::TextureCache::shared().textureForKey(file);
  // Textures are compared as objects. A file that is not in the cache gives false, even for a
  // sprite without a texture.
  return sprite && texture && sprite->getTexture() == texture;
}

std::string firstLabelText(const bz::Node* node) {
  if (!node) return "";
  if (auto* label = dynamic_cast<const bz::Label*>(node)) return label->getString();
  // A label with empty text does not end the search; the next child is tried.
  for (const bz::Node* child : node->getChildren()) {
    std::string text = firstLabelText(child);
    if (!text.empty()) return text;
  }
  return "";
}

int firstDrawIndexUnder(const bz::HeadlessFixture& fixture, const bz::Node* node) {
  if (!node) return -1;
  int first = fixture.drawIndexOf(node);
  for (const bz::Node* child : node->getChildren()) {
    const int at = firstDrawIndexUnder(fixture, child);
    // -1 must not win the minimum: an own index of -1 with children at 7 and 4 gives 4.
    if (at >= 0 && (first < 0 || at < first)) first = at;
  }
  return first;
}

int shownDigit(const bz::Sprite* digit) {
  const bz::Rect zero = uiRectGet(UI_NUM_DIGIT_0);
  // Digits lie 29 units apart on the strip, and the half rounds to the nearest: an offset of 86.9
  // gives 2.997 + 0.5, cut to 3.
  return static_cast<int>((digit->getTextureRect().origin.x - zero.origin.x) / 29.f + 0.5f);
}
