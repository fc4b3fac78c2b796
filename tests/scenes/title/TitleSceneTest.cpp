// The title scene on the headless engine: what it shows for messages left by earlier scenes, the
// two login buttons with and without a network, the notice answer, the per-frame duties and the
// back key. Requests are caught at the transport; the hub is a stand-in scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/services/HttpClient.h"
#include "src/app/core/GraphicInfo.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/scenes/title/TitleScene.h"
#include "src/state/AppState.h"
#include "src/state/ListObjects.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/state/TextCopy.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/app/core/FakeScene.h"
#include "tests/support/SceneTestSupport.h"

namespace {

// Fixture for the title tests. Requests and network-error popups end in the recorders below
// instead of the real transport and popup, so a test can count them. A test calls start() once per
// case, and restart() before building the next title in the same test.
class TitleSceneTest : public SceneTestBase {
 protected:
  void SetUp() override {
    setUpScenes("title", 3, AudioUse::Recorded, {SCENE_KIND_HUB});
    appInfo.notice_pending = 0;  // tests that want the notice request set it
    netHooks().send = [this](bz::HttpRequest* r) { sentTags.push_back(r->tag()); };
    // Counts the error popups instead of adding them, so a test of the watchdog sees no popup
    // node.
    netHooks().networkErrorPopupAdd = [this] { ++errorPopups; };
    TitleScene::registerSceneKind();
  }
  void TearDown() override {
    endScenes();
    restoreProcess();
  }

  // Empties the engine between cases of one test.
  void restart() {
    // The design size and the renderer are set again after the reset, so the next start() lays out
    // its title under the same conditions as the first.
    bz::Director& d = fixture.director();
    d.reset();
    d.setDesignResolutionSize(320, 480, bz::ResolutionPolicy::NoBorder);
    d.setRenderer(&fixture.renderer());
  }
  // Looks the title up in the running scene after the run, so the result is null if some other
  // scene is in place.
  TitleScene* start() {
    fixture.run(TitleScene::scene());
    return title();
  }
  TitleScene* title() const { return fixture.findByTag<TitleScene>(SCENE_TAG_TITLE); }

  // Returns null both when the menu is absent and when it has no item with this tag. Callers that
  // use the result directly rely on the button being there.
  static bz::MenuItem* button(TitleScene* t, int tag) {
    auto* menu = t->mainLayer->getChildByTag<bz::Menu>(UI_LOCKABLE_MENU_TAG);
    return menu ? menu->getChildByTag<bz::MenuItem>(tag) : nullptr;
  }
  void tapButton(TitleScene* t, int tag) {
    bz::MenuItem* item = button(t, tag);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_NE(item, nullptr);
    // Taps the middle of the item in world coordinates through the engine's input path, so menu
    // locks and popups can swallow the tap. Calling the handler directly would bypass them.
    fixture.tap(item->convertToWorldSpace({item->getContentSize().width / 2, item->getContentSize().height / 2}));
  }
  // Common popups on `parent`, in the order added.
  static std::vector<Popup_Common*> popupsOn(const bz::Node* parent) {
    // Looks at direct children alone. Popups on the title and popups on its mainLayer are
    // therefore separate lists, and tests check each for itself.
    std::vector<Popup_Common*> found;
    for (bz::Node* child : parent->getChildren()) {
      if (auto* p = dynamic_cast<Popup_Common*>(child)) found.push_back(p);
    }
    return found;
  }
  int callsTo(const std::string& method) const { return static_cast<int>(activity->callsTo(method).size()); }
  int buttonSounds() const {
    int n = 0;
    // Each recorded call naming the button sound adds one, which tells how many presses were
    // accepted.
    for (const std::string& call : audio->calls()) n += call.find("button.ogg") != std::string::npos;
    return n;
  }

