// The common message popup: each kind's texts, buttons and layout, what each button does, the
// back key per kind, staying a guest, and the network error popup finding its scene.
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/SceneSwitch.h"
#include "src/state/Catalogue.h"
#include "src/state/ListObjects.h"
#include "src/state/TextCopy.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

class PopupCommonTest : public UiServicesTest {
 protected:
  // A popup of `kind` on a running hub, slid in and ready for taps.
  Popup_Common* openOnHub(int kind, const char* text = nullptr) {
    // Replaces the previous hub, so a test that calls this in a loop starts each round with new
    // press and back key counters.
    hub = runScene(SCENE_KIND_HUB);
    Popup_Common* popup = popupCommonAdd(hub, kind, text);
    // Longer than the entry slide. Taps aim at a button's position on screen, so the panel has to
    // be at rest first.
    fixture.stepSeconds(0.4f);
    return popup;
  }
  // The labels on the popup's panel, top to bottom.
  static std::vector<bz::Label*> labelsOf(const Popup_Common* popup) {
    std::vector<bz::Label*> labels;
    // Relies on the panel being the first child of the content layer. Labels deeper down, such as
    // one inside a button, are not collected.
    bz::Node* panel = popup->getContentLayer()->getChildren().front();
    // The result is in child order and is not sorted by height; the tests read index 0 as the top
    // line.
    for (bz::Node* child : panel->getChildren()) {
      if (auto* label = dynamic_cast<bz::Label*>(child)) labels.push_back(label);
    }
    return labels;
  }
  // Whether `popup` is still on `parent`.
  static bool isOn(const bz::Node* parent, const Popup_Common* popup) {
    // Compares addresses without reading through `popup`, so the answer does not depend on the
    // popup still being alive.
    for (bz::Node* child : parent->getChildren()) {
      if (child == popup) return true;
    }
    return false;
  }
  // Looks at direct children only and returns borrowed pointers, which go stale when a popup is
  // freed.
  std::vector<Popup_Common*> commonPopupsOn(const bz::Node* parent) const {
    std::vector<Popup_Common*> popups;
    for (bz::Node* child : parent->getChildren()) {
      if (auto* popup = dynamic_cast<Popup_Common*>(child)) popups.push_back(popup);
    }
    return popups;
  }

  // Borrowed from the running scene: null until a test runs a hub, and stale once another scene
  // has replaced it.
  FakeSceneLayer* hub = nullptr;
};

