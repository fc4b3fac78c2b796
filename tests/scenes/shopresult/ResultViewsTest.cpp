// The views after a game: the result count-ups, the level-up and rank-up views and the ways out.
#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/state/AppState.h"
#include "src/state/ListObjects.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/scenes/shopresult/ShopResultTestSupport.h"

namespace {

// What the game leaves behind: "currentscore" and the figures before and after it.
void gameResult(int score, int bonus, int hiScore) {
  persistedSetInt("currentscore", score);
  beforeUserInfo.bonus = bonus;
  beforeUserInfo.hi_score = hiScore;
  // Level and rank are the same before and after, so by default Next leads to the shop. A test
  // that wants a level-up or rank-up changes the figures after this call, since calling it later
  // would level them again.
  beforeUserInfo.lv = afterUserInfo.lv = appUserInfo.lv;
  beforeUserInfo.rank = afterUserInfo.rank = 4;
  beforeUserInfo.exp_percent = 20;
  afterUserInfo.bf_exp = 100;
  // A gain of 130 - 100 = 30 experience.
  afterUserInfo.exp = 130;
  afterUserInfo.game_reward = 15;
}

bz::MenuItem* resultButton(ShopResultScene* s, int tag) {
  // Null when the view has no button with this tag, which the check for the hub button makes use
  // of.
  return dynamic_cast<bz::MenuItem*>(s->gameResultLayer->findDescendantByTag(tag));
}

// The rank a rank-up row shows, read by comparing its number with freshly built ones.
int shownRank(bz::Node* row) {
  bz::Node* number = row ? row->getChildByTag(RANKUP_SLOT_RANK_TAG) : nullptr;
  if (!number) return -1;
  // Tries the ranks 1 to 20; a number beyond them reads as -1, like a missing one.
  for (int rank = 1; rank <= 20; ++rank) {
    bz::Sprite* probe = uiNumSpriteGet(rank, -1, UI_NUM_SCORE);
    const auto& want = probe->getChildren();
    const auto& got = number->getChildren();
    // A different count of digits rules the rank out before any digit is compared: 2 can never
    // match 12.
    if (want.size() != got.size()) continue;
    bool same = true;
    for (size_t i = 0; i < want.size(); ++i) {
      auto* a = dynamic_cast<bz::Sprite*>(want[i]);
      auto* b = dynamic_cast<bz::Sprite*>(got[i]);
      // Digits are told apart by where on the strip they are cut from. A child that is not a
      // sprite makes the match fail.
      same = same && a && b && a->getTextureRect().origin.x == b->getTextureRect().origin.x;
    }
    if (same) return rank;
  }
  return -1;
}

void addRankRow(const char* id, int score) {
  // Rows are appended and not sorted here, so callers add the highest score first.
  appInfo.ranking_list->addObject(RankingJsonObject::create(id, 10, score, nullptr, kRemainLifeSendNow));
  rankArray->addObject(RankObject::create(nullptr, id, id, ""));
}

}  // namespace

// ---------------------------------------------------------------- count-ups

TEST_F(ShopResultTest, TheScoreCountsUpWithTheBonusThenTheExperience) {
  gameResult(1000, 10, 5000);
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  // 1000 plus 10 percent of it, 100, makes 1100, well below the high score of 5000.
  EXPECT_EQ(s->resultTotal(), 1100);
  EXPECT_FALSE(s->newRecord);
  // The count starts from the plain score; the bonus is added on the way.
  EXPECT_EQ(s->scoreNumber->shownValue, 1000);
  EXPECT_EQ(s->coinNumber->shownValue, 15);
  EXPECT_FALSE(audioPlayed(SOUND_GET_SCORE));
  // Each stage takes about a second, and the extra 0.05 s carries the test just past its end:
  // first the score sound, then the total with its bonus, then the experience.
  wait(1.05f);
  EXPECT_TRUE(audioPlayed(SOUND_GET_SCORE));
  EXPECT_FALSE(audioPlayed(SOUND_NEW_HIGHSCORE));
  wait(1.05f);
  EXPECT_EQ(s->scoreNumber->shownValue, 1100);
  EXPECT_EQ(s->bonusNumber->shownValue, 100);
  wait(1.05f);
  EXPECT_EQ(s->expNumber->shownValue, 30);
}