  std::vector<std::string> sentTags;
  int errorPopups = 0;
};

TEST_F(TitleSceneTest, BuildsTheScreenAndRegistersItself) {
  TitleScene* t = start();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  EXPECT_EQ(appInfo.scene_layer, t);
  EXPECT_FLOAT_EQ(t->getScale(), appGraphicInfo.fitScale);
  EXPECT_EQ(callsTo("freeConnect"), 1);
  EXPECT_TRUE(t->isKeypadEnabled());
  // The layer takes keys but no touches of its own; the buttons get theirs through the menu.
  EXPECT_FALSE(t->isTouchEnabled());

  bz::MenuItem* social = button(t, TitleScene::kTagSocialLogin);
  bz::MenuItem* guest = button(t, TitleScene::kTagGuestLogin);
  ASSERT_NE(social, nullptr);
  ASSERT_NE(guest, nullptr);
  EXPECT_EQ(social->getPosition(), bz::Vec2(160, 140));
  EXPECT_EQ(guest->getPosition(), bz::Vec2(160, 60));
  EXPECT_TRUE(popupsOn(t).empty());
  EXPECT_TRUE(popupsOn(t->mainLayer).empty());
}

TEST_F(TitleSceneTest, MessagesLeftByEarlierScenesShowOnce) {
  struct Case {
    bool errorPending, loginFailed, idEmpty;
    size_t loginFailedPopups;
  };
  // The connection error goes on the title itself, login failures on its mainLayer. A failed login
  // and an empty id each add their own popup, so both flags together give two with the same text.
  const Case cases[] = {
      {true, false, false, 0}, {false, true, false, 1},
      {false, false, true, 1}, {false, true, true, 2},  // reported twice, shown twice
      {true, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.errorPending << c.loginFailed << c.idEmpty);
    appInfo.error_popup_pending = c.errorPending;
    boundedTextCopy(appInfo.error_text, "The connection broke.");
    appInfo.social_login_failed = c.loginFailed;
    isFacebookIdEmtpy = c.idEmpty;
    TitleScene* t = start();

    const std::vector<Popup_Common*> onLayer = popupsOn(t);
    // Must stop the test on a mismatch, because the popup is indexed right after.
    ASSERT_EQ(onLayer.size(), c.errorPending ? 1u : 0u);
    if (c.errorPending) {
      EXPECT_EQ(onLayer[0]->getKind(), POPUP_COMMON_TEXT);
      EXPECT_STREQ(onLayer[0]->getMessageText(), "The connection broke.");
      EXPECT_EQ(onLayer[0]->getZOrder(), TitleScene::kPopupZ);
    }
    const std::vector<Popup_Common*> failed = popupsOn(t->mainLayer);
    ASSERT_EQ(failed.size(), c.loginFailedPopups);
    for (Popup_Common* p : failed) {
      EXPECT_STREQ(p->getMessageText(), getText(TEXT_LOGIN_FAILED));
      EXPECT_EQ(p->getZOrder(), TitleScene::kLoginFailedPopupZ);
    }
    // Two of the three flags are consumed by showing their message, so the next title stays quiet
    // about them.
    EXPECT_EQ(appInfo.error_popup_pending, 0);
    EXPECT_EQ(appInfo.social_login_failed, 0);
    EXPECT_EQ(isFacebookIdEmtpy, c.idEmpty ? 1 : 0) << "the missing id stays reported";
    // The engine is emptied before the state is reset, so no title from this case runs on the
    // fresh state. The notice flag is then cleared again, as in SetUp.
    restart();
    appStateReset();
    appInfo.notice_pending = 0;
  }
}

TEST_F(TitleSceneTest, GuestLoginSendsOneRequestAndWaitsForTheAnswer) {
  // Starts from offline play so that the 0 checked further down proves the login cleared it.
  appInfo.isOfflinePlay = 1;
  TitleScene* t = start();
  fixture.step();
  tapButton(t, TitleScene::kTagGuestLogin);
  tapButton(t, TitleScene::kTagGuestLogin);  // during the press animation: the menu is off
  fixture.step();
  // The third tap comes a frame later and still falls within the animation; one sound for three
  // taps shows that two were dropped.
  tapButton(t, TitleScene::kTagGuestLogin);
  EXPECT_EQ(buttonSounds(), 1);
  EXPECT_TRUE(sentTags.empty()) << "nothing goes out before the animation ends";

  // A quarter of a second outlasts the press animation, at whose end the login runs.
  fixture.stepSeconds(0.25f);
  EXPECT_EQ(sentTags, std::vector<std::string>{"PacketType_guestLogin"});
  EXPECT_EQ(appInfo.guest, 1);
  EXPECT_EQ(appInfo.like_checked, 1);
  EXPECT_EQ(appInfo.page_liked, 1);
  EXPECT_EQ(appInfo.login_done, 1);
  EXPECT_EQ(appInfo.isOfflinePlay, 0);
  // Checked with ASSERT because the next line reads the first call.
  ASSERT_EQ(callsTo("setGuestLogin"), 1);
  EXPECT_EQ(activity->callsTo("setGuestLogin")[0].args, (std::vector<bz::JavaArg>{1}));
  EXPECT_TRUE(t->mainLayer->getChildByTag<bz::Menu>(UI_LOCKABLE_MENU_TAG)->isEnabled());
  EXPECT_EQ(title(), t) << "the answer, not the button, moves on to the hub";

  // The request's overlay locks the buttons until the answer.
  EXPECT_TRUE(isButtonLock());
  // The menu itself is enabled again by now, so it is the button lock that has to stop this tap;
  // the request count stays at one.
  tapButton(t, TitleScene::kTagGuestLogin);
  fixture.stepSeconds(0.25f);
  EXPECT_EQ(sentTags.size(), 1u);
}

TEST_F(TitleSceneTest, SocialLoginHandsTheLoginToTheHub) {
  TitleScene* t = start();
  // A ranking row, the loaded flag and the guest flag are planted first. Their later zeros show
  // that a social login drops the data of the previous player.
  rankArray->addObject(RankObject::create(nullptr, "f1", "Bob", ""));
  appInfo.ranking_loaded = 1;
  appInfo.guest = 1;
  fixture.step();
  tapButton(t, TitleScene::kTagSocialLogin);
  fixture.stepSeconds(0.25f);

  EXPECT_EQ(rankArray->count(), 0u);
  EXPECT_EQ(appInfo.ranking_loaded, 0);
  EXPECT_EQ(appInfo.guest, 0);
  // More than one call is allowed, but the first has to carry 0, meaning not a guest.
  ASSERT_GE(callsTo("setGuestLogin"), 1);
  EXPECT_EQ(activity->callsTo("setGuestLogin")[0].args, (std::vector<bz::JavaArg>{0}));
  EXPECT_EQ(callsTo("facebookLogin"), 1);
  EXPECT_TRUE(appInfo.loading_shown);
  // No packet leaves the title: the login goes to the activity, and the switch to the hub
  // completes on the following frame.
  EXPECT_TRUE(sentTags.empty());
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  EXPECT_NE(fakeLayerOf(fixture.director().getRunningScene(), SCENE_KIND_HUB), nullptr);
}

TEST_F(TitleSceneTest, WithoutANetworkNeitherButtonSendsAnything) {
  // The activity answers 0 for the network state, which the title takes as no network.
  activity->setIntAnswer("getNetworkState", 0);
  TitleScene* t = start();
  fixture.step();
  for (int tag : {TitleScene::kTagSocialLogin, TitleScene::kTagGuestLogin}) {
    SCOPED_TRACE(tag);
    tapButton(t, tag);
    fixture.stepSeconds(0.25f);
    const std::vector<Popup_Common*> shown = popupsOn(t);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0]->getMessageText(), getText(TEXT_NO_NETWORK));
    EXPECT_EQ(shown[0]->getZOrder(), TitleScene::kPopupZ);
    // The refused press must give the menu back, or the player could not try again.
    EXPECT_TRUE(t->mainLayer->getChildByTag<bz::Menu>(UI_LOCKABLE_MENU_TAG)->isEnabled());
    // The popup has to be gone before the second button is tried. An open popup makes the title
    // ignore taps, and the count of one would no longer fit.
    shown[0]->destroyPopup();
    fixture.step();
  }
  EXPECT_TRUE(sentTags.empty());
  EXPECT_EQ(callsTo("setGuestLogin"), 0);
  EXPECT_EQ(appInfo.guest, 0);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
}

