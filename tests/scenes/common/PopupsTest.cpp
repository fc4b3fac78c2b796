// The hub's popups on a stand-in hub: the message box (rows by sender, accepting, waiting for the
// answer), the record, the invitation and log-in prompts, and the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Array.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/HttpClient.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/net/NetHooks.h"
#include "src/net/PacketType.h"
#include "src/scenes/common/PopupCredit.h"
#include "src/scenes/common/PopupInvite.h"
#include "src/scenes/common/PopupMessage.h"
#include "src/scenes/common/PopupRecord.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/state/ListObjects.h"
#include "src/state/TextCopy.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

// Opens the hub's popups on a fake hub scene, taps their buttons and checks what they show, send
// and leave behind. Requests end in the sent list instead of going out, so no answer comes by
// itself: a test that needs one calls the popup's callfunc_network. open() adds a popup to the hub
// and steps past its entry; tests then find labels and buttons by walking the node tree and ask
// isOnHub whether the popup has gone. Popups read global lists and records, so a test fills those
// before it creates the popup.
class HubPopupTest : public UiServicesTest {
 protected:
  // The language is fixed before any popup exists, because the tests compare labels with the texts
  // of the current language.
  void SetUp() override {
    UiServicesTest::SetUp();
    persistedSetInt("language", LANGUAGE_ENGLISH + 1);
    // The hook holds a pointer to this fixture, so it must not outlive the test; TearDown resets
    // it.
    netHooks().send = [this](bz::HttpRequest* r) {
      sent.emplace_back(r->tag(), std::string(r->body().begin(), r->body().end()));
    };
    hub = runScene(SCENE_KIND_HUB);
  }
  // The hooks and factories are global. One test's picture factory writes to a vector on its own
  // stack, so leaving it installed would let a later popup write to a dead variable.
  void TearDown() override {
    resetNetHooks();
    setRemotePictureFactory(nullptr);
    setInvitePopupFactory(nullptr);
    UiServicesTest::TearDown();
  }
  // The hub owns the popup from here on. The returned pointer may be used while the popup is on
  // the hub; afterwards it serves only for isOnHub.
  template <typename P>
  P* open(P* popup) {
    hub->addChild(popup, POPUP_Z);
    fixture.stepSeconds(0.4f);
    return popup;
  }
  // Looks at direct children only. Row texts sit in the scroll layer's content, so tests pass that
  // node to read them and the popup's page for the rest.
  static std::vector<std::string> labelsIn(const bz::Node* node) {
    std::vector<std::string> texts;
    for (bz::Node* child : node->getChildren()) {
      if (auto* label = dynamic_cast<bz::Label*>(child)) texts.push_back(label->getString());
    }
    return texts;
  }
  static bool contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts) {
      if (t == text) return true;
    }
    return false;
  }
  // Compares addresses and does not touch the popup, so it can be asked after the popup has been
  // freed.
  bool isOnHub(const bz::Node* popup) const {
    for (bz::Node* child : hub->getChildren()) {
      if (child == popup) return true;
    }
    return false;
  }

  FakeSceneLayer* hub = nullptr;
  std::vector<std::pair<std::string, std::string>> sent;  // request tag, body
};

// --- Message box -----------------------------------------------------------------------------

class MessagePopupTest : public HubPopupTest {
 protected:
  // Only the sequence number, name and sender id matter to these tests. Call it before
  // Popup_Message::create, which builds its rows from the list.
  static void addMessage(int seq, const char* name, const char* id) {
    messageList->addObject(MessageObject::create(seq, name, id, 0, 1, 100));
  }
  // The rows' buttons share one menu, so the first menu found decides the answer. The result is
  // null when the row does not exist, which the rebuild test uses to count the rows.
  static bz::MenuItem* rowButton(const Popup_Message* popup, int row) {
    for (bz::Node* child : popup->getScrollLayer()->content->getChildren()) {
      if (auto* menu = dynamic_cast<bz::Menu*>(child))
        return dynamic_cast<bz::MenuItem*>(menu->getChildByTag(POPUP_MESSAGE_TAG_ROW + row));
    }
    return nullptr;
  }
  void tapRow(const Popup_Message* popup, int row) {
    bz::MenuItem* item = rowButton(popup, row);
    // A fatal assertion ends only this helper, not the test that called it; it keeps the tap below
    // from using a null button.
    ASSERT_NE(item, nullptr);
    fixture.tap(worldCentre(item));
    fixture.stepSeconds(0.3f);
  }
  void tapButton(const Popup_Message* popup, int tag) {
    tapPopupButton(popup, tag);
    fixture.stepSeconds(0.3f);
  }
};