TEST_F(PopupCommonTest, EachKindShowsItsTextsAndButtons) {
  // The stored number is the language plus one. It is set before the expected texts are fetched,
  // so that they and the popup use the same language.
  persistedSetInt("language", LANGUAGE_ENGLISH + 1);
  boundedTextCopy(appInfo.notice_text, "Server maintenance at 3:00");
  boundedTextCopy(appInfo.error_text, "The network is unstable.");
  // One row per look of the popup. The size of buttonX is also the expected number of buttons, and
  // the notice kind has several rows because its buttons depend on the version state: state 1
  // gives two, while 0, 6 and 9 give one.
  struct Case {
    int kind;
    int versionState;
    std::vector<std::string> texts;
    std::vector<float> buttonX;  // left to right
    float gap;                   // of the buttons below the window centre
    float depth;                 // of the (middle) text below the panel's top piece
  };
  const std::vector<std::string> accountTexts = {
      getText(TEXT_ACCOUNT_HAS_RECORD), getText(TEXT_OFFLINE_RECORDS_DELETED), getText(TEXT_CONTINUE_QUESTION)};
  const Case cases[] = {
      {0, 0, {getText(TEXT_NO_WOBBLET)}, {160}, 60, 50},
      {1, 0, {getText(TEXT_NO_COIN)}, {160}, 60, 50},
      {2, 0, {"Hello there"}, {160}, 60, 50},
      {3, 0, {"Server maintenance at 3:00"}, {160}, 60, 50},
      {3, 1, {"Server maintenance at 3:00"}, {60, 260}, 60, 50},
      {3, 6, {"Server maintenance at 3:00"}, {160}, 60, 50},
      {3, 9, {"Server maintenance at 3:00"}, {160}, 60, 50},
      {4, 0, {"The network is unstable."}, {50, 270}, 60, 50},
      {5, 0, accountTexts, {60, 260}, 120, 110},
      {6, 0, {getText(TEXT_RESTART_NEEDED)}, {160}, 70, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " version " << c.versionState);
    // Has to precede create, because the buttons are inspected straight afterwards without a frame
    // in between.
    appInfo.version_state = c.versionState;
    // No parent holds this popup, so the RefPtr keeps it alive for the checks. Kind 2 is the one
    // given a text here; the other kinds find their own.
    bz::RefPtr<Popup_Common> popup(Popup_Common::create(c.kind, c.kind == 2 ? "Hello there" : nullptr));
    EXPECT_EQ(popup->getKind(), c.kind);

    const std::vector<bz::Label*> labels = labelsOf(popup.get());
    ASSERT_EQ(labels.size(), c.texts.size());
    // Picks the centre line for both layouts: one label gives index 0, three labels give index 1.
    const bz::Label* middle = labels[labels.size() / 2];
    // Half of the 15-point font size is added to the depth, so a depth of 50 puts the label at
    // -42.5 and the account popup's 110 puts its middle line at -102.5.
    EXPECT_FLOAT_EQ(middle->getPositionY(), -c.depth + 15.f / 2);
    EXPECT_FLOAT_EQ(middle->getPositionX(), middle->getParent()->getContentSize().width / 2);
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i]->getString(), c.texts[i]);
      EXPECT_FLOAT_EQ(labels[i]->getFontSize(), 15);
    }
    // The three account lines stand 40 apart around the red middle one: with that at -102.5, the
    // others are at -62.5 and -142.5.
    if (c.kind == 5) {
      EXPECT_EQ(labels[1]->getColor(), bz::Color3B(255, 0, 0));
      EXPECT_FLOAT_EQ(labels[0]->getPositionY() - labels[1]->getPositionY(), 40);
      EXPECT_FLOAT_EQ(labels[1]->getPositionY() - labels[2]->getPositionY(), 40);
    }

    // Stops here on a wrong count, since the position checks below choose their buttons by it.
    ASSERT_EQ(popupButtonCount(popup.get()), c.buttonX.size());
    // A lone button carries the right tag too, so this lookup serves both layouts, and
    // buttonX.back() is its expected place.
    bz::MenuItem* right = popupButtonWithTag(popup.get(), POPUP_COMMON_TAG_RIGHT);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(right->getPositionX(), c.buttonX.back());
    // Works out the centre from the top edge: a gap of 60 puts the top at 240 - 10 - 60 = 170, and
    // half the button's height comes off that. The account popup's gap of 120 puts the top at 110.
    EXPECT_FLOAT_EQ(right->getPositionY(), 240 - 10 - c.gap - right->getContentSize().height / 2);
    if (c.buttonX.size() == 2) {
      bz::MenuItem* left = popupButtonWithTag(popup.get(), POPUP_COMMON_TAG_LEFT);
      ASSERT_NE(left, nullptr);
      EXPECT_FLOAT_EQ(left->getPositionX(), c.buttonX.front());
    }
  }
}

