// The social-network routines: guest skips, post texts (with the language-dependent order of the
// rank-up text), the one-at-a-time wobblet request, the like check, commaprint, the switch from
// guest to social account, and the log-in prompt seam.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/state/ListObjects.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"
#include "tests/app/core/FakeScene.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

void setLanguage(int language) { persistedSetInt("language", language + 1); }

void addFriend(const char* id, const char* name) { rankArray->addObject(RankObject::create(nullptr, id, name, "")); }

TEST_F(BridgeTest, CommaprintGroupsThreeDigitsFromTheRight) {
  const struct {
    uint32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {999, "999"},
               {1000, "1,000"},
               {99999, "99,999"},
               {1234567, "1,234,567"},
               {4294967295u, "4,294,967,295"}};
  // The cases sit at the edges of the grouping: 999 has no comma, 1000 gets the first one, and
  // 99999 has a leading group of two digits. The largest 32-bit value needs ten digits and three
  // commas.
  for (const auto& c : cases) EXPECT_STREQ(commaprint(c.value), c.text) << c.value;
}

TEST_F(BridgeTest, TextFormatFillsInOrderAndNeverReadsAMissingValue) {
  EXPECT_EQ(textFormat("%s scored %s points", {std::string("Ann"), std::string("1,000")}), "Ann scored 1,000 points");
  EXPECT_EQ(textFormat("rank %d of %s", {3LL, std::string("x")}), "rank 3 of x");
  EXPECT_EQ(textFormat("%d%% more", {50LL}), "50% more");
  // With one value for three fields, the second and third become empty text, which leaves the
  // double space and the trailing one.
  EXPECT_EQ(textFormat("%s and %s and %d", {std::string("one")}), "one and  and ");
  // Only %s, %d and %% are treated as fields here. Other forms and a lone % at the end are copied
  // as they stand, and the value goes unused.
  EXPECT_EQ(textFormat("%x %5d stays %", {1LL}), "%x %5d stays %");
  EXPECT_EQ(textFormat(nullptr, {1LL}), "");
}

TEST_F(BridgeTest, PostsCarryTheTextsAndTheirKinds) {
  // The expected texts below are written out in English, so the language is fixed before anything
  // is posted.
  setLanguage(LANGUAGE_ENGLISH);
  boundedTextCopy(appInfo.social_name, "Ann");

  FB_PostScore(1234567);
  FB_PostFinalRank(3);
  FB_PostLevelUp(12);
  FB_ActivityScore(5000);
  FB_ActionLevelUp(12);

  const auto feeds = activity->callsTo("sendPublishFeed");
  ASSERT_EQ(feeds.size(), 3u);
  // The first argument is the kind of post: 4 for a score, 2 for the final rank and 1 for a new
  // level. The last is a friend's id, empty here because these posts concern no friend.
  const std::vector<bz::JavaArg> score = {4, std::string("Ann scored 1,234,567 points on Brimzo!"), std::string("")};
  EXPECT_EQ(feeds[0].args, score);
  const std::vector<bz::JavaArg> rank = {2, std::string("Last week's weekly tournament ranking for Ann was 3."),
                                         std::string("")};
  EXPECT_EQ(feeds[1].args, rank);
  const std::vector<bz::JavaArg> level = {
      1, std::string(getText(TEXT_POST_CONGRATULATE)) + "\nAnn achieved Level 12 on Brimzo!", std::string("")};
  EXPECT_EQ(feeds[2].args, level);

  const auto actions = activity->callsTo("sendAction");
  ASSERT_EQ(actions.size(), 2u);
  // Actions carry plain numbers: 5000 stays an integer here, while the score in a feed is text
  // with commas.
  EXPECT_EQ(actions[0].args, (std::vector<bz::JavaArg>{1, 5000}));
  EXPECT_EQ(actions[1].args, (std::vector<bz::JavaArg>{3, 12}));
}