TEST_F(MessagePopupTest, EmptyListShowsTheFrameAndButtonsButNoRows) {
  Popup_Message* popup = open(Popup_Message::create());
  EXPECT_TRUE(contains(labelsIn(popup->getContentLayer()), getText(TEXT_MAIL_KEPT_DAYS)));
  EXPECT_EQ(popup->getScrollLayer()->content->getChildrenCount(), 0u);
  EXPECT_EQ(popup->getScrollLayer()->getPosition(), bz::Vec2(10, 122));
  EXPECT_EQ(popup->getScrollLayer()->getViewSize(), bz::Size(310, 308));
  EXPECT_EQ(popupButtonCount(popup), 2u);

  // With nothing to accept no request goes out, so the page must not start waiting: no answer
  // would ever come to unlock it again.
  tapButton(popup, POPUP_MESSAGE_TAG_ALL);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(popup->getPageState(), POPUP_MESSAGE_READY);
  auto* menu = dynamic_cast<bz::Menu*>(popupButtonWithTag(popup, POPUP_MESSAGE_TAG_ALL)->getParent());
  EXPECT_TRUE(menu->isEnabled());
  // Still closable.
  tapButton(popup, POPUP_MESSAGE_TAG_CLOSE);
  fixture.stepSeconds(0.3f);  // the slide out
  EXPECT_FALSE(isOnHub(popup));
}

TEST_F(MessagePopupTest, RowsShowEachKindOfSender) {
  // Only this friend is in the ranking list, so only the first message can find a picture address.
  auto* friendEntry = RankObject::create(nullptr, "friend-1", "Kim", "https://pics.example/kim.png");
  rankArray->addObject(friendEntry);
  std::vector<std::string> pictures;
  // Records each address asked for and returns a picture at once, with no download. The vector is
  // captured by reference and is valid for this test only.
  setRemotePictureFactory([&pictures](const std::string& address, bool) -> bz::Node* {
    pictures.push_back(address);
    bz::Node* node = bz::Node::create();
    node->addChild(bz::Sprite::create("friend_picture.png"));
    return node;
  });
  addMessage(11, "Kim", "friend-1");
  addMessage(12, "Weekly reward: 300 coins", "BRIMZO RANK REWARD");
  addMessage(13, "Lee", "stranger-9");
  Popup_Message* popup = open(Popup_Message::create());
  bz::LayerColor* content = popup->getScrollLayer()->content;

  const std::vector<std::string> texts = labelsIn(content);
  EXPECT_TRUE(contains(texts, textFormat(getText(TEXT_GIFT_FROM), {std::string("Kim")})));
  EXPECT_TRUE(contains(texts, "Weekly reward: 300 coins"));  // the game's text, unformatted
  EXPECT_TRUE(contains(texts, textFormat(getText(TEXT_GIFT_FROM), {std::string("Lee")})));
  EXPECT_EQ(pictures, std::vector<std::string>{"https://pics.example/kim.png"});
  int defaultPictures = 0;
  for (bz::Node* child : content->getChildren()) {
    auto* sprite = dynamic_cast<bz::Sprite*>(child);
    // The sprites are told apart by their shared texture. Of the three rows one gets the remote
    // picture and exactly one the default picture.
    if (sprite && sprite->getTexture() == uiSpriteGet(UI_WOBBLET)->getTexture()) {
      ++defaultPictures;
      EXPECT_FLOAT_EQ(sprite->getScale(), 1.25f);
    }
  }
  EXPECT_EQ(defaultPictures, 1);

  // Rows hang from the top of the (view-tall) content; rows 0 and 2 carry the separator.
  const float top = content->getContentSize().height;
  std::vector<float> lineBottoms;
  for (bz::Node* child : content->getChildren()) {
    auto* sprite = dynamic_cast<bz::Sprite*>(child);
    if (sprite && sprite->getTexture() == bz::TextureCache::shared().addImage("ranking_line.png"))
      lineBottoms.push_back(sprite->getPositionY());
  }
  EXPECT_EQ(lineBottoms, (std::vector<float>{top - 55, top - 165}));
  // Row 1 ends 110 below the top, and its button's bottom edge sits 8 points above that.
  EXPECT_FLOAT_EQ(rowButton(popup, 1)->getPositionY() - rowButton(popup, 1)->getContentSize().height / 2,
                  top - 110 + 8);
  EXPECT_TRUE(isGameSenderId("BRIMZO"));
  // A trailing space is enough to make the id an ordinary sender's; null is accepted as input and
  // is not the game either.
  EXPECT_FALSE(isGameSenderId("BRIMZO "));
  EXPECT_FALSE(isGameSenderId(nullptr));
}