TEST_F(ShopResultTest, ATotalThatReachesTheHighScoreIsARecordOnlyABetterOneIsReported) {
  struct Case {
    int hiScore;
    bool record;
    bool reported;
  };
  // The total is 1100. Equal to the old high score it counts as a record but is not reported,
  // above 1099 it is both, and below 1101 neither.
  for (const Case c : {Case{1100, true, false}, Case{1099, true, true}, Case{1101, false, false}}) {
    SCOPED_TRACE(c.hiScore);
    // Calls and sounds add up over the passes, so a report from one case would be counted in the
    // next.
    activity->clearCalls();
    audio->clearCalls();
    gameResult(1000, 10, c.hiScore);
    ShopResultScene* s = start(SHOP_VIEW_RESULT);
    EXPECT_EQ(s->newRecord, c.record);
    // What is reported is the total with its bonus, 1100, not the 1000 scored in the game.
    EXPECT_EQ(javaCalls("sendAction") == std::vector<int>{1100}, c.reported);
    EXPECT_EQ(javaCalls("sendAction").empty(), !c.reported);
    wait(2.2f);
    EXPECT_EQ(audioPlayed(SOUND_NEW_HIGHSCORE), c.record);
    EXPECT_EQ(s->particleBursts > 0, c.record);  // sparkles celebrate a record only
  }
}

TEST_F(ShopResultTest, ScoreAchievementsUnlockFromThreeHundredThousand) {
  struct Case {
    int score;
    bool unlocked;
  };
  for (const Case c : {Case{299999, false}, Case{300000, true}}) {
    SCOPED_TRACE(c.score);
    persistedSetInt(achieveSave(ACHIEVE_SCORE_300K), 0);
    // Without a bonus the total is the score itself, so 299999 stays one short.
    gameResult(c.score, 0, 0);
    start(SHOP_VIEW_RESULT);
    EXPECT_EQ(persistedInt(achieveSave(ACHIEVE_SCORE_300K)) != 0, c.unlocked);
    EXPECT_EQ(persistedInt(achieveSave(ACHIEVE_SCORE_500K)), 0);
  }
}

TEST_F(ShopResultTest, TheBonusPercentShowsATensDigitOnlyFromTen) {
  struct Case {
    int bonus;
    size_t glyphs;
  };
  // One picture more appears from 10 up: 9 gives two, 12 gives three.
  for (const Case c : {Case{0, 2}, Case{9, 2}, Case{12, 3}}) {
    SCOPED_TRACE(c.bonus);
    gameResult(1000, c.bonus, 0);
    ShopResultScene* s = start(SHOP_VIEW_RESULT);
    EXPECT_EQ(s->bonusBox->getChildrenCount(), c.glyphs);
    wait(2.2f);
    // The bonus is worked out in whole numbers: 12 percent of 1000 is 120.
    EXPECT_EQ(s->bonusNumber->shownValue, 1000 * c.bonus / 100);
  }
}

TEST_F(ShopResultTest, StarsFlyOnePerTenPointsOfExperienceDuringOneSecond) {
  struct Case {
    int gain;
    int minStars, maxStars;
  };
  // About gain / 10 stars: 25 gives two or three, 100 around ten. They are spread over the frames
  // of the second, so the cases allow a range instead of one exact count.
  for (const Case c : {Case{9, 0, 0}, Case{-40, 0, 0}, Case{25, 2, 3}, Case{100, 9, 11}}) {
    SCOPED_TRACE(c.gain);
    gameResult(1000, 0, 0);
    // bf_exp is 100, so a gain of -40 leaves exp at 60. A loss must make no stars.
    afterUserInfo.exp = afterUserInfo.bf_exp + c.gain;
    ShopResultScene* s = start(SHOP_VIEW_RESULT);
    wait(4);
    EXPECT_GE(s->starsMade, c.minStars);
    EXPECT_LE(s->starsMade, c.maxStars);
  }
}

