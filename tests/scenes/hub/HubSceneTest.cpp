// The hub's lists, pages, menu, touches and answer reactions.
#include <limits>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/net/NetHooks.h"
#include "src/net/PacketType.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/scenes/common/PopupInvite.h"
#include "src/scenes/common/PopupMessage.h"
#include "src/scenes/common/PopupRecord.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/state/ShopView.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupOption.h"
#include "src/ui/popups/PopupShop.h"
#include "tests/scenes/hub/HubTestSupport.h"

namespace {

// Any nonzero value in the achievement's persisted slot counts as achieved. The slot is read back
// from storage, so this also proves that the hub saved it.
bool achieved(int id) { return persistedInt(achieveSave(id)) != 0; }

}  // namespace

// ---------------------------------------------------------------- construction

TEST_F(HubTest, OnlineConstructionAsksForTheRankAndCoversUntilTheDataIsBack) {
  online();
  RankingScene* h = start();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  EXPECT_EQ(appInfo.scene_layer, h);
  EXPECT_EQ(sentTags(), std::vector<std::string>{"PacketType_rank"});
  // start() leaves loaded at 0 even though online() ran first. A test that needs the data after
  // start() must set the flag again itself.
  EXPECT_EQ(appUserInfo.loaded, 0);  // the rank answer brings the data back
  EXPECT_TRUE(appInfo.loading_shown);
  EXPECT_TRUE(achieved(ACHIEVE_CONNECT_SOCIAL));
  EXPECT_EQ(javaCalls("metapsCheck"), 1);
  EXPECT_TRUE(h->titleCover->isVisible());
  // Setting the flag by hand takes the place of the rank answer. The cover is looked at again on a
  // frame, not on the assignment, hence the step before the next check.
  appUserInfo.loaded = 1;
  fixture.step();
  EXPECT_FALSE(h->titleCover->isVisible());
  EXPECT_EQ(h->rankingState, RANKING_STATE_WEEKLY);
}

// The cover hides the hub while the data loads, but what the player must see meanwhile (the
// loading animation, and the network error when loading hangs) is drawn above it.
TEST_F(HubTest, LoadingAndTheNetworkErrorShowAboveTheTitleCover) {
  online();
  appInfo.scene_type = SCENE_KIND_TITLE;  // coming from the title, as after a login
  // The hooks point at the real functions here, so the loading overlay and the error popup become
  // nodes in the scene with a draw index that can be compared with the cover's.
  netHooks().loadingAdd = [] { loadingAdd(); };
  netHooks().loadingRemove = [] { loadingRemove(); };
  netHooks().networkErrorPopupAdd = [] { networkErrorPopupAdd(); };
  RankingScene* h = start();
  fixture.step();
  const int cover = fixture.drawIndexOf(h->titleCover);
  // A node that is not drawn has index -1. Without this guard the two "greater than" checks below
  // would hold for any drawn popup, even with no cover on the screen.
  ASSERT_NE(cover, -1);
  ASSERT_NE(appInfo.loading_layer, nullptr);
  EXPECT_GT(firstDrawIndexUnder(fixture, appInfo.loading_layer), cover);
  // The wait must outlast the loading timeout, which falls between 59 and 61 seconds, as the last
  // test of this file pins down.
  fixture.stepSeconds(61.f);
  auto popups = popupsOf<Popup_Common>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_NETWORK_ERROR);
  // The network error does not lift the cover: the data is still missing, and the popup is simply
  // drawn above it. The account check popups in the next test take the cover away instead.
  EXPECT_TRUE(h->titleCover->isVisible());
  EXPECT_GT(firstDrawIndexUnder(fixture, popups[0]), fixture.drawIndexOf(h->titleCover));
}

// A guest's log-in rebuilds the hub with nothing loaded; the account check's answer then puts its
// popup (z 10) on the hub. Under the cover it would be an invisible button on a title picture.
TEST_F(HubTest, TheAccountCheckPopupIsNotHiddenUnderTheTitleCover) {
  online();
  RankingScene* h = start();
  fixture.step();
  ASSERT_TRUE(h->titleCover->isVisible());
  // Both kinds run on the same hub. The popup is removed at the end of a round, so the second
  // round again starts from a covered hub.
  for (int kind : {POPUP_COMMON_RESTART, POPUP_COMMON_ACCOUNT_HAS_RECORD}) {
    SCOPED_TRACE(kind);
    Popup_Common* popup = Popup_Common::create(kind);
    h->addChild(popup, 10);
    fixture.step();
    EXPECT_FALSE(h->titleCover->isVisible());
    EXPECT_NE(firstDrawIndexUnder(fixture, popup), -1);
    popup->removeFromParentAndCleanup(true);
    fixture.step();
    EXPECT_TRUE(h->titleCover->isVisible()) << "the cover comes back while the data is still out";
  }
}

