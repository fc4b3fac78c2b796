/*
 * Checks the game's global state: the two yes-or-no questions asked of it, its reset, the friend
 * lookup and the text limits of the list objects. The tests write straight into shared records
 * such as appInfo and appUserInfo, call one function and read the result or the same globals back.
 * The list tests also depend on reference counts, because a list keeps its elements alive and the
 * autorelease pool may hold them as well.
 */
#include "src/state/AppState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StateTestSupport.h"
#include "src/state/Catalogue.h"

namespace {

using AppStateTest = StateTest;

TEST_F(AppStateTest, LoadingCompleteTruthTable) {
  struct Case {
    uint8_t offline, loaded, itemFlag;
    bool complete;
  };
  // All eight combinations are listed. Offline play is complete by itself, while online play needs
  // both the user data and the item list, so 0, 1, 1 is the one online row that passes.
  const Case cases[] = {
      {0, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false}, {0, 1, 1, true},
      {1, 0, 0, true},  {1, 1, 0, true},  {1, 0, 1, true},  {1, 1, 1, true},
  };
  for (const Case& c : cases) {
    // The int casts matter: a uint8_t is streamed as a character, which would make the trace
    // unreadable.
    SCOPED_TRACE(testing::Message() << "offline " << int(c.offline) << " loaded " << int(c.loaded) << " items "
                                    << int(c.itemFlag));
    appInfo.isOfflinePlay = c.offline;
    appUserInfo.loaded = c.loaded;
    getItemListFlag = c.itemFlag;
    EXPECT_EQ(loadingComplete(), c.complete);
  }
}

TEST_F(AppStateTest, ButtonLockTruthTable) {
  struct Case {
    uint8_t popup, loading;
    bool locked;
  };
  // Either flag is enough to lock the buttons, and clearing one while the other is set must leave
  // them locked.
  const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "popup " << int(c.popup) << " loading " << int(c.loading));
    appInfo.popup_lock = c.popup;
    appInfo.loading_shown = c.loading;
    EXPECT_EQ(isButtonLock(), c.locked);
  }
}

TEST_F(AppStateTest, ResetRestoresStartValuesAndEmptiesListsInPlace) {
  // The addresses are kept so the end of the test can tell lists emptied in place from lists
  // replaced by new ones, which would leave older pointers dangling.
  bz::Array* items = itemList;
  bz::Array* ranking = appInfo.ranking_list;
  // Counted before the three list elements are created, so an equal count at the end shows that
  // the reset released them.
  long liveBefore = bz::Ref::liveCount();

  // Each value written here differs from its start value, so a field the reset forgets shows up.
  // For example, effect_level goes to 0 because it starts at 2.
  appUserInfo.coin = 500;
  appUserInfo.select_item[2] = 3;
  boundedTextCopy(appUserInfo.uuid, "u-1");
  beforeUserInfo.rank = 4;
  afterUserInfo.exp = 9;
  appInfo.popup_lock = 1;
  appInfo.social_func = 3;
  appInfo.effect_level = 0;
  appInfo.notice_pending = 0;
  boundedTextCopy(appInfo.social_id, "100200");
  appRecord.item_play_cnt[5] = 7;
  todayBonus[6] = 50;
  getItemListFlag = 1;
  boundedTextCopy(m_receipt, "receipt");
  itemList->addObject(ItemObject::create(1, 1, 0, 0, 100));
  ranking->addObject(RankingJsonObject::create("x", 1, 2, nullptr, 0));
  rankArray->addObject(RankObject::create(nullptr, "a", "b", "c"));
  // Drops the pool's hold on the new objects. Without this they would outlive the emptied lists,
  // and the live count would come out too high.
  bz::AutoreleasePool::current().drain();

  appStateReset();

  EXPECT_EQ(appUserInfo.coin, 0);
  EXPECT_EQ(appUserInfo.select_item[2], 0);
  EXPECT_STREQ(appUserInfo.uuid, "");
  EXPECT_EQ(beforeUserInfo.rank, 0);
  EXPECT_EQ(afterUserInfo.exp, 0);
  EXPECT_EQ(appInfo.popup_lock, 0);
  // Zeroing the whole record isn't enough: social_func and last_week_rank start at -1,
  // effect_level at 2 and notice_pending at 1.
  EXPECT_EQ(appInfo.social_func, -1);
  EXPECT_EQ(appInfo.effect_level, 2);
  EXPECT_EQ(appInfo.notice_pending, 1);
  EXPECT_EQ(appInfo.last_week_rank, -1);
  EXPECT_STREQ(appInfo.social_id, "");
  EXPECT_EQ(appRecord.item_play_cnt[5], 0);
  EXPECT_EQ(todayBonus[6], 0);
  EXPECT_EQ(getItemListFlag, 0);
  EXPECT_STREQ(m_receipt, "");

  // Same lists, now empty, and their elements freed.
  EXPECT_EQ(itemList, items);
  EXPECT_EQ(appInfo.ranking_list, ranking);
  EXPECT_TRUE(itemList->empty());
  EXPECT_TRUE(ranking->empty());
  EXPECT_TRUE(rankArray->empty());
  EXPECT_EQ(bz::Ref::liveCount(), liveBefore);
}