TEST_F(MessagePopupTest, AcceptingWaitsForTheAnswerThenRebuilds) {
  addMessage(21, "Kim", "a");
  addMessage(22, "Lee", "b");
  Popup_Message* popup = open(Popup_Message::create());

  // Row 1 holds message 22, so the request and msg_seq must carry that number and not the row's
  // index.
  tapRow(popup, 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "PacketType_getMessage");
  EXPECT_NE(sent[0].second.find("\"seq\" : 22"), std::string::npos) << sent[0].second;
  EXPECT_EQ(appUserInfo.msg_seq, 22);
  EXPECT_EQ(popup->getPageState(), POPUP_MESSAGE_WAITING);

  // Waiting: close does nothing, another accept sends nothing, a failed answer changes nothing.
  tapButton(popup, POPUP_MESSAGE_TAG_CLOSE);
  EXPECT_TRUE(isOnHub(popup));
  // Both ways of accepting are tried while the first request is out; a second request here would
  // make the count 2.
  tapButton(popup, POPUP_MESSAGE_TAG_ALL);
  tapRow(popup, 0);
  EXPECT_EQ(sent.size(), 1u);
  // Held so that the rebuilt page cannot be made at the freed page's address (a new page must
  // compare unequal).
  bz::Layer* waitingPage = popup->getContentLayer();
  waitingPage->retain();
  // The second argument is the result: 1 stands for a failure and 0 for success. After the failure
  // the popup keeps both its page and its waiting state.
  popup->callfunc_network(PacketType_getMessage, 1);
  EXPECT_EQ(popup->getContentLayer(), waitingPage);
  EXPECT_EQ(popup->getPageState(), POPUP_MESSAGE_WAITING);

  // The answer: one message left, the page rebuilt from it.
  messageList->removeObjectAtIndex(1);
  popup->callfunc_network(PacketType_getMessage, 0);
  fixture.stepSeconds(0.4f);
  EXPECT_NE(popup->getContentLayer(), waitingPage);
  // Balances the retain above, and comes after the comparison that needed the old page's address
  // to stay taken.
  waitingPage->release();
  EXPECT_EQ(popup->getPageState(), POPUP_MESSAGE_READY);
  EXPECT_NE(rowButton(popup, 0), nullptr);
  EXPECT_EQ(rowButton(popup, 1), nullptr);

  // Accepting everything is one request, marked by a sequence number of 0 instead of a message's
  // own.
  tapButton(popup, POPUP_MESSAGE_TAG_ALL);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(appUserInfo.msg_seq, 0);
  // The back key closes even while waiting.
  fixture.backKey();
  fixture.stepSeconds(0.3f);
  EXPECT_FALSE(isOnHub(popup));
}

// The back key while an accept is out, and the answer arriving during the slide out: the popup
// still goes and no longer locks the hub's buttons.
TEST_F(MessagePopupTest, AnswerDuringTheExitDoesNotKeepThePopup) {
  addMessage(31, "Kim", "a");
  Popup_Message* popup = open(Popup_Message::create());
  tapRow(popup, 0);
  ASSERT_EQ(popup->getPageState(), POPUP_MESSAGE_WAITING);
  fixture.backKey();
  // Two frames start the slide out but do not finish it; the assertion makes sure the popup is
  // still there to receive the answer.
  fixture.step(2);
  ASSERT_TRUE(isOnHub(popup));
  // A success answer would normally rebuild the page and make the popup ready again, which must
  // not undo the exit already under way.
  popup->callfunc_network(PacketType_getMessage, 0);
  fixture.stepSeconds(0.5f);
  EXPECT_FALSE(isOnHub(popup));
  EXPECT_EQ(appInfo.popup_lock, 0);  // the scene below takes its buttons again
}