TEST_F(PopupCommonTest, TextsAreBoundedAndCutOnACharacter) {
  std::string longText;
  while (longText.size() < 3000) longText += "\xc3\xa9";  // é, two bytes each
  bz::RefPtr<Popup_Common> message(Popup_Common::create(POPUP_COMMON_TEXT, longText.c_str()));
  // 1022 bytes are 511 whole two-byte characters. The label is checked as well, so the stored text
  // and the shown text must be cut at the same place.
  EXPECT_EQ(std::strlen(message->getMessageText()), 1022u);  // 1023 would split a character
  EXPECT_EQ(labelsOf(message.get())[0]->getString().size(), 1022u);

  // A notice field filled to its last byte with no terminator is read to its end, not beyond.
  std::memset(appInfo.notice_text, 'n', sizeof appInfo.notice_text);
  bz::RefPtr<Popup_Common> notice(Popup_Common::create(POPUP_COMMON_NOTICE));
  // The expected length comes from sizeof, so this check follows the field if its size changes.
  EXPECT_EQ(labelsOf(notice.get())[0]->getString(), std::string(sizeof appInfo.notice_text, 'n'));

  // A kind that is not defined falls back to the plain message and keeps the text it was given.
  bz::RefPtr<Popup_Common> unknown(Popup_Common::create(42, "shown as a message"));
  EXPECT_EQ(unknown->getKind(), POPUP_COMMON_TEXT);
  // A null text becomes an empty string, so getMessageText still returns something that can be
  // compared.
  bz::RefPtr<Popup_Common> empty(Popup_Common::create(POPUP_COMMON_TEXT, nullptr));
  EXPECT_STREQ(empty->getMessageText(), "");
}

TEST_F(PopupCommonTest, LackConfirmationOpensTheShopOnTheSameParent) {
  // Keeps the parent as well as the z-order, to tell a shop opened beside the message from one
  // opened on top of it as its child.
  struct Opened {
    bz::Node* parent;
    int z;
  };
  std::vector<Opened> wobbletShops, coinShops;
  setShopPopupOpener(POPUP_COMMON_NO_WOBBLET, [&](bz::Node* parent, int z) { wobbletShops.push_back({parent, z}); });
  setShopPopupOpener(POPUP_COMMON_NO_COIN, [&](bz::Node* parent, int z) { coinShops.push_back({parent, z}); });

  // Through the catalogue's check, as the hub and the item shop show it.
  popupCommonHooksInstall();
  hub = runScene(SCENE_KIND_HUB);
  // No lives left is the condition that makes the check below show the popup and return true.
  appUserInfo.life = 0;
  ASSERT_TRUE(wobbletLackCheck(hub));
  // The check returns just a bool, so the popup it added has to be found among the hub's children.
  std::vector<Popup_Common*> shown = commonPopupsOn(hub);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getKind(), POPUP_COMMON_NO_WOBBLET);
  EXPECT_EQ(shown[0]->getZOrder(), POPUP_Z);
  fixture.stepSeconds(0.4f);
  tapPopupButton(shown[0], POPUP_COMMON_TAG_RIGHT);
  ASSERT_EQ(wobbletShops.size(), 1u);
  EXPECT_EQ(wobbletShops[0].parent, hub);
  EXPECT_EQ(wobbletShops[0].z, POPUP_Z);
  EXPECT_TRUE(coinShops.empty());
  // Read before any further frame is stepped, because the popup is freed when its exit ends.
  EXPECT_TRUE(shown[0]->isClosing());
  setLackPopupHook(nullptr);

  // The first message is still sliding out at this point. The 0.4 seconds below cover both its
  // exit and this popup's entry.
  Popup_Common* coins = popupCommonAdd(hub, POPUP_COMMON_NO_COIN);
  fixture.stepSeconds(0.4f);
  tapPopupButton(coins, POPUP_COMMON_TAG_RIGHT);
  ASSERT_EQ(coinShops.size(), 1u);
  EXPECT_EQ(coinShops[0].parent, hub);

  // Without a shop to open, the message still closes.
  setShopPopupOpener(POPUP_COMMON_NO_COIN, nullptr);
  coins = popupCommonAdd(hub, POPUP_COMMON_NO_COIN);
  fixture.stepSeconds(0.4f);
  tapPopupButton(coins, POPUP_COMMON_TAG_RIGHT);
  // Enough for the whole exit, after which `coins` points to a freed popup; the hub's children are
  // examined instead.
  fixture.stepSeconds(0.3f);
  EXPECT_TRUE(commonPopupsOn(hub).empty());
}