TEST_F(AppStateTest, EveryListExistsAfterReset) {
  for (bz::Array* list : {itemList, wobbletShopList, coinShopList, messageList, rankArray, rankImageList,
                          appInfo.ranking_list, appInfo.last_ranking_list}) {
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->getReferenceCount(), 1u);  // retained once, not left in the pool
  }
}

TEST_F(AppStateTest, GetSameIdObjFindsTheFirstFriendWithThatId) {
  // Created first but added second, so what decides is its place in the list, ahead of "Ann
  // again", and not its time of creation.
  RankObject* first = RankObject::create(nullptr, "111", "Ann", "http://p/1");
  rankArray->addObject(RankObject::create(nullptr, "222", "Bob", ""));
  rankArray->addObject(first);
  rankArray->addObject(RankObject::create(nullptr, "111", "Ann again", ""));

  EXPECT_EQ(getSameIdObj("111"), first);
  EXPECT_STREQ(getSameIdObj("222")->name, "Bob");
  // Ids must match in full: "11" is only the beginning of "111", and "1111" merely begins with it.
  EXPECT_EQ(getSameIdObj("11"), nullptr);
  EXPECT_EQ(getSameIdObj("1111"), nullptr);
  EXPECT_EQ(getSameIdObj(""), nullptr);
  EXPECT_EQ(getSameIdObj(nullptr), nullptr);

  // The index for a whole ranking answers as the one-by-one lookup does.
  const auto byId = friendsById();
  // Three friends share two ids. The index has to keep the earlier "111", or it would disagree
  // with getSameIdObj in the loop below.
  EXPECT_EQ(byId.size(), 2u);
  for (const char* id : {"111", "222", "11", "1111", ""}) {
    const auto it = byId.find(id);
    EXPECT_EQ(it == byId.end() ? nullptr : it->second, getSameIdObj(id)) << id;
  }
}

TEST_F(AppStateTest, ListObjectsCutOverLongTexts) {
  // 40 three-byte characters (120 bytes) for a 64-byte name: 21 whole characters fit.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "\xea\xb0\x80";
  RankObject* r = RankObject::create(nullptr, std::string(100, '9').c_str(), longName.c_str(), nullptr);
  EXPECT_EQ(std::strlen(r->id), 63u);
  // 21 characters of 3 bytes make 63, which leaves the last of the 64 bytes for the terminator.
  EXPECT_EQ(std::string(r->name), longName.substr(0, 63));
  // A null text is stored as an empty one, so code that reads picture needs no null check.
  EXPECT_STREQ(r->picture, "");

  MessageObject* m =
      MessageObject::create(7, std::string(3000, 'n').c_str(), std::string(40, 's').c_str(), 10, 1, 3600);
  EXPECT_EQ(std::strlen(m->sender_name), 1023u);
  EXPECT_EQ(std::strlen(m->sender_id), 31u);
  EXPECT_EQ(m->seq, 7);
  EXPECT_EQ(m->remain_sec, 3600);

  RankingJsonObject* row = RankingJsonObject::create("42", 3, 900, nullptr, kRemainLifeSendNow);
  EXPECT_STREQ(row->label, "");
  // The literal pins the constant: giving kRemainLifeSendNow another value fails here.
  EXPECT_EQ(row->remain_life_send_time, -999);
}

}  // namespace