TEST_F(TitleSceneTest, ButtonsAreIgnoredWhileAPopupIsOpen) {
  TitleScene* t = start();
  popupCommonAdd(t, POPUP_COMMON_TEXT, "hello");
  fixture.stepSeconds(0.4f);
  tapButton(t, TitleScene::kTagGuestLogin);
  fixture.stepSeconds(0.25f);
  // Neither a sound nor a changed scale: the tap was dropped before the press began, not merely
  // stopped before sending.
  EXPECT_EQ(buttonSounds(), 0);
  EXPECT_TRUE(sentTags.empty());
  EXPECT_EQ(button(t, TitleScene::kTagGuestLogin)->getScale(), 1.f);
}

// The game service is offered on the first notice answer whatever its state, and the persisted
// isFirstLogin then blocks further offers.
TEST_F(TitleSceneTest, NoticeAnswerShowsTheNoticeAndOffersTheGameServiceOnce) {
  struct Case {
    int noticeState;
    size_t noticePopups;
  };
  // States 0 and 2 show a notice and state 1 shows none. Each case sends the answer twice, so it
  // expects 2 * 1 = 2 popups or 2 * 0 = 0.
  const Case cases[] = {{0, 1}, {2, 1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noticeState);
    // The value is persisted and survives restart(), so each case has to put it back, or the offer
    // would come in the first case alone.
    persistedSetInt("isFirstLogin", 0);
    activity->clearCalls();
    TitleScene* t = start();
    appInfo.notice_state = c.noticeState;
    t->callfunc_network(PacketType_notice, 0);
    t->callfunc_network(PacketType_notice, 0);  // a second notice does not offer it again

    std::vector<Popup_Common*> shown = popupsOn(t->mainLayer);
    ASSERT_EQ(shown.size(), 2 * c.noticePopups);
    for (Popup_Common* p : shown) {
      EXPECT_EQ(p->getKind(), POPUP_COMMON_NOTICE);
      EXPECT_EQ(p->getZOrder(), TitleScene::kPopupZ);
    }
    EXPECT_EQ(callsTo("callGoogleGameServiceLogin"), 1);
    EXPECT_EQ(persistedInt("isFirstLogin"), 1);
    restart();
  }

  // Other answers mean nothing here.
  TitleScene* t = start();
  // Cleared after start(), because building the title already calls the activity.
  activity->clearCalls();
  for (int kind : {int(PacketType_guestLogin), int(PacketType_dataInfo), int(PacketType_unknown), -1})
    t->callfunc_network(kind, 0);
  EXPECT_TRUE(popupsOn(t->mainLayer).empty());
  EXPECT_TRUE(activity->calls().empty());
}