TEST_F(PopupCommonTest, NoticeConfirmationByVersionState) {
  // `calls` lists the Java methods in the expected order and `exits` the exit codes. States 1 and
  // 9 ask for the update and exit with 0, while 6 exits without asking. States 0 and 5 stay in the
  // game and ask about the log-in: an answer of 1 leads on to facebookLogin, an answer of 0 ends
  // there.
  struct Case {
    int versionState;
    int alreadyLoggedIn;
    std::vector<std::string> calls;
    std::vector<int> exits;
  };
  const Case cases[] = {
      {1, 0, {"callUpdate"}, {0}},
      {9, 1, {"callUpdate"}, {0}},
      {6, 1, {}, {0}},
      {0, 1, {"isFacebookAlreadyLogin", "facebookLogin"}, {}},
      {5, 0, {"isFacebookAlreadyLogin"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.versionState);
    appInfo.version_state = c.versionState;
    activity->setIntAnswer("isFacebookAlreadyLogin", c.alreadyLoggedIn);
    Popup_Common* popup = openOnHub(POPUP_COMMON_NOTICE);
    // Starting the hub and opening the popup may call the Java side too, so the record is emptied
    // just before the tap.
    activity->clearCalls();
    exits.clear();
    tapPopupButton(popup, POPUP_COMMON_TAG_RIGHT);
    EXPECT_EQ(methodsCalled(), c.calls);
    EXPECT_EQ(exits, c.exits);
    EXPECT_TRUE(popup->isClosing());
  }
}

// Confirming the notice on the hub puts up the loading overlay unless the start-up data is
// complete. The three parts share one hub, so each has to leave it ready for the next.
TEST_F(PopupCommonTest, NoticeOnTheHubWaitsUnderTheOverlayUntilStartUpDataArrives) {
  Popup_Common* popup = openOnHub(POPUP_COMMON_NOTICE);
  tapPopupButton(popup, POPUP_COMMON_TAG_RIGHT);
  EXPECT_TRUE(appInfo.loading_shown);
  // Without this the overlay from the first part would still be up, and the check for no overlay
  // below would fail.
  loadingRemove();

  appInfo.isOfflinePlay = 1;  // offline, the start-up data counts as complete
  popup = popupCommonAdd(hub, POPUP_COMMON_NOTICE);
  fixture.stepSeconds(0.4f);
  tapPopupButton(popup, POPUP_COMMON_TAG_RIGHT);
  EXPECT_FALSE(appInfo.loading_shown);

  // The cancel button (an optional update) only closes.
  appInfo.version_state = 1;
  popup = popupCommonAdd(hub, POPUP_COMMON_NOTICE);
  fixture.stepSeconds(0.4f);
  activity->clearCalls();
  tapPopupButton(popup, POPUP_COMMON_TAG_LEFT);
  EXPECT_TRUE(popup->isClosing());
  EXPECT_TRUE(activity->calls().empty());
  // `exits` is not cleared in this test, so this also shows that neither earlier confirmation left
  // the game.
  EXPECT_TRUE(exits.empty());
}

TEST_F(PopupCommonTest, NetworkErrorRetriesTheLastRequestOrLeavesForTheTitle) {
  std::vector<int> sent;
  setPacketRequestHook([&sent](int packet) { sent.push_back(packet); });
  // Any number would do, as long as the same one comes back through the hook: the retry sends the
  // packet remembered here.
  appInfo.last_packet = 7;
  Popup_Common* popup = openOnHub(POPUP_COMMON_NETWORK_ERROR);
  tapPopupButton(popup, POPUP_COMMON_TAG_RIGHT);
  EXPECT_EQ(sent, std::vector<int>{7});
  fixture.stepSeconds(0.3f);
  EXPECT_TRUE(commonPopupsOn(hub).empty());

  // The title scene is built through this factory, so it has to be registered before the left
  // button is tapped.
  setSceneFactory(SCENE_KIND_TITLE, [] { return makeFakeScene(SCENE_KIND_TITLE); });
  popup = popupCommonAdd(hub, POPUP_COMMON_NETWORK_ERROR, POPUP_Z_NETWORK_ERROR);
  fixture.stepSeconds(0.4f);
  tapPopupButton(popup, POPUP_COMMON_TAG_LEFT);
  // The scene change takes effect with the next frame. From then on the old hub and popup are not
  // touched; the running layer is asked for instead.
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  ASSERT_NE(runningSceneLayer(), nullptr);
  EXPECT_EQ(runningSceneLayer()->getTag(), SCENE_TAG_TITLE);
  // Still the one packet from the retry: leaving for the title sends nothing.
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PopupCommonTest, StayingAGuestRestoresTheSavedGuest) {
  // By the cancel button and by the back key alike.
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "cancel button");
    // Without a reset the second round would start from the first one's results, and the restored
    // fields would look right before the back key was pressed.
    appStateReset();
    boundedTextCopy(appInfo.saved_guest_id, "guest-81");
    boundedTextCopy(appInfo.saved_guest_name, "Guest 81");
    // The social account differs from the saved guest, so the id and name checks below can pass
    // only if the guest was copied back.
    boundedTextCopy(appInfo.social_id, "social-5");
    boundedTextCopy(appInfo.social_name, "Sam");
    appInfo.isOfflinePlay = 1;
    // A friend's entry that must be gone afterwards, leaving one entry for the guest.
    rankArray->addObject(RankObject::create(nullptr, "f1", "Bob", ""));
    Popup_Common* popup = openOnHub(POPUP_COMMON_ACCOUNT_HAS_RECORD);
    activity->clearCalls();

    if (byBackKey) {
      fixture.backKey();
    } else {
      tapPopupButton(popup, POPUP_COMMON_TAG_LEFT);
    }

    // Compares the whole list, so an additional call or a different order fails: log out first,
    // then mark the guest log-in, then hand over the guest's id and name.
    EXPECT_EQ(methodsCalled(), (std::vector<std::string>{"facebookLogout", "setGuestLogin", "setFacebookIdAndName"}));
    EXPECT_EQ(activity->callsTo("setGuestLogin")[0].args, (std::vector<bz::JavaArg>{1}));
    EXPECT_EQ(activity->callsTo("setFacebookIdAndName")[0].args,
              (std::vector<bz::JavaArg>{std::string("guest-81"), std::string("Guest 81")}));
    EXPECT_STREQ(appInfo.social_id, "guest-81");
    EXPECT_STREQ(appInfo.social_name, "Guest 81");
    EXPECT_EQ(appInfo.guest, 1);
    EXPECT_EQ(appInfo.like_checked, 1);
    EXPECT_EQ(appInfo.page_liked, 1);
    EXPECT_EQ(appInfo.isOfflinePlay, 0);
    EXPECT_EQ(appInfo.login_done, 1);
    ASSERT_EQ(rankArray->count(), 1u);
    auto* me = dynamic_cast<RankObject*>(rankArray->objectAtIndex(0));
    ASSERT_NE(me, nullptr);
    EXPECT_STREQ(me->id, "guest-81");
    EXPECT_STREQ(me->name, "Guest 81");
    EXPECT_STREQ(me->picture, "");
    // This kind goes at once, without the slide.
    EXPECT_FALSE(isOn(hub, popup));
    fixture.step();  // freed when the frame ends
    // Checked after that frame and not before it, because the removed popup still exists until the
    // frame ends.
    EXPECT_FALSE(isButtonLock());
  }
}