TEST_F(BridgeTest, RankupNamesTheFriendInTheLanguagesOrder) {
  boundedTextCopy(appInfo.social_name, "Ann");
  addFriend("f1", "Bob");
  const struct {
    int language;
    bool marginFirst;
  } cases[] = {{LANGUAGE_ENGLISH, false},
               {LANGUAGE_GERMAN, false},
               {LANGUAGE_KOREAN, true},
               {LANGUAGE_JAPANESE, true},
               {LANGUAGE_CHINESE, true}};
  // textFormat fills fields strictly in order, so the routine itself must pass the values in the
  // order of the translated sentence. English and German take Ann, Bob, 12,345, while Korean,
  // Japanese and Chinese take Ann, 12,345, Bob. A wrong choice would put the margin where the name
  // belongs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    setLanguage(c.language);
    activity->clearCalls();
    FB_PostRankup(12345, "f1");
    const std::string line1 =
        c.marginFirst
            ? textFormat(getText(TEXT_POST_OVERTAKEN), {std::string("Ann"), std::string("12,345"), std::string("Bob")})
            : textFormat(getText(TEXT_POST_OVERTAKEN), {std::string("Ann"), std::string("Bob"), std::string("12,345")});
    const std::vector<bz::JavaArg> expected = {
        3, line1 + "\n" + textFormat(getText(TEXT_POST_OVERTAKEN_TAUNT), {std::string("Bob")}), std::string("f1")};
    ASSERT_EQ(activity->callsTo("sendPublishFeed").size(), 1u);
    EXPECT_EQ(activity->callsTo("sendPublishFeed")[0].args, expected);
  }
  setLanguage(LANGUAGE_ENGLISH);
  activity->clearCalls();
  FB_PostRankup(1000, "nobody");  // not in the friends list: an empty name
  EXPECT_EQ(textArg("sendPublishFeed", 1), "Ann has overtaken  by 1,000 points on Brimzo!\nBetter go get 'em, !");

  // Names come from the server: their '%' stay text.
  addFriend("f9", "%s%n%d");
  activity->clearCalls();
  // An inserted name is not scanned for fields again. Otherwise its %s and %d would use up values,
  // and the margin 7 would miss its place.
  FB_PostRankup(7, "f9");
  EXPECT_EQ(textArg("sendPublishFeed", 1),
            "Ann has overtaken %s%n%d by 7 points on Brimzo!\nBetter go get 'em, %s%n%d!");
}

TEST_F(BridgeTest, GuestSendsNothingSocialButStillSendsWobblets) {
  appInfo.guest = 1;
  // With social_ready set, the guest flag alone must stop the like check.
  appInfo.social_ready = 1;
  addFriend("f1", "Bob");
  FB_PostScore(100);
  FB_PostFinalRank(1);
  FB_PostLevelUp(2);
  FB_PostRankup(10, "f1");
  FB_ActivityScore(100);
  FB_ActionLevelUp(2);
  FB_SendGiveMeWobblet();
  FB_SendInvite();
  FB_LikeCheck();
  // One check covers all nine calls above, so a single routine that ignores the guest flag fails
  // it.
  EXPECT_TRUE(activity->calls().empty());

  FB_SendWobbletRequest("f1");
  FB_Login();
  FB_Logout();
  FB_GetFriends();
  // One wobblet request makes three calls: the friend's id, the message, and then the send that
  // depends on both. Logging in, logging out and fetching friends stay open to a guest.
  EXPECT_EQ(methodsCalled(),
            (std::vector<std::string>{"setWobbletFriendId", "sendRequestMessageSet", "sendRequestSendWobblet",
                                      "facebookLogin", "facebookLogout", "sendRequests"}));
  EXPECT_EQ(textArg("setWobbletFriendId", 0), "f1");
  EXPECT_EQ(textArg("sendRequestMessageSet", 0), getText(TEXT_GIFT_FROM_SUFFIX));
}