TEST_F(HubTest, GuestConstructionAsksForDataInfo) {
  appInfo.guest = 1;
  // With no notice pending, the guest's construction sends exactly one request. An online player's
  // hub sends the rank request in its place.
  appInfo.notice_pending = 0;
  start();
  EXPECT_EQ(sentTags(), std::vector<std::string>{"PacketType_dataInfo"});
  EXPECT_NE(hub()->buttons[HUB_TAG_GUEST_LOGIN], nullptr);
  EXPECT_NE(hub()->guestPanel, nullptr);
}

// ---------------------------------------------------------------- weekly list

TEST_F(HubTest, WeeklyListRowsFriendCountAndFriendAchievements) {
  struct Case {
    int rows;
    bool friendCountSent;
    bool achieve10;
  };
  // Row 0 is the player, so 11 rows mean 10 friends and 12 rows mean 11. Ten friends are reported
  // but do not yet earn the achievement; eleven do. An empty ranking reports nothing at all.
  for (Case c : {Case{0, false, false}, Case{11, true, false}, Case{12, true, true}}) {
    SCOPED_TRACE(c.rows);
    // The fixture is rebuilt for the round because achievements, the app state and the recorded
    // calls outlive a scene. Otherwise the achievement could leak from one case into the next. The
    // framework's own SetUp and TearDown around the body keep the pairs matched.
    TearDown();
    SetUp();
    online();
    appInfo.ranking_loaded = 1;
    // The pointer from c_str() belongs to a temporary string that dies at the end of this
    // statement, so it may be used during the call but not after it.
    for (int i = 0; i < c.rows; ++i) addRanking(i == 0 ? "me" : ("f" + std::to_string(i)).c_str(), 1000 - i);
    RankingScene* h = start();
    // Calls made while the hub was being built are dropped here, so the count below belongs to
    // rankingReset alone.
    activity->clearCalls();
    h->rankingReset();
    // Rows are 55 high and the view is 219, so four rows (220) are the first list to outgrow it.
    // Eleven rows give 605.
    bz::LayerColor* content = h->scrollLayer->content;
    // A short list still fills the view.
    EXPECT_FLOAT_EQ(content->getContentSize().height, c.rows == 0 ? 219.f : 55.f * c.rows);
    const auto calls = activity->callsTo("sendFriendsCnt");
    ASSERT_EQ(calls.size(), c.friendCountSent ? 1u : 0u);
    if (c.friendCountSent) {
      EXPECT_EQ(std::get<int>(calls[0].args.at(0)), c.rows - 1);
    }
    EXPECT_EQ(achieved(ACHIEVE_FRIENDS_10), c.achieve10);
    EXPECT_TRUE(h->listBuilt);
    // Rows are tagged by rank, starting at 1, while the ranking list itself is indexed from 0.
    for (int i = 1; i <= c.rows; ++i) ASSERT_NE(content->getChildByTag(i), nullptr);
  }
}

TEST_F(HubTest, WeeklyRowsCarrySendButtonsAndTheRecordButton) {
  online();
  addRanking("f1", 900);
  addRanking("me", 800);
  // The third argument is the time left before this friend can be sent another wobblet. With 3600
  // left, the row gets the rankingobj_03 picture; f1 and the stranger, with nothing left to wait
  // for, get rankingobj_02.
  addRanking("f2", 700, 3600);
  addRanking("stranger", 600, -999, false);
  RankingScene* h = start();
  h->rankingReset();
  bz::Node* content = h->scrollLayer->content;
  const float top = content->getContentSize().height;
  EXPECT_TRUE(showsPicture(content->getChildByTag(1 + HUB_SEND_BUTTON_TAG_BASE), "rankingobj_02.png"));
  // The player's own row has no send button. It carries the record button found below.
  EXPECT_EQ(content->getChildByTag(2 + HUB_SEND_BUTTON_TAG_BASE), nullptr);
  EXPECT_TRUE(showsPicture(content->getChildByTag(3 + HUB_SEND_BUTTON_TAG_BASE), "rankingobj_03.png"));
  EXPECT_TRUE(showsPicture(content->getChildByTag(4 + HUB_SEND_BUTTON_TAG_BASE), "rankingobj_02.png"));
  bz::Node* record = nullptr;
  // The record button is searched for by its picture, so that its tag can be checked afterwards
  // instead of being taken for granted.
  for (bz::Node* child : content->getChildren()) {
    if (showsPicture(child, "record.png")) record = child;
  }
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getTag(), HUB_TAG_RECORD);
  // Row n starts 55 * n below the top; its node sits 5 lower and its button 25 lower. With four
  // rows the top is 220, so the record button of row 1 lands at 140 and the node of row 2 at 105.
  EXPECT_FLOAT_EQ(record->getPositionY(), top - 55 - 25);
  EXPECT_FLOAT_EQ(content->getChildByTag(3)->getPositionY(), top - 110 - 5);
  EXPECT_EQ(firstLabelText(content->getChildByTag(1)), "name-f1");
  EXPECT_EQ(firstLabelText(content->getChildByTag(4)), "");  // not among the friends
}