// Continuing takes two popups: the first hands over to the restart message, and the account
// changes only when that one is confirmed.
TEST_F(PopupCommonTest, ContinuingWithTheRecordedAccountAsksForARestart) {
  std::vector<int> sent;
  setPacketRequestHook([&sent](int packet) { sent.push_back(packet); });
  appInfo.guest = 1;
  Popup_Common* record = openOnHub(POPUP_COMMON_ACCOUNT_HAS_RECORD);
  tapPopupButton(record, POPUP_COMMON_TAG_RIGHT);

  EXPECT_FALSE(isOn(hub, record));
  std::vector<Popup_Common*> shown = commonPopupsOn(hub);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getKind(), POPUP_COMMON_RESTART);
  EXPECT_EQ(shown[0]->getZOrder(), POPUP_Z);
  // The scene stays locked across the handover, and the guest flag is still set because nothing
  // has been confirmed yet.
  EXPECT_EQ(appInfo.popup_lock, 1);
  EXPECT_EQ(appInfo.guest, 1);

  fixture.stepSeconds(0.4f);
  tapSceneButton();
  // The hub's own button lies under the restart message and must not react, even though the popup
  // that first locked it has gone.
  EXPECT_EQ(hub->presses, 0);
  tapPopupButton(shown[0], POPUP_COMMON_TAG_RIGHT);
  // Confirming does all three at once: it clears the guest flag, sends packet 1 and exits with
  // code 0.
  EXPECT_EQ(appInfo.guest, 0);
  EXPECT_EQ(sent, std::vector<int>{1});
  EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(PopupCommonTest, BackKeyByKind) {
  // Only the plain message closes. The notice stays and asks the Java side for its exit alert, the
  // restart message exits with 0, and the two lack messages and the network error ignore the key.
  // The account popup has its own test, since it leaves without the slide.
  struct Case {
    int kind;
    bool closes;
    std::vector<std::string> calls;
    std::vector<int> exits;
  };
  const Case cases[] = {
      {POPUP_COMMON_NO_WOBBLET, false, {}, {}},    {POPUP_COMMON_NO_COIN, false, {}, {}},
      {POPUP_COMMON_TEXT, true, {}, {}},           {POPUP_COMMON_NOTICE, false, {"exitAlert"}, {}},
      {POPUP_COMMON_NETWORK_ERROR, false, {}, {}}, {POPUP_COMMON_RESTART, false, {}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Popup_Common* popup = openOnHub(c.kind, "text");
    activity->clearCalls();
    // The restart row expects one exit code, so codes left from an earlier row must not be counted
    // with it.
    exits.clear();
    fixture.backKey();
    EXPECT_EQ(popup->isClosing(), c.closes);
    EXPECT_EQ(methodsCalled(), c.calls);
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(hub->backKeys, 0) << "the scene below never sees it";
  }
}

TEST_F(PopupCommonTest, NetworkErrorPopupFindsTheCurrentScene) {
  hub = runScene(SCENE_KIND_HUB);
  // Puts the overlay up first, so the check after the error popup shows that adding it takes the
  // overlay down.
  loadingAdd();
  ASSERT_TRUE(appInfo.loading_shown);
  networkErrorPopupAdd();
  EXPECT_FALSE(appInfo.loading_shown);
  std::vector<Popup_Common*> shown = commonPopupsOn(hub);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getKind(), POPUP_COMMON_NETWORK_ERROR);
  EXPECT_EQ(shown[0]->getZOrder(), POPUP_Z_NETWORK_ERROR);

  // Nothing stops a second one.
  networkErrorPopupAdd();
  EXPECT_EQ(commonPopupsOn(hub).size(), 2u);

  // overlay_on_layer sends it to the scene initialised last, once.
  bz::RefPtr<bz::Scene> next(makeFakeScene(SCENE_KIND_HUB));
  bz::Node* nextLayer = appInfo.scene_layer;
  ASSERT_NE(nextLayer, hub);
  appInfo.overlay_on_layer = 1;
  networkErrorPopupAdd();
  EXPECT_EQ(commonPopupsOn(nextLayer).size(), 1u);
  // The flag is used up by one popup, so a later error goes to the running scene again unless the
  // flag is set anew.
  EXPECT_EQ(appInfo.overlay_on_layer, 0);

  // Before any scene has been initialised: nothing.
  appInfo.scene_type = SCENE_KIND_NONE;
  appInfo.overlay_on_layer = 1;
  networkErrorPopupAdd();
  // The counts are still 2 and 1, so no popup was added anywhere, yet the flag is cleared all the
  // same.
  EXPECT_EQ(commonPopupsOn(hub).size(), 2u);
  EXPECT_EQ(commonPopupsOn(nextLayer).size(), 1u);
  EXPECT_EQ(appInfo.overlay_on_layer, 0);
}

}  // namespace