TEST_F(BridgeTest, OneWobbletRequestAtATime) {
  FB_SendWobbletRequest("f1");
  EXPECT_EQ(appInfo.send_wobblet_busy, 1);
  activity->clearCalls();
  // The first request has set the busy flag, so this one is dropped whole: not even the friend's
  // id reaches the activity.
  FB_SendWobbletRequest("f2");
  EXPECT_TRUE(activity->calls().empty());

  appInfo.send_wobblet_busy = 0;  // what the activity's "request free" does
  FB_SendWobbletRequest("f2");
  EXPECT_EQ(textArg("setWobbletFriendId", 0), "f2");
}

TEST_F(BridgeTest, WobbletRequestNeedsAFriendAndReadsItsIdWithinTheField) {
  FB_SendWobbletRequest(nullptr);
  FB_SendWobbletRequest("");
  EXPECT_TRUE(activity->calls().empty());
  // The id has to be checked before the flag is taken. A flag left set by a refused request would
  // block the requests that follow.
  EXPECT_EQ(appInfo.send_wobblet_busy, 0) << "a refused request holds nothing";

  const std::string longId(300, '7');
  FB_SendWobbletRequest(longId.c_str());
  // An id of 300 characters is read up to 128 and still sent, so it takes the busy flag like a
  // normal one.
  EXPECT_EQ(textArg("setWobbletFriendId", 0), std::string(128, '7'));
  EXPECT_EQ(appInfo.send_wobblet_busy, 1);

  activity->clearCalls();
  FB_PostRankup(5, longId.c_str());
  // Unlike a wobblet request, a rank-up post without a friend still goes out, with an empty id.
  FB_PostRankup(5, nullptr);
  const auto feeds = activity->callsTo("sendPublishFeed");
  ASSERT_EQ(feeds.size(), 2u);
  EXPECT_EQ(feeds[0].args[2], bz::JavaArg(std::string(128, '7')));
  EXPECT_EQ(feeds[1].args[2], bz::JavaArg(std::string()));
}

TEST_F(BridgeTest, RequestDialogsSetTheirMessageFirst) {
  FB_SendGiveMeWobblet();
  FB_SendInvite();
  ASSERT_EQ(methodsCalled(), (std::vector<std::string>{"sendRequestMessageSet", "sendRequestGiveMeWobblet",
                                                       "sendRequestMessageSet", "sendRequestInvite"}));
  // Calls 0 and 2 set the messages, and calls 1 and 3 open the dialogs. Opening first would show
  // the message of an earlier request.
  EXPECT_EQ(activity->calls()[0].args[0], bz::JavaArg(std::string(getText(TEXT_ASK_WOBBLET))));
  EXPECT_EQ(activity->calls()[2].args[0], bz::JavaArg(std::string(getText(TEXT_INVITE_TITLE))));
}

TEST_F(BridgeTest, LikeCheckOnlyForAReadyOnlineSocialPlayer) {
  struct Case {
    uint8_t guest, offline, checked, ready;
    bool asks;
  };
  // The first row is the one state that asks. Each later row changes a single field of it, so a
  // failure points to the condition that was missed.
  const Case cases[] = {{0, 0, 0, 1, true},
                        {1, 0, 0, 1, false},
                        {0, 1, 0, 1, false},
                        {0, 0, 1, 1, false},
                        {0, 0, 0, 0, false}};
  for (const Case& c : cases) {
    appInfo.guest = c.guest;
    appInfo.isOfflinePlay = c.offline;
    appInfo.like_checked = c.checked;
    appInfo.social_ready = c.ready;
    activity->clearCalls();
    FB_LikeCheck();
    EXPECT_EQ(activity->callsTo("facebookLikeCheck").size(), c.asks ? 1u : 0u)
        << int(c.guest) << int(c.offline) << int(c.checked) << int(c.ready);
  }
}

TEST_F(BridgeTest, NetworkStateComesFromTheActivity) {
  EXPECT_FALSE(isNetworkConntect());
  // The answer 2 counts as connected, so a comparison with 1 alone would not do.
  activity->setIntAnswer("getNetworkState", 2);
  EXPECT_TRUE(isNetworkConntect());
}