TEST_F(ShopResultTest, TheExperienceBarMovesAfterTheCountUpsOrAtOnceOnNext) {
  gameResult(1000, 0, 0);
  // At 0 percent after the game the level has just been completed. Until the bar moves, the view
  // therefore shows the old 20 percent and the level below the current one.
  appUserInfo.exp_percent = 0;  // the game completed level 9
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  EXPECT_FLOAT_EQ(s->expBar->getScaleX(), 0.2f);
  EXPECT_EQ(s->levelShown, appUserInfo.lv - 1);
  // Past all the count-ups, after which bar and level change together.
  wait(4.6f);
  EXPECT_FLOAT_EQ(s->expBar->getScaleX(), 0.f);
  EXPECT_EQ(s->levelShown, appUserInfo.lv);

  // At 60 percent no level was completed, so the current level is right from the start.
  appUserInfo.exp_percent = 60;
  s = start(SHOP_VIEW_RESULT);
  EXPECT_EQ(s->levelShown, appUserInfo.lv);
  wait(1);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
  EXPECT_FLOAT_EQ(s->expBar->getScaleX(), 0.6f);
  // Goes past the time at which the bar would have moved without Next. The move that was brought
  // forward must not happen again or change the result.
  wait(4);
  EXPECT_FLOAT_EQ(s->expBar->getScaleX(), 0.6f);
}

// ---------------------------------------------------------------- where the result leads

TEST_F(ShopResultTest, NextLeadsToTheLevelUpTheRankUpOrBackToTheShop) {
  struct Case {
    const char* name;
    int afterLv, afterRank;  // before: level 10, rank 4
    int view;
  };
  // A smaller rank is a better one, so going from 4 to 2 is an improvement. 0 means no weekly
  // place and must not pass for better than 4.
  const Case cases[] = {
      {"nothing changed", 10, 4, SHOP_VIEW_SHOP},
      {"rank improved", 10, 2, SHOP_VIEW_RANK_UP},
      {"level up", 11, 4, SHOP_VIEW_LEVEL_UP},
      {"no weekly place", 10, 0, SHOP_VIEW_SHOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio->clearCalls();
    gameResult(1000, 0, 0);
    afterUserInfo.lv = c.afterLv;
    afterUserInfo.rank = c.afterRank;
    ShopResultScene* s = start(SHOP_VIEW_RESULT);
    // The hub button is offered only when nothing is left to celebrate; otherwise Next is the way
    // on.
    EXPECT_EQ(resultButton(s, SHOP_TAG_RESULT_HUB) != nullptr, c.view == SHOP_VIEW_SHOP);
    s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
    EXPECT_EQ(s->viewState, c.view);
    EXPECT_EQ(s->shopLayer->isVisible(), c.view == SHOP_VIEW_SHOP);
    // The level-up and rank-up views lie over the result, which stays visible beneath them, while
    // the shop takes its place.
    EXPECT_EQ(s->levelUpLayer->isVisible() && s->resultLayer->isVisible(), c.view == SHOP_VIEW_LEVEL_UP);
    EXPECT_EQ(s->rankUpLayer->isVisible() && s->resultLayer->isVisible(), c.view == SHOP_VIEW_RANK_UP);
    EXPECT_EQ(audioPlayed(SOUND_LEVEL_UP), c.view == SHOP_VIEW_LEVEL_UP);
  }
}

TEST_F(ShopResultTest, TheHubButtonAndTheBackKeyLeaveTheResult) {
  gameResult(1000, 0, 0);
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_HUB));
  EXPECT_EQ(runningKind(), SCENE_KIND_HUB);

  // A new scene, because the back key's delay counts from the scene's start.
  start(SHOP_VIEW_RESULT);
  fixture.backKey();
  fixture.step();
  EXPECT_NE(scene(), nullptr);  // too early
  wait(0.6f);
  fixture.backKey();
  EXPECT_EQ(runningKind(), SCENE_KIND_HUB);
}

TEST_F(ShopResultTest, BraggingPostsTheTotalOrAsksAGuestToLogIn) {
  gameResult(1000, 10, 0);
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_BRAG));
  EXPECT_EQ(activity->callsTo("sendPublishFeed").size(), 1u);
  EXPECT_TRUE(inviteKinds.empty());
  // Becoming a guest after one post makes the second press add an invitation, while the number of
  // posts has to stay at 1.
  appInfo.guest = 1;
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_BRAG));
  EXPECT_EQ(inviteKinds, std::vector<int>{2});
  EXPECT_EQ(activity->callsTo("sendPublishFeed").size(), 1u);
}