TEST_F(HubTest, RebuildingReplacesTheRowsAndAnUnloadedRankingLeavesTheListEmpty) {
  online();
  addRanking("me", 10);
  addRanking("f1", 5);
  RankingScene* h = start();
  h->rankingReset();
  // The second call runs on a list that is already filled. Rows left over from the first would
  // double the child count.
  h->rankingReset();
  EXPECT_EQ(h->scrollLayer->content->getChildrenCount(), 4u);  // two rows, two buttons
  appInfo.ranking_loaded = 0;
  h->rankingReset();
  EXPECT_EQ(h->scrollLayer->content->getChildrenCount(), 0u);
  // An unloaded ranking empties the list and also takes back listBuilt, so the flag tells whether
  // rows stand there now, not whether they ever did.
  EXPECT_FALSE(h->listBuilt);
}

TEST_F(HubTest, InitialScrollPutsThePlayersRowNearTheTop) {
  struct Case {
    int rows, myRank;
    bool guest;
    float contentY;
  };
  // The expected values fit 55 * rank + 160, held between the view's 219 and the content's height.
  // With ten rows, rank 1 gives 215 and is raised to 219, rank 6 gives 490, and rank 10 gives 710
  // and is cut to 550. A list of four rows and a guest's list stay at 219.
  for (Case c : {Case{10, 1, false, 219}, Case{10, 6, false, 330 + 160}, Case{10, 10, false, 550},
                 Case{4, 4, false, 219}, Case{10, 6, true, 219}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, rank " << c.myRank << (c.guest ? " guest" : ""));
    TearDown();
    SetUp();
    online();
    appInfo.guest = c.guest ? 1 : 0;
    for (int i = 1; i <= c.rows; ++i) addRanking(i == c.myRank ? "me" : ("f" + std::to_string(i)).c_str(), 100 - i);
    RankingScene* h = start();
    h->rankingReset();
    EXPECT_FLOAT_EQ(h->scrollLayer->content->getPositionY(), c.contentY);
    // Placing the list from code must not leave the scroll layer believing that a finger is on it.
    EXPECT_FALSE(h->scrollLayer->touching);
  }
}

// ---------------------------------------------------------------- touches on rows

TEST_F(HubTest, SendColumnTouchesByPlaceAndRow) {
  // The value d is the distance below the top of the list, so d / 55 gives the row: 30 is row 0,
  // 80 is row 1 and 140 is row 2. Three rows end at 165, which puts 200 below the list. The edges
  // themselves (x of 250 and 300, d of 55) belong to no button.
  struct Case {
    const char* what;
    float x;
    int d;
    bool wobbletSent;
    bool recordSent;
  };
  // Rows: 0 a friend who can get a wobblet, 1 the player, 2 a friend who got one already.
  const Case cases[] = {
      {"ready friend", 275, 30, true, false},         {"column's left edge", 250, 30, false, false},
      {"column's right edge", 300, 30, false, false}, {"left of the column", 200, 30, false, false},
      {"row boundary", 275, 55, false, false},        {"own row", 275, 80, false, true},
      {"friend not ready", 275, 140, false, false},   {"below the list", 275, 200, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    online();
    addRanking("f1", 900);
    addRanking("me", 800);
    // With 500 left to wait, f2 cannot be sent a wobblet, and a touch on that row must send
    // nothing.
    addRanking("f2", 700, 500);
    RankingScene* h = start();
    h->rankingReset();
    // A freshly started hub is still locked by its loading overlay and would refuse the touch.
    unlock();
    sent.clear();
    activity->clearCalls();
    // The list takes the touch in all of these cases, even where nothing is sent; the outcome
    // shows after the release.
    EXPECT_TRUE(fixture.touchDown(listTouch(c.x, c.d)));
    fixture.touchUp(listTouch(c.x, c.d));
    EXPECT_EQ(javaCalls("sendRequestSendWobblet"), c.wobbletSent ? 1 : 0);
    // The friend's id is kept because the later sendLife answer uses it to find the row to mark.
    // It must stay empty when nothing was sent.
    EXPECT_EQ(std::string(appUserInfo.life_friend_id), c.wobbletSent ? "f1" : "");
    EXPECT_EQ(sentTags(), c.recordSent ? std::vector<std::string>{"PacketType_record"} : std::vector<std::string>{});
  }
}

TEST_F(HubTest, TouchesOutsideTheListOrWhileLockedDoNothing) {
  online();
  addRanking("f1", 900);
  RankingScene* h = start();
  h->rankingReset();
  // The loading overlay is still up.
  EXPECT_FALSE(fixture.touchDown(listTouch(275, 30)));
  unlock();
  // The hub is asked directly with a point at height 400 in the list layer, above the 219 high
  // view. The lock is gone by now, so the place alone must make it refuse.
  EXPECT_FALSE(h->touchBeganAt(h->listLayer->convertToWorldSpace({275, 400})));
  EXPECT_EQ(javaCalls("sendRequestSendWobblet"), 0);
}

// A drag that leaves the screen far behind carries the list to positions no int holds; the next
// touch on the list must still work the rows out without overflowing, and hit none.
TEST_F(HubTest, ADragFarOffTheScreenLeavesTheRowTestSound) {
  online();
  addRanking("f1", 900);
  RankingScene* h = start();
  h->rankingReset();
  unlock();
  sent.clear();
  // The drag starts at x 200, where a press cannot send. The later touch is 75 further right, at x
  // 275 in the send column of a friend who is ready, so a wrongly computed row would show up as a
  // sent wobblet.
  const bz::Vec2 onList = listTouch(200, 30);  // a row, left of the send column
  // Converting a float outside the range of int is undefined in C++, so the row must be judged
  // before any such conversion. Infinity is included because it survives scaling and can become
  // NaN when subtracted from itself.
  for (float far : {1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(far);
    ASSERT_TRUE(fixture.touchDown(onList));
    fixture.touchMove(onList + bz::Vec2(0, far));
    fixture.touchUp(onList + bz::Vec2(0, far));
    // The list is now far away: the same place on the screen holds no row.
    EXPECT_TRUE(fixture.touchDown(onList + bz::Vec2(75, 0)));
    fixture.touchUp(onList + bz::Vec2(75, 0));
    fixture.step(5);
  }
  EXPECT_EQ(javaCalls("sendRequestSendWobblet"), 0);
  EXPECT_TRUE(sentTags().empty());
}

TEST_F(HubTest, SendLifeAnswerMarksTheFriendsRowAsSent) {
  online();
  addRanking("me", 900);
  addRanking("f1", 800);
  RankingScene* h = start();
  h->rankingReset();
  bz::Node* content = h->scrollLayer->content;
  const bz::Vec2 before = content->getChildByTag(2 + HUB_SEND_BUTTON_TAG_BASE)->getPosition();
  // The answer itself names no friend here. The handler finds the row through this id, which a
  // real send leaves behind.
  boundedTextCopy(appUserInfo.life_friend_id, "f1");
  h->callfunc_network(PacketType_sendLife, 0);
  bz::Node* now = content->getChildByTag(2 + HUB_SEND_BUTTON_TAG_BASE);
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(showsPicture(now, "rankingobj_03.png"));
  // The button is exchanged for another picture in the same place, and the node must be looked up
  // again by its tag instead of being reused.
  EXPECT_EQ(now->getPosition(), before);
  // Index 1 in the ranking list is the row tagged 2. The wait is set to 86400 seconds, one day, so
  // a rebuilt list would also show the friend as already sent.
  EXPECT_EQ(appInfo.ranking_list->at<RankingJsonObject>(1)->remain_life_send_time, 86400);
  // A friend who is not in the list changes nothing.
  boundedTextCopy(appUserInfo.life_friend_id, "nobody");
  h->callfunc_network(PacketType_sendLife, 0);
  EXPECT_EQ(appInfo.ranking_list->at<RankingJsonObject>(0)->remain_life_send_time, -999);
}

// ---------------------------------------------------------------- offline

TEST_F(HubTest, OfflineRankingPlacesThePlayerAmongTheCharacters) {
  struct Case {
    int score;
    int k;  // characters above the player
  };
  // A tie puts the player below the character: 534300 leaves one character above, and a single
  // point more leaves none. A score of 0 falls below all seven.
  for (Case c : {Case{600000, 0}, Case{534300, 1}, Case{534301, 0}, Case{300000, 3}, Case{0, 7}}) {
    SCOPED_TRACE(c.score);
    TearDown();
    SetUp();
    appInfo.isOfflinePlay = 1;
    persistedSetInt("currentscore", c.score);
    RankingScene* h = start();
    bz::Node* content = h->scrollLayer->content;
    const float top = content->getContentSize().height;
    // Nine rows of 55 make 495: seven characters, the player and the login row.
    EXPECT_FLOAT_EQ(top, 495);
    EXPECT_EQ(h->playerRow, c.k + 1);
    // Rows are found by their height. The exact float comparison holds because these positions are
    // small whole numbers: with a top of 495, row 2 stands at 380.
    auto rowAt = [&](int row) -> bz::Node* {
      for (bz::Node* child : content->getChildren()) {
        if (child->getPositionY() == top - 55.f * row - 5) return child;
      }
      return nullptr;
    };
    ASSERT_NE(rowAt(c.k), nullptr);
    EXPECT_EQ(firstLabelText(rowAt(c.k)), "It's You!");
    // The login row comes straight after the player, so the next character is two rows down. With
    // k = 3 the player is on row 3, the login row on 4 and character 3 on row 5. With k = 7 no
    // character is left below, and the index would run past the list.
    if (c.k < SINGLE_RANKING_CNT) {
      ASSERT_NE(rowAt(c.k + 2), nullptr);
      EXPECT_EQ(firstLabelText(rowAt(c.k + 2)), singleRankingList[c.k].name);
    }
    // With k = 0 the player leads the list, and there is no character above to compare.
    if (c.k > 0) {
      EXPECT_EQ(firstLabelText(rowAt(c.k - 1)), singleRankingList[c.k - 1].name);
    }
    EXPECT_EQ(content->getChildrenCount(), 9u);  // seven characters, the player, the login row
    EXPECT_EQ(popupsOf<Popup_Invite>().size(), 1u);
    EXPECT_EQ(popupsOf<Popup_Invite>()[0]->getKind(), POPUP_INVITE_LOGIN_TOURNAMENT);
    EXPECT_TRUE(h->listBuilt);
  }
}

TEST_F(HubTest, OfflineLoginRowWithoutNetworkSaysSo) {
  appInfo.isOfflinePlay = 1;
  // An answer of 0 from the activity counts as having no network.
  activity->setIntAnswer("getNetworkState", 0);
  persistedSetInt("currentscore", 600000);  // the player on row 0, the login row below
  start();
  unlock();
  // The login row answers around a distance of 55 from the top, up to 26 to either side. So 81
  // still acts, as the next test shows, while 82 does nothing.
  fixture.tap(listTouch(100, 55 + 26 + 1));  // just past the active band
  EXPECT_TRUE(popupsOf<Popup_Common>().empty());
  fixture.tap(listTouch(100, 55 - 26));
  auto popups = popupsOf<Popup_Common>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_STREQ(popups[0]->getMessageText(), getText(TEXT_NO_NETWORK));
  // The failed attempt must not end offline play, or the hub would count as online without a
  // connection.
  EXPECT_TRUE(appInfo.isOfflinePlay);
}

TEST_F(HubTest, OfflineLoginRowWithNetworkStartsTheSocialLogin) {
  appInfo.isOfflinePlay = 1;
  persistedSetInt("currentscore", 600000);
  // No network state is set in this test, so the fixture's own answer applies, and it counts as
  // connected.
  start();
  unlock();
  fixture.tap(listTouch(100, 55 + 26));
  // Offline play ends on both sides before the login: the flag in the app state is cleared and the
  // activity is told 0.
  EXPECT_FALSE(appInfo.isOfflinePlay);
  ASSERT_EQ(activity->callsTo("setOfflinePlay").size(), 1u);
  EXPECT_EQ(std::get<int>(activity->callsTo("setOfflinePlay")[0].args.at(0)), 0);
  EXPECT_EQ(javaCalls("facebookLogin"), 1);
}

TEST_F(HubTest, LeavingOfflinePlayAsksTheTitleToDropTheBanner) {
  appInfo.isOfflinePlay = 1;
  start();
  EXPECT_EQ(removeBanner, 0);
  // Resetting the director ends the hub. The request belongs to that moment, which is why it must
  // still be 0 right after the start.
  bz::Director::getInstance()->reset();
  EXPECT_EQ(removeBanner, 1);
}

// ---------------------------------------------------------------- pages

TEST_F(HubTest, LastWeeksPageOpensFirstAndTheBackKeyReturnsWithoutInvite) {
  online();
  // This flag is a one-time delivery: the hub opens last week's page because of it and clears it,
  // so the page does not open again by itself.
  appUserInfo.last_rank_loaded = 1;
  appInfo.last_ranking_list->addObject(RankingJsonObject::create("f1", 5, 900, "Friend One", -999));
  appInfo.last_ranking_list->addObject(RankingJsonObject::create("me", 4, 800, nullptr, -999));
  RankingScene* h = start();
  EXPECT_EQ(h->rankingState, RANKING_STATE_WEEK_FINAL);
  EXPECT_EQ(appUserInfo.last_rank_loaded, 0);
  EXPECT_TRUE(achieved(ACHIEVE_TOURNAMENT_RESULTS));
  ASSERT_NE(h->weekFinalLayer, nullptr);
  EXPECT_FALSE(h->listLayer->isVisible());
  EXPECT_FALSE(h->buttons[HUB_TAG_PLAY]->isVisible());
  // The blinking coin hint stays away from last week's rows through whole blinks.
  int hintFrames = 0;
  // Two hundred frames cover several blinks, so a hint caught in the dark part of its blink cannot
  // pass for one that is switched off. The same count is used below for the weekly page.
  for (int i = 0; i < 200; ++i) {
    fixture.step();
    if (fixture.drawIndexOf(h->coinHint) != -1) ++hintFrames;
  }
  EXPECT_EQ(hintFrames, 0);
  // Rank 1 (unknown friend: the entry's label), rank 2 and the player's own row.
  EXPECT_EQ(firstLabelText(h->weekFinalLayer->getChildByTag(1)), "Friend One");
  ASSERT_NE(h->weekFinalLayer->getChildByTag(2), nullptr);
  // The player's own row is tagged HUB_TAG_RECORD instead of its rank, so it cannot be confused
  // with the rows tagged 1 to 3.
  bz::Node* mine = h->weekFinalLayer->getChildByTag(HUB_TAG_RECORD);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->getPosition(), bz::Vec2(11, 315));
  unlock();
  // The back key closes the page without the invitation popup that the page's own back button
  // opens for a social player.
  fixture.backKey();
  EXPECT_EQ(h->rankingState, RANKING_STATE_WEEKLY);
  EXPECT_FALSE(h->weekFinalLayer->isVisible());
  EXPECT_TRUE(h->listLayer->isVisible());
  EXPECT_TRUE(popupsOf<Popup_Invite>().empty());
  hintFrames = 0;
  for (int i = 0; i < 200; ++i) {
    fixture.step();
    if (fixture.drawIndexOf(h->coinHint) != -1) ++hintFrames;
  }
  EXPECT_GT(hintFrames, 0) << "the weekly page blinks the hint again";
  EXPECT_LT(hintFrames, 200) << "and blinks it";
  // The weekly page's back key goes to the activity.
  fixture.backKey();
  EXPECT_EQ(javaCalls("exitAlert"), 1);
}

TEST_F(HubTest, LastWeeksBackButtonInvitesUnlessGuest) {
  for (bool guest : {false, true}) {
    SCOPED_TRACE(guest ? "guest" : "social");
    TearDown();
    SetUp();
    online();
    appInfo.guest = guest;
    appUserInfo.last_rank_loaded = 1;
    RankingScene* h = start();
    unlock();
    press(HUB_TAG_WEEK_BACK);
    EXPECT_EQ(h->rankingState, RANKING_STATE_WEEKLY);
    EXPECT_EQ(popupsOf<Popup_Invite>().size(), guest ? 0u : 1u);
  }
}

TEST_F(HubTest, LastWeeksButtonsActOnceForADoubleTap) {
  online();
  appUserInfo.last_rank_loaded = 1;
  appInfo.last_week_rank = 2;
  RankingScene* h = start();
  unlock();
  // The handler is called directly, so the second click reaches it even if the menu would have
  // held it back. The guard against double taps must therefore work in the handler's own path.
  // Both share clicks fall in the same frame.
  h->rankingMenuButtonClick(h->buttons[HUB_TAG_WEEK_SHARE]);
  h->rankingMenuButtonClick(h->buttons[HUB_TAG_WEEK_SHARE]);
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(javaCalls("sendPublishFeed"), 1);
  // Sharing leaves the loading lock on, and the back button would be ignored under it.
  loadingRemove();
  h->rankingMenuButtonClick(h->buttons[HUB_TAG_WEEK_BACK]);
  // This time a frame passes between the clicks, so the second one may meet a page that is already
  // changing. It must still not open a second invitation.
  fixture.step();
  h->rankingMenuButtonClick(h->buttons[HUB_TAG_WEEK_BACK]);
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(popupsOf<Popup_Invite>().size(), 1u);
}

TEST_F(HubTest, GuestsLastWeekWithoutEntriesShowsThreeEmptyRows) {
  online();
  appInfo.guest = 1;
  appUserInfo.last_rank_loaded = 1;
  RankingScene* h = start();
  for (int rank = 1; rank <= 3; ++rank) {
    bz::Node* row = h->weekFinalLayer->getChildByTag(rank);
    ASSERT_NE(row, nullptr);
    // The three places stand 55 apart at 253, 198 and 143, even with no entries to fill them.
    EXPECT_FLOAT_EQ(row->getPositionY(), 253.f - 55.f * (rank - 1));
  }
  EXPECT_EQ(h->buttons[HUB_TAG_GUEST_LOGIN]->isVisible(), false);
}

TEST_F(HubTest, FinalRankArrivingOnTheWeeklyPageSwitchesOnce) {
  online();
  RankingScene* h = start();
  // With last_rank_loaded still 0 the call must leave the weekly page alone. It acts once the flag
  // is set, and clearing the flag keeps a later call from switching again.
  h->setFinalRank();  // nothing delivered yet
  EXPECT_EQ(h->rankingState, RANKING_STATE_WEEKLY);
  appUserInfo.last_rank_loaded = 1;
  h->setFinalRank();
  EXPECT_EQ(h->rankingState, RANKING_STATE_WEEK_FINAL);
  EXPECT_EQ(appUserInfo.last_rank_loaded, 0);
  EXPECT_TRUE(achieved(ACHIEVE_TOURNAMENT_RESULTS));
}

TEST_F(HubTest, OfflineHidesTheSocialButtonsOnEveryPage) {
  appInfo.isOfflinePlay = 1;
  RankingScene* h = start();
  // The weekly page is visited twice because going back to it shows its buttons again, and the
  // social ones must stay hidden then too.
  for (int state : {RANKING_STATE_WEEKLY, RANKING_STATE_WEEK_FINAL, RANKING_STATE_WEEKLY}) {
    h->setRankingState(state);
    for (int tag :
         {HUB_TAG_ADD_FRIENDS, HUB_TAG_MAILBOX, HUB_TAG_LEADERBOARD, HUB_TAG_COIN_PLUS, HUB_TAG_WOBBLET_PLUS}) {
      EXPECT_FALSE(h->buttons[tag]->isVisible()) << "tag " << tag << " state " << state;
    }
    EXPECT_FALSE(h->addFriendsCaption->isVisible());
  }
  EXPECT_TRUE(h->buttons[HUB_TAG_PLAY]->isVisible());
}

// ---------------------------------------------------------------- menu

TEST_F(HubTest, PlayLeavesForTheItemShopWithTheBoardOfANormalGame) {
  online();
  persistedSetInt("blocktype", 0);
  persistedSetInt("blockcnt", 4);
  // The stored count, the board and the shop view all start from values that differ from the
  // expected ones, so the checks below prove that the play button set them.
  bz::rules::setBoardGeometry(5, 5, 40.f, 3);
  shopResultInitState = SHOP_VIEW_RESULT;
  start();
  unlock();
  press(HUB_TAG_PLAY);
  // The scene change needs a frame before scene_type tells of the shop.
  fixture.step();
  EXPECT_EQ(shopResultInitState, SHOP_VIEW_SHOP);
  EXPECT_EQ(persistedInt("blockcnt"), 5);
  EXPECT_EQ(persistedInt("gametype"), 1);
  EXPECT_EQ(bz::rules::BLOCK_WIDTH_CNT, 6);
  // The board is 6 by 6, hence 36 cells, while the stored blockcnt is 5. The two numbers are
  // separate settings.
  EXPECT_EQ(bz::rules::BLOCK_TOTAL_CNT, 36);
  EXPECT_FLOAT_EQ(bz::rules::BLOCK_WIDTH_LEN, 53.f);
  EXPECT_FLOAT_EQ(bz::rules::BLOCK_SCALE_VALUE, 0.95f);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_SHOP_RESULT);
}

TEST_F(HubTest, ButtonsWaitForTheDataAndTheLock) {
  RankingScene* h = start();  // online, data not back yet
  // With the lock lifted, the missing data alone must stop the press. Further down the data is
  // there and the lock alone must stop it.
  loadingRemove();
  press(HUB_TAG_LEADERBOARD);
  EXPECT_EQ(javaCalls("callLeaderboard"), 0);
  online();
  loadingAdd();
  press(HUB_TAG_LEADERBOARD);
  EXPECT_EQ(javaCalls("callLeaderboard"), 0);
  loadingRemove();
  press(HUB_TAG_LEADERBOARD);
  EXPECT_EQ(javaCalls("callLeaderboard"), 1);
  EXPECT_TRUE(h->menu->isEnabled());  // given back after the call
}

TEST_F(HubTest, MailboxAsksForTheListAndItsAnswerOpensTheMessageBox) {
  online();
  RankingScene* h = start();
  unlock();
  sent.clear();
  press(HUB_TAG_MAILBOX);
  EXPECT_EQ(sentTags(), std::vector<std::string>{"PacketType_getMessageList"});
  EXPECT_FALSE(h->menu->isEnabled());  // until the popup gives it back
  h->callfunc_network(PacketType_getMessageList, 0);
  EXPECT_EQ(popupsOf<Popup_Message>().size(), 1u);
  // The hub keeps its own handle on the message box, and it must refer to the very popup that is
  // in the scene.
  EXPECT_EQ(h->messagePopup.get(), popupsOf<Popup_Message>()[0]);
}

TEST_F(HubTest, AddFriendsInvitesOrAsksAGuestToLogIn) {
  for (bool guest : {false, true}) {
    SCOPED_TRACE(guest ? "guest" : "social");
    TearDown();
    SetUp();
    // The hooks are installed after SetUp in the round itself, so they are in place whatever the
    // rebuild of the fixture has reset.
    popupInviteHooksInstall();
    online();
    appInfo.guest = guest;
    start();
    unlock();
    press(HUB_TAG_ADD_FRIENDS);
    ASSERT_EQ(popupsOf<Popup_Invite>().size(), 1u);
    EXPECT_EQ(popupsOf<Popup_Invite>()[0]->getKind(), guest ? POPUP_INVITE_LOGIN_TOURNAMENT : POPUP_INVITE_FRIENDS);
  }
}

TEST_F(HubTest, PopupButtonsOpenTheirPopups) {
  for (int tag : {HUB_TAG_SETTINGS, HUB_TAG_COIN_PLUS, HUB_TAG_WOBBLET_PLUS, HUB_TAG_ADD_COINS}) {
    SCOPED_TRACE(tag);
    TearDown();
    SetUp();
    online();
    RankingScene* h = start();
    unlock();
    press(tag);
    EXPECT_EQ(popupsOf<Popup_Option>().size(), tag == HUB_TAG_SETTINGS ? 1u : 0u);
    // Two different buttons, the plus beside the coins and the add coins button, lead to the same
    // coin shop.
    EXPECT_EQ(popupsOf<Popup_CoinShop>().size(), tag == HUB_TAG_COIN_PLUS || tag == HUB_TAG_ADD_COINS ? 1u : 0u);
    EXPECT_EQ(popupsOf<Popup_WobbletShop>().size(), tag == HUB_TAG_WOBBLET_PLUS ? 1u : 0u);
    EXPECT_TRUE(isButtonLock());
    EXPECT_FALSE(h->menu->isEnabled());  // the popup gives it back when it closes
  }
}

TEST_F(HubTest, MailBadgeFollowsTheUnreadCount) {
  online();
  RankingScene* h = start();
  EXPECT_FALSE(h->mailBadge->isVisible());
  appUserInfo.msg_cnt = 3;
  // The call queues the update instead of touching the scene at once, so the badge changes one
  // frame later.
  h->drawMailCountAndroid();
  EXPECT_FALSE(h->mailBadge->isVisible());  // queued for the next frame
  fixture.step();
  EXPECT_TRUE(h->mailBadge->isVisible());
  EXPECT_EQ(firstLabelText(h->mailBadge), "3");
}

// ---------------------------------------------------------------- answers

TEST_F(HubTest, AnswerReactionsOpenTheirPopups) {
  // A state of 0 means success, and any other state here must open nothing. The expected texts are
  // copied into strings, so they do not depend on the fixture that is rebuilt in the loop.
  struct Case {
    const char* what;
    int packet, state, freeCoins;
    int commonKind;  // -1: no common popup
    std::string text;
  };
  const Case cases[] = {
      {"receipt", PacketType_receipt, 0, 0, POPUP_COMMON_TEXT, getText(TEXT_PURCHASE_DONE)},
      {"failed receipt", PacketType_receipt, 1, 0, -1, ""},
      {"wobblet pack", PacketType_buyLifeShop, 0, 0, POPUP_COMMON_TEXT, getText(TEXT_PURCHASE_DONE)},
      {"refused wobblet pack", PacketType_buyLifeShop, 2, 0, -1, ""},
      {"free coins", PacketType_fbSocial, 0, 30, POPUP_COMMON_TEXT, "You've received 30 coins."},
      {"no free coins", PacketType_fbSocial, 0, 0, -1, ""},
      {"score", PacketType_score, 0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    online();
    RankingScene* h = start();
    // The reward is read when the answer is handled, so it must be set first. With 30 the count
    // goes into the text; with 0 even a successful answer stays silent.
    appInfo.free_coin_reward = c.freeCoins;
    h->callfunc_network(c.packet, c.state);
    auto popups = popupsOf<Popup_Common>();
    if (c.commonKind < 0) {
      EXPECT_TRUE(popups.empty());
      continue;
    }
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getKind(), c.commonKind);
    EXPECT_EQ(std::string(popups[0]->getMessageText()), c.text);
  }
}

TEST_F(HubTest, RecordAnswerOpensTheRecordPopup) {
  online();
  RankingScene* h = start();
  h->callfunc_network(PacketType_record, 0);
  EXPECT_EQ(popupsOf<Popup_Record>().size(), 1u);
}

TEST_F(HubTest, NoticeAnswerShowsTheNoticeAndOffersTheGameServiceOnce) {
  online();
  RankingScene* h = start();
  // A notice_state of 1 suppresses the notice, yet the game service login is still offered. The
  // two reactions do not depend on each other.
  appInfo.notice_state = 1;
  h->callfunc_network(PacketType_notice, 0);
  EXPECT_TRUE(popupsOf<Popup_Common>().empty());
  EXPECT_EQ(javaCalls("callGoogleGameServiceLogin"), 1);
  // Against what the key suggests, 1 records that the offer has been made. That keeps the second
  // answer below from asking again.
  EXPECT_EQ(persistedInt("isFirstLogin"), 1);
  appInfo.notice_state = 0;
  h->callfunc_network(PacketType_notice, 0);
  auto popups = popupsOf<Popup_Common>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_NOTICE);
  // The z order matters because the notice has to lie at its agreed place among the hub's other
  // layers.
  EXPECT_EQ(popups[0]->getZOrder(), RankingScene::kNoticeZ);
  EXPECT_EQ(javaCalls("callGoogleGameServiceLogin"), 1);
}

TEST_F(HubTest, SetGameAnswerStartsTheGameOnlyOnSuccess) {
  online();
  RankingScene* h = start();
  h->callfunc_network(PacketType_setGame, 1);
  // The wait gives a wrongly started game time to appear, since the scene does not have to change
  // at once. The refused answer must also leave the hub able to accept the next one.
  fixture.stepSeconds(1.f);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  h->callfunc_network(PacketType_setGame, 0);
  fixture.stepSeconds(1.f);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_PLAY);
}

TEST_F(HubTest, StuckLoadingAfterLoginShowsTheNetworkError) {
  online();
  bool shown = false;
  // A flag replaces the popup, so this test watches the timeout itself and not what is drawn.
  netHooks().networkErrorPopupAdd = [&shown] { shown = true; };
  start();
  // The two waits close in on the limit: nothing at 59 seconds, the error by 61.
  fixture.stepSeconds(59.f);
  EXPECT_FALSE(shown);
  fixture.stepSeconds(2.f);
  EXPECT_TRUE(shown);
  // The timeout also takes the loading display away, so it cannot cover the error or keep the
  // player waiting.
  EXPECT_FALSE(appInfo.loading_shown);
  EXPECT_STREQ(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
}
