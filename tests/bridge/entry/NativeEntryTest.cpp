// The activity's native methods, called as the plain functions the JNI exports forward to.
#include "src/bridge/entry/NativeEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/pictures/RemotePictures.h"
#include "src/net/NetHooks.h"
#include "src/net/PacketType.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "tests/app/core/FakeScene.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

// A hub main layer that counts the redraws the Java side asks for.
class CountingHubLayer : public FakeSceneLayer, public NetworkCallbackTarget {
 public:
  // The autorelease pool holds the new layer until the scene it is registered with takes it over.
  static CountingHubLayer* create() { return bz::autoreleased(new CountingHubLayer()); }
  void callfunc_network(int, int) override {}
  void drawDayReward() override { ++dayRewards; }
  void drawMailCount() override { ++mailCounts; }
  int dayRewards = 0;
  int mailCounts = 0;
};

// The network send hook is replaced by a recorder of request tags, so no request leaves the
// process. The scene factories count what they build in made, which lets a test tell a rebuilt
// scene from one that merely stayed, even when the kind is the same.
class NativeEntryTest : public BridgeTest {
 protected:
  void SetUp() override {
    // The base comes first because it creates the activity whose answer is set below.
    BridgeTest::SetUp();
    checkSurvivors_ = false;  // the fixture's Director still holds scenes at TearDown
    bz::setLogSink([](const std::string&) {});
    resetNetHooks();
    netHooks().send = [this](bz::HttpRequest* r) { sent.push_back(r->tag()); };
    activity->setIntAnswer("getNetworkState", 1);
    for (int kind : {SCENE_KIND_SHOP_RESULT, SCENE_KIND_TITLE}) {
      setSceneFactory(kind, [this, kind] {
        ++made[kind];
        return makeFakeScene(kind);
      });
    }
    setSceneFactory(SCENE_KIND_HUB, [this] {
      ++made[SCENE_KIND_HUB];
      bz::Scene* scene = bz::Scene::create();
      // As the scene's main layer, the counting layer receives the redraw calls that the native
      // functions make on a hub.
      sceneMainLayerRegister(scene, CountingHubLayer::create(), SCENE_KIND_HUB);
      return scene;
    });
  }
  void TearDown() override {
    // These factories and the send hook capture this, so they are removed while the test object
    // still exists. The loop covers the whole range of kinds, including those that individual
    // tests never set.
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    bz::Director::getInstance()->reset();
    resetNetHooks();
    bz::setLogSink(nullptr);
    appDelegateResetForTests();
    BridgeTest::TearDown();
  }
  void runScene(int kind) {
    sceneReplace(kind, false);
    // sceneReplace only schedules the scene. It becomes the running one in the frame stepped here.
    fixture.step();
  }

  bz::HeadlessFixture fixture;
  std::vector<std::string> sent;
  // Kinds are used directly as indices, so the array needs one slot beyond the last kind.
  int made[SCENE_KIND_LAST + 1] = {};
};