// ---------------------------------------------------------------- level up

TEST_F(ShopResultTest, LevelUpOkAsksForAReviewAtItsLevelsThenGoesOn) {
  struct Case {
    int lv;
    bool review;
    bool rankUp;
  };
  // The review is asked for at 7, 15 and 20. 16 and 10 show that neither the level after one of
  // these nor just any level will do.
  for (const Case c : {Case{7, true, false}, Case{15, true, true}, Case{16, false, false}, Case{20, true, false},
                       Case{10, false, false}}) {
    SCOPED_TRACE(c.lv);
    activity->clearCalls();
    gameResult(1000, 0, 0);
    beforeUserInfo.lv = c.lv - 1;
    afterUserInfo.lv = appUserInfo.lv = c.lv;
    // 1 is better than the 4 set by gameResult, so this level-up has a rank-up waiting behind it.
    if (c.rankUp) afterUserInfo.rank = 1;
    ShopResultScene* s = start(SHOP_VIEW_RESULT);
    s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
    ASSERT_EQ(s->viewState, SHOP_VIEW_LEVEL_UP);
    EXPECT_EQ(s->oldLevel, c.lv - 1);
    EXPECT_EQ(s->newLevel, c.lv);
    auto* ok = dynamic_cast<bz::MenuItem*>(s->levelUpLayer->findDescendantByTag(SHOP_TAG_LEVEL_OK));
    ASSERT_NE(ok, nullptr);
    s->buttonClick(ok);
    wait(0.3f);
    // OK brings the earlier level up to the new one, so the same level-up is not found again.
    EXPECT_EQ(beforeUserInfo.lv, c.lv);
    EXPECT_EQ(activity->callsTo("reviewAlert").size(), c.review ? 1u : 0u);
    // With both due, the level-up comes first and its OK leads to the rank-up instead of the hub.
    if (c.rankUp) {
      EXPECT_EQ(s->viewState, SHOP_VIEW_RANK_UP);
    } else {
      EXPECT_EQ(runningKind(), SCENE_KIND_HUB);
    }
  }
}

TEST_F(ShopResultTest, AReviewAlreadyGivenIsNotAskedFor) {
  // Level 15 would otherwise ask, so only this saved mark can account for the missing question.
  persistedSetInt("reviewok", 1);
  gameResult(1000, 0, 0);
  beforeUserInfo.lv = 14;
  afterUserInfo.lv = appUserInfo.lv = 15;
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
  s->buttonClick(s->levelUpLayer->findDescendantByTag(SHOP_TAG_LEVEL_OK));
  wait(0.3f);
  EXPECT_TRUE(activity->callsTo("reviewAlert").empty());
}

TEST_F(ShopResultTest, AThreeDigitLevelSitsTwelveUnitsFurtherLeft) {
  gameResult(1000, 0, 0);
  beforeUserInfo.lv = 99;
  afterUserInfo.lv = appUserInfo.lv = 100;
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
  ASSERT_EQ(s->viewState, SHOP_VIEW_LEVEL_UP);
  // Each mark carries its level number as its tag, so 99 and 100 find the old and the new one.
  bz::Node* oldMark = s->levelUpLayer->getChildByTag(99);
  bz::Node* newMark = s->levelUpLayer->getChildByTag(100);
  ASSERT_NE(oldMark, nullptr);
  ASSERT_NE(newMark, nullptr);
  EXPECT_FLOAT_EQ(newMark->getPositionX(), oldMark->getPositionX() - 12);
  wait(2);
  EXPECT_EQ(oldMark->getOpacity(), 0);  // the old level faded out, the new one in
  EXPECT_EQ(newMark->getOpacity(), 255);
  EXPECT_FLOAT_EQ(newMark->getScale(), 1.f);
  EXPECT_GE(s->particleBursts, 1);
}

// ---------------------------------------------------------------- rank up