// The switch from guest to social account replaces the scene, so it runs on the headless engine.
class GuestSwitchTest : public BridgeTest {
 protected:
  GuestSwitchTest() { checkSurvivors_ = false; }
  void TearDown() override {
    // Factories are global and outlast a test. The popup factory below holds a reference to a
    // local vector that is gone by now, so it must not be callable later.
    setSceneFactory(SCENE_KIND_HUB, nullptr);
    setInvitePopupFactory(nullptr);
    BridgeTest::TearDown();
  }
  bz::HeadlessFixture fixture;
};

TEST_F(GuestSwitchTest, GuestSaveFileCheckStartsASocialSessionOnANewHub) {
  // The switch builds its hub through this factory, so it has to be in place before
  // guestSaveFileCheck runs.
  setSceneFactory(SCENE_KIND_HUB, [] { return makeFakeScene(SCENE_KIND_HUB); });
  fixture.run(makeFakeScene(SCENE_KIND_TITLE));
  // The guest flag and the seven set after it start at 1, so a field the switch forgets shows up
  // in the sum below.
  appInfo.guest = 1;
  appInfo.account_check_busy = 1;
  appInfo.ranking_loaded = 1;
  appInfo.like_checked = 1;
  appInfo.page_liked = 1;
  appInfo.isOfflinePlay = 1;
  appInfo.login_done = 1;
  appUserInfo.loaded = 1;
  appInfo.ranking_list->addObject(RankingJsonObject::create("g1", 1, 10, nullptr, 0));
  addFriend("g1", "");

  guestSaveFileCheck();

  // The sum is 0 only when all eight flags are cleared. Otherwise it tells how many were left, for
  // example 2 for two of them.
  EXPECT_EQ(appInfo.guest + appInfo.account_check_busy + appInfo.ranking_loaded + appInfo.like_checked +
                appInfo.page_liked + appInfo.isOfflinePlay + appInfo.login_done + appUserInfo.loaded,
            0);
  EXPECT_EQ(appInfo.ranking_list->count(), 0u);
  EXPECT_EQ(rankArray->count(), 0u);
  // The activity must learn that the guest session is over before the social log-in starts, hence
  // the 0 sent first.
  EXPECT_EQ(methodsCalled(), (std::vector<std::string>{"setGuestLogin", "facebookLogin"}));
  EXPECT_EQ(activity->calls()[0].args, (std::vector<bz::JavaArg>{0}));

  // The overlay waits on the new hub, which takes over at the next frame.
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  EXPECT_TRUE(appInfo.loading_shown);
  fixture.step();
  bz::Node* hubLayer = runningSceneLayer();
  ASSERT_NE(hubLayer, nullptr);
  EXPECT_EQ(hubLayer->getTag(), SCENE_TAG_HUB);
  ASSERT_NE(appInfo.loading_layer, nullptr);
  // The overlay must hang on the new hub's layer. On the outgoing title it would disappear
  // together with that scene.
  EXPECT_EQ(appInfo.loading_layer->getParent(), hubLayer);
}

TEST_F(GuestSwitchTest, LoginPromptIsTheInvitePopupOfTheNextKind) {
  // create() hands out an autoreleased layer. The RefPtr holds its own reference for the length of
  // the test.
  bz::RefPtr<bz::Layer> layer(bz::Layer::create());
  fbPleseLogin(0, layer.get());  // no invite popup yet: nothing
  EXPECT_EQ(layer->getChildrenCount(), 0u);

  std::vector<int> kinds;
  setInvitePopupFactory([&kinds](int kind) {
    kinds.push_back(kind);
    return bz::Layer::create();
  });
  fbPleseLogin(0, layer.get());
  fbPleseLogin(2, layer.get());
  fbPleseLogin(1, nullptr);
  // The factory gets the prompt's kind plus one: 0 becomes 1 and 2 becomes 3. The call with a null
  // parent never reaches it, so no popup is made that nobody would own.
  EXPECT_EQ(kinds, (std::vector<int>{1, 3}));
  ASSERT_EQ(layer->getChildrenCount(), 2u);
  EXPECT_EQ(layer->getChildren()[0]->getZOrder(), 10);
}

}  // namespace