TEST_F(NativeEntryTest, TextFromJavaIsBoundedOrRefusedWhereACutWouldCorruptIt) {
  nativeSetFacebookInfo("1234567", "Mina");
  EXPECT_STREQ(appInfo.social_id, "1234567");
  EXPECT_STREQ(appInfo.social_name, "Mina");
  EXPECT_TRUE(appInfo.social_ready);

  // A name cut on a character boundary: 21 three-byte characters do not fit 63 bytes.
  std::string longName;
  for (int i = 0; i < 30; ++i) longName += "\xED\x95\x9C";
  nativeSetFacebookInfo("1", longName);
  // The 90 bytes offered end as 63, which is 21 whole characters of three bytes each.
  EXPECT_EQ(std::string(appInfo.social_name).size(), 63u);

  // An id, a token or a receipt that does not fit is refused, not cut.
  nativeSetToken("tok");
  EXPECT_STREQ(android_token, "tok");
  nativeSetToken(std::string(2000, 't'));
  // The refusal also drops the earlier "tok", so no token from before passes for the new one.
  EXPECT_STREQ(android_token, "");
  nativeSetReceipt(std::string(5000, 'r'));
  EXPECT_STREQ(m_receipt, "");
  nativeSetReceipt("{\"order\":1}");
  EXPECT_STREQ(m_receipt, "{\"order\":1}");
  // The first call of this test set the flag, so it is cleared to show that a refused id does not
  // set it again.
  appInfo.social_ready = 0;
  nativeSetFacebookInfo(std::string(100, '9'), "Too Long");
  EXPECT_STREQ(appInfo.social_id, "");
  EXPECT_FALSE(appInfo.social_ready);

  // Java text may hold NULs: the text ends there.
  nativeSetMacAddress(std::string("ab\0cd", 5));
  EXPECT_STREQ(appInfo.mac_hash, "ab");

  nativeSetGuestId("guest-77");
  EXPECT_EQ(getGuestId(), "guest-77");
  // A guest id that is too long leaves the stored one in place, unlike the token and the receipt,
  // which are emptied.
  nativeSetGuestId(std::string(300, 'g'));
  EXPECT_EQ(getGuestId(), "guest-77");
  nativeSetProductId("coins_100");
  EXPECT_EQ(persistedText("product_id"), "coins_100");
  // A cut product id would name another product in the receipt request; nor may the last one
  // stay behind for the new receipt.
  nativeSetProductId("coins_" + std::string(300, '9'));
  EXPECT_EQ(persistedText("product_id"), "");
}