TEST_F(MessagePopupTest, LongListScrollsAndHiddenButtonsDoNothing) {
  for (int i = 0; i < 12; ++i) addMessage(100 + i, "Kim", "x");
  Popup_Message* popup = open(Popup_Message::create());
  ScrollLayer* list = popup->getScrollLayer();
  // 12 rows of 55 points. The view is 308 tall, so it shows rows 0 to 4 and part of row 5.
  EXPECT_FLOAT_EQ(list->content->getContentSize().height, 660);
  // Row 0's button sits in the view; row 11's is below the view's bottom edge.
  bz::MenuItem* hidden = rowButton(popup, 11);
  // 122 is the y of the view's bottom edge. The button exists and has a position out there, but
  // the tap must not reach it through the clipped area.
  ASSERT_LT(worldCentre(hidden).y, 122);
  fixture.tap(worldCentre(hidden));
  fixture.stepSeconds(0.3f);
  EXPECT_TRUE(sent.empty());

  // Dragging from the left of the rows scrolls the list up.
  fixture.touchDown({60, 200});
  fixture.step();
  fixture.touchMove({60, 300});
  fixture.step();
  fixture.touchUp({60, 300});
  // The finger moved 100 points up. The check counts from 308, the view's height, and leaves 10
  // points of slack.
  EXPECT_GT(list->content->getPositionY(), 308 + 90);
}

// --- Record ----------------------------------------------------------------------------------

TEST_F(HubPopupTest, RecordShowsTheFiguresAndTheNameUnlessGuest) {
  appRecord.high_score = 123456;
  appRecord.hi_dash = 7;
  appRecord.avg_score = 4567;
  appRecord.total_play_cnt = 89;
  // Every figure gets a value of its own, 10 to 15 for the items, so two swapped figures cannot
  // pass.
  for (int k = 0; k < 6; ++k) appRecord.item_play_cnt[k] = 10 + k;
  appUserInfo.lv = 17;
  boundedTextCopy(appInfo.social_name, "Robin");
  boundedTextCopy(appInfo.social_id, "me");

  // The same record is opened twice; only the name may differ between the passes.
  for (bool guest : {false, true}) {
    SCOPED_TRACE(guest);
    appInfo.guest = guest;
    Popup_Record* popup = open(Popup_Record::create());
    bz::Layer* page = popup->getContentLayer();
    // Collected in child order and compared as a list, so the order in which the figures are added
    // counts as well as their places and values.
    std::vector<std::pair<bz::Vec2, int>> figures;
    for (bz::Node* child : page->getChildren()) {
      if (auto* n = dynamic_cast<NumberSprite*>(child)) figures.emplace_back(n->getPosition(), n->shownValue);
    }
    const std::vector<std::pair<bz::Vec2, int>> expected = {
        {{280, 282}, 123456}, {{280, 262}, 7},  {{280, 242}, 4567}, {{280, 212}, 89}, {{66, 148}, 10},
        {{111, 148}, 11},     {{156, 148}, 12}, {{201, 148}, 13},   {{246, 148}, 14}, {{291, 148}, 15},
    };
    EXPECT_EQ(figures, expected);
    for (int id : {54, 55, 56, 57}) EXPECT_TRUE(contains(labelsIn(page), getText(id)));

    // The frame holds the picture, the level and the name.
    bz::Node* frame = nullptr;
    // The frame has no tag that the test knows, so it is recognised by the picture it holds.
    for (bz::Node* child : page->getChildren()) {
      if (child->getChildByTag(RANKING_SLOT_PICTURE_TAG)) frame = child;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPosition(), bz::Vec2(62, 312));
    // A guest's frame still has its name label, with an empty text, although social_name is filled
    // in.
    EXPECT_EQ(labelsIn(frame), std::vector<std::string>{guest ? "" : "Robin"});
    // The level mark and the name hang off the frame's right edge: a wider frame picture hides
    // the mark's first letter under the photo and the name's under the white border.
    ASSERT_GT(frame->getContentSize().width, 0) << "the frame picture has a size";
    for (bz::Node* piece : frame->getChildren()) {
      // Picks out the pieces meant to stand beside the frame: labels, and childless nodes anchored
      // at their lower left corner. The picture and anything else inside the frame is passed over.
      const bool hangsOff = dynamic_cast<bz::Label*>(piece) ||
                            (piece->getChildrenCount() == 0 && piece->getAnchorPoint() == bz::Vec2(0, 0));
      if (!hangsOff) continue;
      EXPECT_GE(piece->getPosition().x, frame->getContentSize().width) << "a piece at x " << piece->getPosition().x;
    }

    tapPopupButton(popup, POPUP_RECORD_TAG_CLOSE);
    fixture.stepSeconds(0.5f);
    EXPECT_FALSE(isOnHub(popup));
  }
}