TEST_F(ShopResultTest, TheRankUpRowsSwapTheirPlaces) {
  addRankRow("top", 9000);
  addRankRow("me", 3000);
  // The friend stands right below the player in the list as it is after the game, which makes them
  // the one overtaken when the player rises from 3 to 2.
  addRankRow("friend", 2000);
  gameResult(3000, 0, 0);
  beforeUserInfo.rank = 3;
  afterUserInfo.rank = 2;
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
  ASSERT_EQ(s->viewState, SHOP_VIEW_RANK_UP);
  // Taken over on entering the view, so the same improvement is not shown twice.
  EXPECT_EQ(beforeUserInfo.rank, 2);
  EXPECT_NE(persistedInt(achieveSave(ACHIEVE_FRIEND_OVERTAKEN)), 0);
  ASSERT_NE(s->friendRow, nullptr);
  ASSERT_NE(s->playerRow, nullptr);
  EXPECT_STREQ(s->overtakenId, "friend");
  // The rows open with the places from before the game, and the numbers change first: by 0.9 s
  // they are swapped.
  EXPECT_EQ(shownRank(s->friendRow), 2);
  EXPECT_EQ(shownRank(s->playerRow), 3);
  wait(0.9f);
  EXPECT_EQ(shownRank(s->friendRow), 3);
  EXPECT_EQ(shownRank(s->playerRow), 2);
  wait(1.5f);
  // y grows upwards, so the friend's row has ended below the player's.
  EXPECT_LT(s->friendRow->getPositionY(), s->playerRow->getPositionY());

  auto* brag = dynamic_cast<bz::MenuItem*>(s->rankUpLayer->findDescendantByTag(SHOP_TAG_RANK_BRAG));
  ASSERT_NE(brag, nullptr);
  s->buttonClick(brag);
  wait(0.3f);
  // Posting does not end the view: the button can be used again, and OK still leads to the hub.
  EXPECT_TRUE(brag->isEnabled());
  EXPECT_EQ(activity->callsTo("sendPublishFeed").size(), 1u);
  s->buttonClick(s->rankUpLayer->findDescendantByTag(SHOP_TAG_RANK_OK));
  EXPECT_EQ(runningKind(), SCENE_KIND_HUB);
}

TEST_F(ShopResultTest, ALastPlacedPlayerGetsOnlyTheirOwnRow) {
  addRankRow("top", 9000);
  addRankRow("me", 3000);
  gameResult(3000, 0, 0);
  // The rank has improved from 3 to 2, but the player is last in the list, so nobody stands below
  // them to be shown as overtaken.
  beforeUserInfo.rank = 3;
  afterUserInfo.rank = 2;
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
  ASSERT_EQ(s->viewState, SHOP_VIEW_RANK_UP);
  EXPECT_EQ(s->friendRow, nullptr);
  EXPECT_NE(s->playerRow, nullptr);
  // Lets the animations run with friendRow null; a step that used the row without checking it
  // would fail here.
  wait(2);
}

TEST_F(ShopResultTest, AConfirmedPostIsAnnouncedOnceOnTheRankUpBoard) {
  addRankRow("me", 3000);
  addRankRow("friend", 2000);
  gameResult(3000, 0, 0);
  beforeUserInfo.rank = 2;
  afterUserInfo.rank = 1;
  ShopResultScene* s = start(SHOP_VIEW_RESULT);
  // The flag is global, and a confirmation can arrive in any view. The result view leaves it
  // unannounced.
  appInfo.post_ok = 1;
  wait(0.2f);
  EXPECT_TRUE(commonPopups().empty());  // not in the result view
  s->buttonClickResult(resultButton(s, SHOP_TAG_RESULT_NEXT));
  EXPECT_EQ(appInfo.post_ok, 0);  // entering the board forgets older confirmations
  // Set again while the board is up, which is when a confirmation is announced.
  appInfo.post_ok = 1;
  wait(0.2f);
  ASSERT_EQ(commonPopups().size(), 1u);
  EXPECT_STREQ(commonPopups()[0]->getMessageText(), getText(TEXT_POSTED));
  // The first popup is still open, so a count of 1 means that the second confirmation added none.
  appInfo.post_ok = 1;
  wait(0.2f);
  EXPECT_EQ(commonPopups().size(), 1u);
}