TEST_F(NativeEntryTest, LastWeeksRankingCountsRowsAndFindsThePlayer) {
  struct Case {
    const char* label;
    const char* socialId;
    std::vector<const char*> rows;
    int rank;
  };
  // The rank is the position of the player's row counted from 1, or the number of rows plus one
  // when no row matches: second of three gives 2, absent from three gives 4, and no rows give 1.
  // An empty social id must not match a row whose id is empty too.
  const Case cases[] = {
      {"player not among three rows", "me", {"a", "b", "c"}, 4},
      {"player second", "me", {"a", "me", "c"}, 2},
      {"no rows", "me", {}, 1},
      {"an empty id is nobody", "", {"a", "", "c"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    boundedTextCopy(appInfo.social_id, c.socialId);
    // This row is there to be thrown away. If the reset kept it, both the row count and the rank
    // would be one too high.
    nativeLastRankSet("stale", 1, 1, 0);
    nativeLastRankReset();
    // After a reset the rank is -1 until nativeLastMyRankSet works it out from the rows, so that
    // call has to follow the last row.
    EXPECT_EQ(appInfo.last_week_rank, -1);
    EXPECT_TRUE(appUserInfo.last_rank_loaded);
    for (const char* id : c.rows) nativeLastRankSet(id, 3, 900, kRemainLifeSendNow);
    nativeLastMyRankSet();
    EXPECT_EQ(appInfo.last_week_rank, c.rank);
    ASSERT_EQ(appInfo.last_ranking_list->count(), c.rows.size());
    if (!c.rows.empty()) {
      auto* first = appInfo.last_ranking_list->at<RankingJsonObject>(0);
      EXPECT_STREQ(first->id, c.rows[0]);
      EXPECT_EQ(first->score, 900);
      // A row sent with kRemainLifeSendNow carries no label text.
      EXPECT_STREQ(first->label, "");
    }
  }
}

TEST_F(NativeEntryTest, FriendsAndTheirPixels) {
  nativeSetRankInfo("f1", "Ana", "https://pics.example/f1.png");
  nativeSetRankInfo("f2", "Bo", "https://pics.example/" + std::string(200, 'x'));
  ASSERT_EQ(rankArray->count(), 2u);
  EXPECT_STREQ(rankArray->at<RankObject>(0)->picture, "https://pics.example/f1.png");
  EXPECT_STREQ(rankArray->at<RankObject>(1)->picture, "") << "a cut address would fetch another picture";

  const std::vector<uint8_t> px(2 * 3 * 4, 0x7f);
  struct Case {
    const char* label;
    int width, height;
    size_t available;
    int length;
  };
  // The size needed is width x height x 4, so 2 x 3 takes 24 bytes and 20 x 30 would take 2400 of
  // the 24 present. The signs must be checked separately, since -2 x -3 is a plausible 6. The
  // product has to be formed in a type wide enough for two values of 0x7fffffff.
  const Case cases[] = {
      {"2 x 3", 2, 3, px.size(), 24},
      {"width 0", 0, 3, px.size(), 0},
      {"negative", -2, -3, px.size(), 0},
      {"array shorter than stated", 20, 30, px.size(), 0},
      {"over 100000 bytes", 200, 200, px.size(), 0},
      {"product overflows", 0x7fffffff, 0x7fffffff, px.size(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without the reset, getImageObj could return the entry left by the case before.
    nativeRankReset();
    nativeRankSet("f1", c.width, c.height, px.data(), c.available, "Ana");
    RankingImageObject* obj = getImageObj("f1");
    ASSERT_NE(obj, nullptr);
    // Refused pixels still leave an entry with the friend's name. Its length of 0 tells readers
    // that there is nothing to draw.
    EXPECT_EQ(obj->length, c.length);
    EXPECT_EQ(obj->pixels.size(), static_cast<size_t>(c.length));
    EXPECT_STREQ(obj->name, "Ana");
  }
  EXPECT_EQ(getImageObj("nobody"), nullptr);
  // The reset has to empty the ranking rows along with the pictures, so each list gets something
  // to lose.
  appInfo.ranking_list->addObject(RankingJsonObject::create("f1", 1, 1, nullptr, 0));
  nativeRankReset();
  EXPECT_EQ(rankImageList->count(), 0u);
  EXPECT_EQ(appInfo.ranking_list->count(), 0u);
}

TEST_F(NativeEntryTest, PlayerFiguresLandInTheirRecords) {
  nativeAppUserInfoSet(5, 40, 10, 300, 4, 123456);
  EXPECT_EQ(appUserInfo.lv, 5);
  EXPECT_EQ(appUserInfo.coin, 300);
  EXPECT_EQ(appUserInfo.life, 4);
  EXPECT_TRUE(appUserInfo.loaded);
  // One call feeds two records: level, coins and lives go to appUserInfo, the high score to
  // afterUserInfo.
  EXPECT_EQ(afterUserInfo.hi_score, 123456);
  EXPECT_EQ(persistedInt("playcnt"), 5) << "past level 4 the tutorial games are skipped";
  EXPECT_EQ(persistedInt("multipeblocktutorial"), 1);

  nativeAfterUserInfoSet(6, 5, 100, 250, 30, 50, 2);
  // The experience before the game goes to afterUserInfo, while the new total replaces the one in
  // appUserInfo.
  EXPECT_EQ(afterUserInfo.bf_exp, 100);
  EXPECT_EQ(appUserInfo.exp, 250);
  EXPECT_EQ(afterUserInfo.rank, 2);

  const int items[6] = {1, 2, 3, 4, 5, 6};
  nativeSetRecord(9, 8000, 4000, 70, items);
  EXPECT_EQ(appRecord.hi_dash, 9);
  EXPECT_EQ(appRecord.high_score, 8000);
  EXPECT_EQ(appRecord.item_play_cnt[5], 6);

  // A value other than 0 makes it visible that nativeTimeInfoSet restarts the timer.
  appInfo.life_timer = 3;
  nativeTimeInfoSet(100, 200, 0);
  EXPECT_FALSE(appUserInfo.ticket_active);
  EXPECT_EQ(appInfo.life_timer, 0);
  nativeTimeInfoSet(100, 200, 1);
  EXPECT_TRUE(appUserInfo.ticket_active);

  nativeFacebookLikeChek(1);
  EXPECT_TRUE(appInfo.page_liked && appInfo.like_checked);
  ASSERT_EQ(activity->callsTo("unlockAchieve").size(), 1u);
  EXPECT_EQ(std::get<int>(activity->callsTo("unlockAchieve")[0].args[0]), 2);
  // A "no" clears page_liked but keeps like_checked, because the question has been answered either
  // way. FB_LikeCheck asks only while like_checked is 0.
  nativeFacebookLikeChek(0);
  EXPECT_FALSE(appInfo.page_liked);
  EXPECT_TRUE(appInfo.like_checked);

  nativeMessageSet("s1", "Sender", 17, 5, 1);
  ASSERT_EQ(messageList->count(), 1u);
  EXPECT_EQ(messageList->at<MessageObject>(0)->seq, 17);
  EXPECT_STREQ(messageList->at<MessageObject>(0)->sender_id, "s1");
  nativeMessageReset();
  EXPECT_EQ(messageList->count(), 0u);
}

TEST_F(NativeEntryTest, DayRewardAndMailCountRedrawTheHubOnly) {
  const int bonus[7] = {10, 20, 30, 40, 50, 60, 70};
  nativeDayRewardSet(50, 3, bonus);  // no scene yet: stored, nothing drawn
  EXPECT_EQ(todayBonus[6], 70);

  runScene(SCENE_KIND_HUB);
  auto* hub = fixture.findByTag<CountingHubLayer>(SCENE_TAG_HUB);
  ASSERT_NE(hub, nullptr);
  // The array holds ones, so the stored copy can be told from the 10 to 70 of the first call. It
  // shows that the values are kept even when nothing is drawn.
  const int zero[7] = {1, 1, 1, 1, 1, 1, 1};
  nativeDayRewardSet(0, 4, zero);
  EXPECT_EQ(hub->dayRewards, 0) << "coin 0 shows nothing";
  EXPECT_EQ(appUserInfo.day_reward_day, 4);
  EXPECT_EQ(todayBonus[0], 1);
  nativeDayRewardSet(25, 5, bonus);
  EXPECT_EQ(hub->dayRewards, 1);
  nativeMessageCntSet(3);
  EXPECT_EQ(hub->mailCounts, 1);
  EXPECT_EQ(appUserInfo.msg_cnt, 3);

  runScene(SCENE_KIND_TITLE);
  // On the title there is no hub to redraw, yet the count must be kept for when one appears.
  nativeMessageCntSet(4);
  EXPECT_EQ(appUserInfo.msg_cnt, 4);
}

TEST_F(NativeEntryTest, OnCreateReplacesTheRunningSceneOnly) {
  // Without a running scene there is nothing to replace, and no log-in may start either.
  nativeOnCreate(1);
  EXPECT_EQ(fixture.director().getRunningScene(), nullptr);
  EXPECT_TRUE(activity->calls().empty());

  runScene(SCENE_KIND_TITLE);
  nativeOnCreate(1);
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  EXPECT_EQ(activity->callsTo("facebookLogin").size(), 1u);
  // The value 1 leads to the hub and logs in, while 7 leads to the title. The log-in count stays
  // at 1, so the second call did not log in again.
  nativeOnCreate(7);
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  EXPECT_EQ(activity->callsTo("facebookLogin").size(), 1u);
}

TEST_F(NativeEntryTest, ForcedReturnToTheTitleFromEveryScene) {
  nativeSetFacebookError();  // kind 0: nothing to return from
  EXPECT_EQ(made[SCENE_KIND_TITLE], 0);
  // The failure is recorded even though no scene is there to leave.
  EXPECT_TRUE(appInfo.social_login_failed);

  for (int kind : {SCENE_KIND_HUB, SCENE_KIND_SHOP_RESULT, SCENE_KIND_TITLE}) {
    SCOPED_TRACE(kind);
    runScene(kind);
    appInfo.loading_shown = 1;
    // runScene has already counted a title when the kind is the title itself, so the count is
    // taken here. The check below then proves that even a running title is built anew.
    const int titles = made[SCENE_KIND_TITLE];
    // The flag is global and the previous round left it set, so it is cleared to make each round
    // prove it again.
    isFacebookIdEmtpy = 0;
    nativeReplaceTitle();
    EXPECT_TRUE(isFacebookIdEmtpy);
    EXPECT_FALSE(appInfo.loading_shown);
    fixture.step();
    EXPECT_EQ(made[SCENE_KIND_TITLE], titles + 1);
    EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  }

  runScene(SCENE_KIND_HUB);
  nativeLoadingAdd();
  EXPECT_TRUE(appInfo.loading_shown);
  // Taking the overlay away also schedules the title, which replaces the hub in the next frame.
  nativeLoadingRemove();
  EXPECT_FALSE(appInfo.loading_shown);
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
}

TEST_F(NativeEntryTest, RequestsAndFlags) {
  // Numbers that stand for no request are dropped before anything reaches the send hook.
  for (int kind : {-1, 17, 18, 1000}) nativePacketRequest(kind);
  EXPECT_TRUE(sent.empty());
  nativePacketRequest(PacketType_sendLife);
  EXPECT_EQ(sent, std::vector<std::string>{"PacketType_sendLife"});

  nativePacketSetTapJoy(3, 120);
  EXPECT_EQ(appInfo.social_func, 3);
  EXPECT_EQ(appInfo.social_coin, 120);
  // Both flags start set because one call has to release both. FB_SendWobbletRequest stays blocked
  // while send_wobblet_busy is 1.
  appInfo.send_wobblet_busy = appInfo.wobblet_request_sent = 1;
  nativeFacebookRequestFree();
  EXPECT_FALSE(appInfo.send_wobblet_busy || appInfo.wobblet_request_sent);
  appInfo.post_shown = 1;
  nativeFacebookPostOk();
  EXPECT_TRUE(appInfo.post_ok);
  EXPECT_FALSE(appInfo.post_shown);
  nativeInappSet(1);
  EXPECT_EQ(appInfo.inapp_yn, 1);
  EXPECT_TRUE(appInfo.inapp_known);
  nativeSetNotResume(1);
  EXPECT_EQ(appInfo.not_resume, 1u);

  // Resume before the engine has a surface reaches nothing.
  nativeOnResume();
  EXPECT_TRUE(activity->callsTo("metapsCheck").empty());
  runScene(SCENE_KIND_HUB);
  nativeOnPause();
  EXPECT_TRUE(fixture.director().isPaused());
  nativeKeyDownPower();  // on the hub: nothing to pause
  nativeOnResume();
  EXPECT_TRUE(fixture.director().isPaused()) << "no surface yet";
}

TEST_F(NativeEntryTest, SharedBitmapRotatesEveryWordAndRefusesBadSizes) {
  // Little-endian words: bytes 11 22 33 44 are the word 0x44332211, rotated to 0x33221144.
  const std::vector<uint8_t> px = {0x11, 0x22, 0x33, 0x44, 0xA0, 0xB0, 0xC0, 0xD0};
  nativeGetBitmap(2, 1, px.data(), px.size());
  EXPECT_EQ(bitmapQuorp.width, 2);
  // Each word turns left by 8 bits, which in memory moves its fourth byte to the front: 11 22 33
  // 44 becomes 44 11 22 33. The second word turns by itself, with no byte crossing over.
  EXPECT_EQ(bitmapQuorp.pixels, (std::vector<uint8_t>{0x44, 0x11, 0x22, 0x33, 0xD0, 0xA0, 0xB0, 0xC0}));
  EXPECT_EQ(swapAlpha(0xAABBCCDDu), 0xBBCCDDAAu);

  // 3 x 1 needs 12 bytes and has 8. A width of 5000 is refused although the stated size would be
  // enough, and this must happen before any read, since px really holds 8 bytes. 0x40000000 x 4
  // pixels of 4 bytes come to 2^34, which is 0 in 32 bits and would pass a careless size check.
  for (auto [w, h, n] :
       {std::tuple<int, int, size_t>{3, 1, 8}, {0, 5, 8}, {-1, -8, 8}, {5000, 1, 1u << 20}, {0x40000000, 4, 8}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    // A good bitmap is loaded first, so the refusal has to clear the old pixels and size rather
    // than just leave an empty record alone.
    nativeGetBitmap(2, 1, px.data(), px.size());
    nativeGetBitmap(w, h, px.data(), n);
    EXPECT_TRUE(bitmapQuorp.pixels.empty());
    // The size of a refused bitmap must not promise pixels the record does not hold.
    EXPECT_EQ(bitmapQuorp.width, 0);
    EXPECT_EQ(bitmapQuorp.height, 0);
  }
}

}  // namespace