TEST_F(TitleSceneTest, TheNoticeRequestGoesOutOnceAndItsAnswerReachesTheTitle) {
  appInfo.notice_pending = 1;
  TitleScene* t = start();
  // The second frame would send a second request if the pending flag were still set.
  fixture.step();
  fixture.step();
  EXPECT_EQ(sentTags, std::vector<std::string>{"PacketType_notice"});
  EXPECT_EQ(appInfo.notice_pending, 0);

  // Enters through NetworkManager instead of callfunc_network, so the JSON parsing into
  // notice_text and the forwarding to the title are covered as well.
  NetworkManager::getInstance()->callbackNetwork(
      PacketType_notice, R"({"NOTICE":{"state":0,"pgm_ver_state":0,"url":"","notice":"Maintenance at 3"}})");
  const std::vector<Popup_Common*> shown = popupsOn(t->mainLayer);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getKind(), POPUP_COMMON_NOTICE);
  EXPECT_STREQ(appInfo.notice_text, "Maintenance at 3");
}

TEST_F(TitleSceneTest, TheBannerFlagIsConsumedOncePerTitle) {
  removeBanner = 1;
  TitleScene* t = start();
  fixture.step();
  EXPECT_EQ(removeBanner, 0);
  EXPECT_TRUE(t->bannerHandled);
  // Raised again under the same title: bannerHandled is already set, so the flag must be left
  // alone.
  removeBanner = 1;
  fixture.step();
  EXPECT_EQ(removeBanner, 1) << "a later request waits for the next title";
}

TEST_F(TitleSceneTest, WatchdogCountsOnlyUnderTheOverlayAndFiresPastSixtySeconds) {
  TitleScene* t = start();
  // Calls update directly with a large step, so no real frames are needed. Without the overlay
  // even 100 s leave the timer at 0.
  t->update(100.f);
  EXPECT_FLOAT_EQ(appInfo.loading_timer, 0.f);

  appInfo.loading_shown = 1;
  appInfo.loading_timer = 0;
  // 30 + 30 reaches the limit without passing it; the extra half second makes 60.5 and fires.
  t->update(30.f);
  t->update(30.f);
  EXPECT_EQ(errorPopups, 0) << "exactly 60 s does not fire";
  EXPECT_TRUE(appInfo.loading_shown);

  t->update(0.5f);
  EXPECT_EQ(errorPopups, 1);
  // Firing also takes down the overlay and zeroes the timer, so the following frames do not report
  // the same stall again.
  EXPECT_FALSE(appInfo.loading_shown);
  EXPECT_FLOAT_EQ(appInfo.loading_timer, 0.f);
  EXPECT_STREQ(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
}

TEST_F(TitleSceneTest, BackKeyAsksToQuitEvenUnderAPopup) {
  TitleScene* t = start();
  fixture.step();
  // One press without a popup and one with it: both must reach exitAlert, hence two calls.
  fixture.backKey();
  Popup_Common* popup = popupCommonAdd(t, POPUP_COMMON_TEXT, "hello");
  fixture.stepSeconds(0.4f);
  fixture.backKey();
  EXPECT_EQ(callsTo("exitAlert"), 2);
  EXPECT_TRUE(popup->isClosing()) << "the popup takes the key too";
}

TEST_F(TitleSceneTest, ReplaceTitlePutsAFreshTitleInPlace) {
  appInfo.social_login_failed = 0;
  TitleScene* t = start();
  fixture.step();
  // Set after the first title was built, so a login-failed popup can come from the new title
  // alone.
  appInfo.social_login_failed = 1;  // as the Java side reports it
  t->replaceTitle();
  EXPECT_EQ(title(), t) << "not inside the caller";
  fixture.step(2);
  TitleScene* fresh = title();
  ASSERT_NE(fresh, nullptr);
  // The old title may be destroyed by now, so t is compared as an address and no longer
  // dereferenced.
  EXPECT_NE(fresh, t);
  EXPECT_EQ(appInfo.scene_layer, fresh);
  EXPECT_EQ(popupsOn(fresh->mainLayer).size(), 1u);
}

}  // namespace