// --- Invitation ------------------------------------------------------------------------------

TEST_F(HubPopupTest, InviteAsksForTheFriendsMissingToTheNextTen) {
  // The expected values fit one row of the list being the player: 24 rows are 23 friends, 23 % 10
  // is 3, and 7 are missing. A full ten asks for ten more, so 11 rows give 10. An empty list also
  // gives 10, where the same sum would give 11.
  const std::pair<int, int> cases[] = {{0, 10}, {1, 10}, {24, 7}, {31, 10}, {11, 10}, {12, 9}};
  for (const auto& [rows, wanted] : cases) {
    SCOPED_TRACE(rows);
    appInfo.ranking_list->removeAllObjects();
    for (int i = 0; i < rows; ++i) appInfo.ranking_list->addObject(RankingJsonObject::create("id", 1, 1, nullptr, 0));
    EXPECT_EQ(inviteFriendsWanted(), wanted);
  }
  // The list still holds the 12 rows of the last case, hence the 9 in the text.
  Popup_Invite* popup = open(Popup_Invite::create(POPUP_INVITE_FRIENDS));
  EXPECT_TRUE(contains(labelsIn(popup->getContentLayer()), textFormat(getText(TEXT_INVITE_MORE), {9LL})));
  EXPECT_TRUE(contains(labelsIn(popup->getContentLayer()), getText(TEXT_MAKE_FRIENDS)));
}

TEST_F(HubPopupTest, InviteButtonsAndTheOpenFlag) {
  boundedTextCopy(appInfo.social_id, "me");
  Popup_Invite* popup = open(Popup_Invite::create(POPUP_INVITE_FRIENDS));
  // The flag is up while the popup is open and must come down however it closes: here by its
  // button, in the next test by the back key.
  EXPECT_EQ(appInfo.invite_open, 1);
  tapPopupButton(popup, POPUP_INVITE_TAG_ACTION);
  fixture.stepSeconds(0.5f);
  EXPECT_FALSE(isOnHub(popup));
  EXPECT_EQ(appInfo.invite_open, 0);
  const auto calls = methodsCalled();
  // Searched for rather than compared with the last call, since other calls may be recorded around
  // it.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "sendRequestInvite"), calls.end());

  // Log-in prompts come from fbPleseLogin once installed, one at a time.
  popupInviteHooksInstall();
  // Kind 2 opens the prompt that asks for a log-in because of the wobblets.
  fbPleseLogin(2, hub);
  fixture.stepSeconds(0.4f);
  Popup_Invite* prompt = nullptr;
  int prompts = 0;
  for (bz::Node* child : hub->getChildren()) {
    if (auto* p = dynamic_cast<Popup_Invite*>(child)) prompt = p, ++prompts;
  }
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->getKind(), POPUP_INVITE_LOGIN_WOBBLET);
  EXPECT_EQ(prompt->getZOrder(), POPUP_Z);
  EXPECT_TRUE(contains(labelsIn(prompt->getContentLayer()), getText(TEXT_LOGIN_FOR_WOBBLETS)));
  // The first prompt is still open, so this request must be ignored and not stacked on top of it.
  fbPleseLogin(0, hub);
  prompts = 0;
  for (bz::Node* child : hub->getChildren()) prompts += dynamic_cast<Popup_Invite*>(child) != nullptr;
  EXPECT_EQ(prompts, 1);

  // Its log-in button starts the switch to the social account.
  activity->clearCalls();
  // Pressing the button may change the scene, so a factory for a fake hub is ready; afterwards
  // only globals and recorded calls are read, not the old popup.
  setSceneFactory(SCENE_KIND_HUB, [] { return makeFakeScene(SCENE_KIND_HUB); });
  appInfo.guest = 1;
  tapPopupButton(prompt, POPUP_INVITE_TAG_ACTION);
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(appInfo.guest, 0);
  const auto loginCalls = methodsCalled();
  EXPECT_NE(std::find(loginCalls.begin(), loginCalls.end(), "setGuestLogin"), loginCalls.end());
}

TEST_F(HubPopupTest, InviteBackKeyCloses) {
  // The popup must report the invitation kind and not the number it was given.
  Popup_Invite* popup = open(Popup_Invite::create(7));  // unknown kind: an invitation
  EXPECT_EQ(popup->getKind(), POPUP_INVITE_FRIENDS);
  fixture.backKey();
  fixture.stepSeconds(0.3f);
  EXPECT_FALSE(isOnHub(popup));
  EXPECT_FALSE(appInfo.invite_open);
}

// --- Credits ---------------------------------------------------------------------------------

TEST_F(HubPopupTest, CreditsScrollWrapAndFollowTheFinger) {
  // Offline play makes the credits hide the banner when they open and show it again when they
  // close.
  appInfo.isOfflinePlay = 1;
  int destroyed = 0;
  Popup_Credit* popup = Popup_Credit::create([&destroyed] { ++destroyed; });
  // Added directly and not through open(), whose 0.4 s would already have scrolled the text.
  hub->addChild(popup, POPUP_Z_CREDIT);
  EXPECT_EQ(methodsCalled().back(), "hideAdMob");
  EXPECT_EQ(labelsIn(popup->getTextLayer()).size(), 54u);

  fixture.stepSeconds(2);
  EXPECT_NEAR(popup->getTextLayer()->getPositionY(), 20, 0.5f);

  // Dragged far up: held at 814, then scrolling on from there and wrapping to the start.
  fixture.touchDown({160, 100});
  fixture.step();
  // The finger goes up 1100 points from a text at about 20, which would end near 1120 without the
  // upper limit.
  fixture.touchMove({160, 1200});
  fixture.step(5);
  EXPECT_FLOAT_EQ(popup->getTextLayer()->getPositionY(), CREDITS_TOP);
  fixture.touchUp({160, 1200});
  // The offset counts in tenths of the text's position: 814 is 81.4, and the -48 below means -480.
  // Lifting the finger sets it from where the text was held, so the scroll resumes from there.
  EXPECT_FLOAT_EQ(popup->getScrollOffset(), 81.4f);
  fixture.step(6);
  EXPECT_NEAR(popup->getTextLayer()->getPositionY(), -490, 2);
  EXPECT_LT(popup->getScrollOffset(), -48);

  // A new drag carries the text from where it is now.
  fixture.stepSeconds(10);
  const float before = popup->getTextLayer()->getPositionY();
  fixture.touchDown({160, 200});
  fixture.touchMove({160, 250});
  fixture.step();
  // The text follows the 50 points of the drag but is not held below 0, so the expected value is
  // cut off there. The tight tolerance also shows that it does not scroll by itself under the
  // finger.
  EXPECT_NEAR(popup->getTextLayer()->getPositionY(), std::max(0.f, before + 50), 1e-3);
  fixture.touchUp({160, 250});

  fixture.backKey();
  // One frame is enough, because the credits go without a slide; the callback must have run
  // exactly once.
  fixture.step();
  EXPECT_FALSE(isOnHub(popup));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(methodsCalled().back(), "showAdMob");
}

TEST_F(HubPopupTest, CreditsCloseButtonRemovesAtOnce) {
  int destroyed = 0;
  Popup_Credit* popup = Popup_Credit::create([&destroyed] { ++destroyed; });
  hub->addChild(popup, POPUP_Z_CREDIT);
  fixture.step();
  bz::MenuItem* close = nullptr;
  for (bz::Node* child : popup->getChildren()) {
    // The close button has tag 0 in a menu placed directly on the popup and not in its moving text
    // layer.
    if (auto* menu = dynamic_cast<bz::Menu*>(child)) close = dynamic_cast<bz::MenuItem*>(menu->getChildByTag(0));
  }
  ASSERT_NE(close, nullptr);
  fixture.tap(worldCentre(close));
  fixture.step();
  EXPECT_FALSE(isOnHub(popup));
  EXPECT_EQ(destroyed, 1);
  for (const std::string& call : methodsCalled()) EXPECT_NE(call, "hideAdMob");  // online: the banner stays
}

}  // namespace
