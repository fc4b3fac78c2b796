// One game end to end: the states and their timings, the finale, the stored result and the score
// request, bonus time, the items that change the flow, pausing and the back key.
#include <json/json.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "src/net/NetworkManager.h"
#include "src/play/parts/Hud.h"
#include "src/play/parts/PauseMenuPopup.h"
#include "src/play/rules/Scoring.h"
#include "src/play/rules/TutorialStep.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/state/ShopView.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popup/PopupRoot.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/app/core/FakeScene.h"
#include "tests/play/scene/GameSceneTestSupport.h"

using bz::rules::BlockObject;

namespace {

int frameNow() { return static_cast<int>(bz::Director::getInstance()->getTotalFrames()); }

// The network-error popups (kind 4) open on the scene layer.
int networkErrorPopups(const bz::Node* layer) {
  int n = 0;
  for (const bz::Node* child : layer->getChildren()) {
    const auto* popup = dynamic_cast<const Popup_Common*>(child);
    if (popup && popup->getKind() == POPUP_COMMON_NETWORK_ERROR && child->getZOrder() == POPUP_Z_NETWORK_ERROR) ++n;
  }
  return n;
}

struct StateChange {
  int state;
  int frame;
};

}  // namespace

TEST_F(GameSceneTest, BotPlaysAWholeGameFromReadyToTheScoreRequest) {
  persistedSetInt("backonoff", 1);  // no bonus time: the clock runs exactly 60 s
  GameScene* g = start();
  const int first = frameNow();
  std::vector<StateChange> changes{{g->gameState, 0}};
  int runs = 0;
  for (int i = 0; i < 8000 && !g->isLevelCalcDone; ++i) {
    const int s = g->gameState;
    if (s == GAME_STATE_READY || s == GAME_STATE_PLAY || (s == GAME_STATE_LAST_DASH && !g->isLastDashOver())) {
      if (botTurn() > 0) ++runs;
    }
    fixture.step();
    if (g->gameState != changes.back().state) changes.push_back({g->gameState, frameNow() - first});
  }
  ASSERT_TRUE(g->isLevelCalcDone);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].state, GAME_STATE_READY);
  EXPECT_EQ(changes[1].state, GAME_STATE_PLAY);
  EXPECT_EQ(changes[2].state, GAME_STATE_TIME_OVER);
  EXPECT_EQ(changes[3].state, GAME_STATE_LAST_DASH);
  // 2 s of ready, 60 s of play, 1.5 s of time over, each to within a frame.
  EXPECT_NEAR(changes[1].frame, 120, 1);
  EXPECT_NEAR(changes[2].frame - changes[1].frame, 3600, 1);
  EXPECT_NEAR(changes[3].frame - changes[2].frame, 90, 1);
  EXPECT_TRUE(audioPlayed("ready.ogg"));
  EXPECT_TRUE(audioPlayed("go.ogg"));
  EXPECT_TRUE(audioPlayed("time_over.ogg"));
  EXPECT_TRUE(audioPlayed("last_dash.ogg"));

  const int score = g->score();
  EXPECT_GT(score, 0);
  EXPECT_GT(runs, 10);
  EXPECT_EQ(g->rules().explodedRunCount(), runs);
  EXPECT_EQ(currentDashCnt, runs);
  EXPECT_EQ(persistedInt("currentscore"), score);
  EXPECT_EQ(persistedInt("highscore"), score);
  EXPECT_EQ(persistedInt("playcnt"), 6);

  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].tag, "PacketType_score");
  ASSERT_EQ(sent[0].body.rfind("data=", 0), 0u);
  Json::Value body;
  Json::Reader reader;
  ASSERT_TRUE(reader.parse(sent[0].body.substr(5), body));
  EXPECT_EQ(body["score"].asInt(), score);
  EXPECT_EQ(body["dash_cnt"].asInt(), runs);

  // The scene waits on the finished board until the answer comes.
  fixture.stepSeconds(2.f);
  EXPECT_EQ(game(), g);
  NetworkManager::getInstance()->callbackNetwork(PacketType_score, "{}");
  EXPECT_TRUE(g->isScoreReported);
  fixture.stepSeconds(1.f);
  EXPECT_EQ(shopResultInitState, SHOP_VIEW_RESULT);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_SHOP_RESULT);
  EXPECT_NE(fixture.findByTag<FakeSceneLayer>(SCENE_TAG_SHOP_RESULT), nullptr);
}

// The game's moments, measured in frames through one game: the lead-in's sound, "go" and the
// symbol's end, play, the hurry threshold, time over, the dash counter, the finale's gap between
// multiplier pops and the end timer. Each row is the time since the row it names.
TEST_F(GameSceneTest, TheGameFlowKeepsItsTimings) {
  persistedSetInt("backonoff", 1);
  GameScene* g = start();
  const int first = frameNow();
  std::map<std::string, int> at;  // moment -> frame
  auto mark = [&](const std::string& what, bool happened) {
    if (happened && !at.count(what)) at[what] = frameNow() - first;
  };
  auto symbolsOnHud = [&] {
    int n = 0;
    for (bz::Node* child : g->hud()->getChildren()) n += child->getZOrder() == 3 ? 1 : 0;
    return n;
  };
  auto multiPops = [&] {
    int n = 0;
    for (const std::string& call : audio->calls()) n += call.find("multi.ogg") != std::string::npos ? 1 : 0;
    return n;
  };
  int maxSymbols = 0;
  bool finaleSet = false;
  for (int i = 0; i < 6000 && !g->isLevelCalcDone; ++i) {
    fixture.step();
    maxSymbols = std::max(maxSymbols, symbolsOnHud());
    mark("ready sound", audioPlayed("ready.ogg"));
    mark("go sound", audioPlayed("go.ogg"));
    mark("symbol gone", at.count("ready sound") && symbolsOnHud() == 0);
    mark("play", g->gameState == GAME_STATE_PLAY);
    if (at.count("play") && !at.count("clock set")) {
      g->gameTime = 10.5f;  // half a second above the hurry threshold
      mark("clock set", true);
    }
    mark("hurry", g->isHurry && audioPlayed("bgm_warning.ogg"));
    mark("time over", g->gameState == GAME_STATE_TIME_OVER);
    mark("last dash", g->gameState == GAME_STATE_LAST_DASH);
    mark("counter", g->isLastDashCounterShown);
    if (at.count("counter") && !finaleSet && g->rules().blockIsAllStop() && !g->rules().isRefillPending() &&
        g->scheduler().pending() == 0) {
      // As if the last run had been made and refilled, with two multiplier blocks left.
      for (BlockObject& b : g->rules().blocks) {
        b.isSpecial = b.isMultiple = false;
        b.multipleLabel = 0;
      }
      bz::rules::BlockManager::getBlockWithBlockNum(g->rules().blocks, 5)->multipleBlockGen(2);
      bz::rules::BlockManager::getBlockWithBlockNum(g->rules().blocks, 20)->multipleBlockGen(2);
      endLastDashAsIfRefilled();
      finaleSet = true;
    }
    mark("first pop", multiPops() >= 1);
    mark("second pop", multiPops() >= 2);
    mark("bombs done", g->rules().isLastBoomFinished() && !g->rules().isRefillPending());
  }
  mark("stored", g->isLevelCalcDone);
  EXPECT_EQ(maxSymbols, 1) << "the lead-in symbol on the heads-up layer";

  const struct {
    const char* moment;
    const char* since;  // "" : the first frame
    float seconds;
  } timeline[] = {
      {"ready sound", "", 0.5f},           {"go sound", "ready sound", 1.f},
      {"symbol gone", "ready sound", 2.f}, {"play", "", 2.f},
      {"hurry", "clock set", 0.5f},        {"time over", "clock set", 10.5f},
      {"last dash", "time over", 1.5f},    {"counter", "last dash", 1.4f},
      {"second pop", "first pop", 0.4f},   {"stored", "bombs done", 1.5f},
  };
  for (const auto& row : timeline) {
    SCOPED_TRACE(row.moment);
    ASSERT_TRUE(at.count(row.moment));
    const int from = row.since[0] ? at.at(row.since) : 0;
    ASSERT_TRUE(!row.since[0] || at.count(row.since)) << row.since;
    EXPECT_NEAR(at.at(row.moment) - from, row.seconds * 60, 1.5) << "frames since " << row.since;
  }
}

TEST_F(GameSceneTest, OfflineGameEndsInTheHubWithoutWaiting) {
  appInfo.isOfflinePlay = 1;
  activity->setIntAnswer("getNetworkState", 0);
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil([&] { return botTurn() > 0; }));
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(shopResultInitState, SHOP_VIEW_RESULT);
  fixture.stepSeconds(1.f);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
}

// A settings file with "blockcnt" far above five (the runner's direct start does not rewrite it):
// the board still holds the five kinds, and the last dash finds its run and ends.
TEST_F(GameSceneTest, ABlockCountAboveFiveInTheSettingsPlaysWithTheFiveKinds) {
  appInfo.isOfflinePlay = 1;
  activity->setIntAnswer("getNetworkState", 0);
  persistedSetInt("blockcnt", 1000);
  GameScene* g = start();
  auto kindsInRange = [&] {
    for (const auto& b : g->rules().blocks) {
      if (b.kind < 1 || b.kind > 5) return false;
    }
    return true;
  };
  EXPECT_TRUE(kindsInRange());
  toLastDash();
  ASSERT_TRUE(stepUntil([&] { return botTurn() > 0; }));
  EXPECT_TRUE(kindsInRange());
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
  EXPECT_TRUE(kindsInRange());
}

TEST_F(GameSceneTest, FingerStillDownAtZeroExplodesAndScoresBeforeTimeOver) {
  GameScene* g = start();
  playWithClock(0.1f);
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  // A quiet one-kind board, so the run of 8 scores by itself (no bomb pays for it).
  for (BlockObject& b : g->rules().blocks) {
    b.setBlockType(2);
    b.isSpecial = b.isMultiple = false;
    b.multipleLabel = 0;
  }
  const std::vector<int> run{0, 1, 2, 3, 4, 5, 11, 10};
  drag(run, false);  // the finger stays down
  ASSERT_EQ(g->rules().selectedList.size(), run.size());
  const int before = g->score();
  clearAudio();
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_TIME_OVER; }, 20));
  EXPECT_TRUE(g->rules().selectedList.empty());
  EXPECT_EQ(g->rules().explodedRunCount(), 1);
  EXPECT_EQ(currentDashCnt, 1);
  EXPECT_EQ(g->score() - before, bz::rules::runScore(8, g->rules().multipleLevel));
  // Its explosion sounds before time over silences everything.
  const auto& calls = audio->calls();
  const auto at = [&](const char* file) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string& c) { return c.find(file) != std::string::npos; });
  };
  ASSERT_NE(at("exp_max.ogg"), calls.end());
  ASSERT_NE(at("time_over.ogg"), calls.end());
  EXPECT_LT(at("exp_max.ogg"), at("time_over.ogg"));
  // The clock cut the run; no finger lifted it, so no run-length achievement.
  EXPECT_EQ(persistedInt(achieveSave(ACHIEVE_DASH_8)), 0);
  // The finger lifted later is a time-over touch and does nothing more.
  fixture.touchUp(cellPoint(run.back()));
  EXPECT_EQ(g->rules().explodedRunCount(), 1);
}

TEST_F(GameSceneTest, ThreeDashesCountDownAndTheFinaleFollowsTheThirdRun) {
  appUserInfo.select_item[0] = 3;  // catalogue number of the three-dashes item
  GameScene* g = start();
  ASSERT_TRUE(g->itemTypeCheck(ITEM_LAST_DASH_3));
  toLastDash();
  fixture.stepSeconds(1.5f);  // the counter shows after 1.4 s
  ASSERT_TRUE(g->isLastDashCounterShown);
  Hud* hud = g->hud();
  const int expectedUiIds[2] = {61, 60};
  for (int dash = 0; dash < 3; ++dash) {
    ASSERT_TRUE(stepUntil([&] { return botTurn() > 0; })) << "dash " << dash;
    EXPECT_EQ(g->lastDashUsed, dash + 1);
    if (dash < 2) {
      EXPECT_FALSE(g->isLastDashOver());
      EXPECT_FALSE(g->rules().isFinale());
      const bz::Rect want = uiSpriteGet(expectedUiIds[dash])->getTextureRect();
      const bz::Rect shown = hud->lastDashCounter()->getTextureRect();
      EXPECT_EQ(shown.origin.x, want.origin.x) << "dash " << dash;
      EXPECT_EQ(shown.origin.y, want.origin.y) << "dash " << dash;
      EXPECT_TRUE(hud->lastDashCounter()->isVisible());
    }
  }
  EXPECT_TRUE(g->isLastDashOver());
  EXPECT_TRUE(g->rules().isFinale());
  EXPECT_FALSE(hud->lastDashCounter()->isVisible());
  // No fourth run: the finger is refused now.
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  EXPECT_FALSE(fixture.touchDown(cellPoint(0)));
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
}

TEST_F(GameSceneTest, DashCounterShownLateCountsTheRunsAlreadyMade) {
  appUserInfo.select_item[2] = 3;
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil([&] { return botTurn() > 0; }, 60));  // well before the counter shows
  ASSERT_FALSE(g->isLastDashCounterShown);
  ASSERT_TRUE(stepUntil([&] { return g->isLastDashCounterShown; }, 120));
  const bz::Rect want = uiSpriteGet(UI_COMBO_DIGIT_2)->getTextureRect();
  const bz::Rect shown = g->hud()->lastDashCounter()->getTextureRect();
  EXPECT_EQ(shown.origin.x, want.origin.x);
  EXPECT_EQ(shown.origin.y, want.origin.y);
  EXPECT_EQ(g->lastDashUsed, 1);
}

TEST_F(GameSceneTest, FinaleSetsBombsOffHighestCellFirstOneChainAtATime) {
  RecordingPresentation::Log log;
  setPlayPresentationFactory([&log] { return std::make_unique<RecordingPresentation>(log); });
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop() && !g->rules().isRefillPending(); }));
  // A quiet board: no bomb or multiplier except a square bomb at cell 3 and a cross bomb at cell
  // 30. Neither reaches the other.
  for (BlockObject& b : g->rules().blocks) {
    b.isSpecial = b.isMultiple = false;
    b.multipleLabel = 0;
  }
  bz::rules::BlockManager::getBlockWithBlockNum(g->rules().blocks, 3)->setSpecial(bz::rules::SPECIAL_CODE_SQUARE);
  bz::rules::BlockManager::getBlockWithBlockNum(g->rules().blocks, 30)->setSpecial(bz::rules::SPECIAL_CODE_CROSS);
  // As if the last run had been made and refilled.
  endLastDashAsIfRefilled();
  const int before = g->score();
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
  ASSERT_EQ(log.bombCells, (std::vector<int>{30, 3}));
  // The second bomb waits for the first one's refill (0.3 s) and the fall after it.
  EXPECT_GT(log.bombFrames[1] - log.bombFrames[0], 18 + 30);
  // Finale scoring, each bomb a fresh turn: the corner cross counts itself and 10 cells (t 11,
  // rate 450); the square in the bottom row itself and 5 cells (t 6, rate 200).
  EXPECT_EQ(g->score() - before, 11 * 450 + 6 * 200);
  // The cross blast sweeps out at 900 points a second: the farthest cell is 5 cells away.
  ASSERT_EQ(log.crossDelays.size(), 10u);
  EXPECT_NEAR(*std::max_element(log.crossDelays.begin(), log.crossDelays.end()), 5 * 53.f / 900.f, 1e-4);
}

// A finale chain that branches: a short branch refills while a long one is still going off. The
// next finale bomb must wait for the whole chain, not just the first refill and the fall after it.
TEST_F(GameSceneTest, FinaleWaitsForEveryBranchOfAChainBeforeTheNextBomb) {
  RecordingPresentation::Log log;
  setPlayPresentationFactory([&log] { return std::make_unique<RecordingPresentation>(log); });
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil(
      [&] { return g->rules().blockIsAllStop() && !g->rules().isRefillPending() && g->scheduler().pending() == 0; }));
  for (BlockObject& b : g->rules().blocks) {
    b.isSpecial = b.isMultiple = false;
    b.multipleLabel = 0;
  }
  auto bomb = [&](int cell, int s) {
    bz::rules::BlockManager::getBlockWithBlockNum(g->rules().blocks, cell)->setSpecial(s);
  };
  // The cross at 34 catches the square at 28 (a branch that ends at once, so its refill comes
  // 0.5 s in) and the square at 31, which sets off a line of squares down column 1 and on into
  // the bottom row: 0.2 s a link, none of them moved by the early refill, the last at 1.4 s. The
  // square at 11 is the next finale bomb.
  bomb(34, bz::rules::SPECIAL_CODE_CROSS);
  bomb(28, bz::rules::SPECIAL_CODE_SQUARE);
  for (int cell : {31, 25, 19, 13, 7, 1, 2, 3}) bomb(cell, bz::rules::SPECIAL_CODE_SQUARE);
  bomb(11, bz::rules::SPECIAL_CODE_SQUARE);
  endLastDashAsIfRefilled();
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
  ASSERT_EQ(log.bombCells.size(), 11u);
  EXPECT_EQ(log.bombCells.back(), 11);
  std::vector<int> chain(log.bombCells.begin(), log.bombCells.end() - 1);
  std::sort(chain.begin(), chain.end());
  EXPECT_EQ(chain, (std::vector<int>{1, 2, 3, 7, 13, 19, 25, 28, 31, 34}));
  // The chain's last refill follows its last bomb by 0.3 s; the next bomb comes after that.
  const int chainEnd = *std::max_element(log.bombFrames.begin(), log.bombFrames.end() - 1);
  EXPECT_GT(log.bombFrames.back() - chainEnd, 18);
}

TEST_F(GameSceneTest, BonusTimeFreezesTheClockEmptiesFromTheTopAndEndsOnTheHurryBar) {
  GameScene* g = start();
  playWithClock(8.f);
  fixture.step();
  ASSERT_TRUE(g->isHurry);
  for (int c = 0; c < bz::rules::BLOCK_TOTAL_CNT; ++c) g->backBoard()->backBlockActiveSet(c);
  fixture.step();
  ASSERT_TRUE(g->backBoard()->isTimeStop);
  const float frozen = g->gameTime;
  fixture.stepSeconds(1.f);
  EXPECT_FLOAT_EQ(g->gameTime, frozen);
  // After a second (59/60 s of elapsed bonus time at the last step) the top row is off.
  EXPECT_EQ(g->backBoard()->activeCount(), 30);
  EXPECT_TRUE(g->backBoard()->backCell(0)->isActive);
  EXPECT_FALSE(g->backBoard()->backCell(35)->isActive);
  ASSERT_TRUE(stepUntil([&] { return !g->backBoard()->isTimeStop; }, 400));
  // The frame that ends bonus time runs the clock again.
  EXPECT_NEAR(g->gameTime, frozen - fixture.dt(), 1e-5);
  EXPECT_EQ(g->hud()->currentTimeBar(), TIME_BAR_HURRY);
}

TEST_F(GameSceneTest, FiveSecondPauseItemHoldsTheClockAtSixtyIntoPlay) {
  appUserInfo.select_item[1] = 2;  // the 5-second pause, in slot 1
  GameScene* g = start();
  ASSERT_TRUE(g->backBoard()->isTimeStop);
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY; }));
  fixture.stepSeconds(5.f);
  EXPECT_FLOAT_EQ(g->gameTime, 60.f);
  EXPECT_TRUE(g->hud()->clockTens(6)->isVisible());
  EXPECT_TRUE(g->hud()->clockUnits(0)->isVisible());
  ASSERT_TRUE(stepUntil([&] { return !g->backBoard()->isTimeStop; }, 10));
  fixture.step();
  EXPECT_LT(g->gameTime, 60.f);
}

TEST_F(GameSceneTest, PauseInLastDashResumesWithoutItsSound) {
  GameScene* g = start();
  toLastDash();
  clearAudio();
  fixture.backKey();
  EXPECT_TRUE(g->isPauseRequested);
  fixture.step();
  ASSERT_EQ(g->gameState, GAME_STATE_PAUSE);
  EXPECT_FALSE(g->boardNode()->isVisible());
  EXPECT_TRUE(g->hud()->dimLayer()->isVisible());
  ASSERT_NE(g->pauseMenu(), nullptr);
  fixture.stepSeconds(0.5f);
  const float dashTimer = g->lastDashTimer;
  fixture.stepSeconds(1.f);
  EXPECT_FLOAT_EQ(g->lastDashTimer, dashTimer);  // nothing runs while paused
  fixture.backKey();
  EXPECT_EQ(g->gameState, GAME_STATE_LAST_DASH);
  EXPECT_TRUE(g->boardNode()->isVisible());
  EXPECT_FALSE(g->hud()->dimLayer()->isVisible());
  fixture.stepSeconds(1.f);
  EXPECT_FALSE(audioPlayed("last_dash.ogg"));
  EXPECT_FALSE(audioPlayed("bgm_warning.ogg"));  // hurry music does not come back in the last dash
  EXPECT_EQ(g->pauseMenu(), nullptr);
}

TEST_F(GameSceneTest, BackKeyPausesOnlyInNonePlayAndLastDash) {
  struct Case {
    const char* name;
    int state;
    bool pauses;
  };
  const Case cases[] = {
      {"ready", GAME_STATE_READY, false},
      {"play", GAME_STATE_PLAY, true},
      {"time over", GAME_STATE_TIME_OVER, false},
      {"last dash", GAME_STATE_LAST_DASH, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene* g = start();
    if (c.state == GAME_STATE_PLAY) playWithClock(30.f);
    if (c.state == GAME_STATE_TIME_OVER) {
      playWithClock(0.01f);
      ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_TIME_OVER; }));
    }
    if (c.state == GAME_STATE_LAST_DASH) toLastDash();
    ASSERT_EQ(g->gameState, c.state);
    fixture.backKey();
    fixture.step();
    EXPECT_EQ(g->gameState == GAME_STATE_PAUSE, c.pauses);
    // A popup's lock holds the back key too.
    if (c.pauses) {
      fixture.backKey();
      ASSERT_EQ(g->gameState, c.state);
      appInfo.popup_lock = 1;
      fixture.backKey();
      fixture.step();
      EXPECT_EQ(g->gameState, c.state);
      appInfo.popup_lock = 0;
    }
    bz::Director::getInstance()->reset();
  }
}

TEST_F(GameSceneTest, PauseMenuRetryAndExitLeaveWithoutStoringTheGame) {
  struct Case {
    const char* name;
    int tag;
    bool offline;
    int kind;
  };
  const Case cases[] = {
      {"retry online goes through the item shop", PauseMenuPopup::kRetryTag, false, SCENE_KIND_SHOP_RESULT},
      {"retry offline starts a new game", PauseMenuPopup::kRetryTag, true, SCENE_KIND_PLAY},
      {"exit goes to the hub", PauseMenuPopup::kExitTag, false, SCENE_KIND_HUB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appInfo.isOfflinePlay = c.offline ? 1 : 0;
    shopResultInitState = SHOP_VIEW_RESULT;
    GameScene* g = start();
    playWithClock(30.f);
    g->pauseSet();
    fixture.step();
    ASSERT_EQ(g->gameState, GAME_STATE_PAUSE);
    if (c.tag == PauseMenuPopup::kRetryTag) {
      g->pauseRetry();
    } else {
      g->pauseExit();
    }
    // The back key during the fade does not bring the abandoned game back.
    clearAudio();
    g->onKeyBackClicked();
    EXPECT_EQ(g->gameState, GAME_STATE_PAUSE);
    EXPECT_FALSE(audioPlayed("bgm_play.ogg"));
    fixture.stepSeconds(1.f);
    EXPECT_EQ(appInfo.scene_type, c.kind);
    if (c.kind == SCENE_KIND_SHOP_RESULT) {
      EXPECT_EQ(shopResultInitState, SHOP_VIEW_SHOP);
    }
    EXPECT_EQ(persistedInt("playcnt"), 5);
    EXPECT_TRUE(sent.empty());
    bz::Director::getInstance()->reset();
  }
}

TEST_F(GameSceneTest, ItemsHaveNoEffectInTheFirstFiveGames) {
  appUserInfo.select_item[0] = 4;  // start from x2
  appUserInfo.select_item[1] = 2;  // 5-second pause
  persistedSetInt("playcnt", 4);
  GameScene* g = start();
  EXPECT_TRUE(g->tutorialMode);
  EXPECT_EQ(g->gameState, GAME_STATE_TUTORIAL);
  EXPECT_EQ(g->rules().tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  EXPECT_FALSE(g->itemTypeCheck(ITEM_DOUBLE_START));
  EXPECT_EQ(g->rules().multipleLevel, 0);
  EXPECT_FALSE(g->backBoard()->isTimeStop);
  EXPECT_EQ(persistedInt("itemUse4"), 0);
  // From the fifth game on the same slots apply.
  bz::Director::getInstance()->reset();
  persistedSetInt("playcnt", 5);
  g = start();
  EXPECT_EQ(g->rules().multipleLevel, 1);
  EXPECT_TRUE(g->backBoard()->isTimeStop);
  EXPECT_EQ(persistedInt("itemUse4"), 1);
  EXPECT_EQ(persistedInt("itemUse2"), 1);
}

TEST_F(GameSceneTest, ReplaceTitleSwitchesNextFrameWithoutStoring) {
  GameScene* g = start();
  playWithClock(30.f);
  g->replaceTitle();
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  EXPECT_EQ(persistedInt("playcnt"), 5);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GameSceneTest, NoNetworkAtTheEndShowsText47AndStays) {
  activity->setIntAnswer("getNetworkState", 0);
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil([&] { return botTurn() > 0; }));
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(appInfo.network_error_shown, 1);
  EXPECT_STREQ(appInfo.error_text, "Network not found. Please check your network connection.");
  fixture.stepSeconds(3.f);
  EXPECT_EQ(game(), g);
  EXPECT_EQ(persistedInt("playcnt"), 6);
}

TEST_F(GameSceneTest, ScoreAnswerMissingForAMinuteOpensText45AndTheGameWaits) {
  netHooks().networkErrorPopupAdd = [] { networkErrorPopupAdd(); };
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil([&] { return botTurn() > 0; }));
  ASSERT_TRUE(stepUntil([&] { return g->isLevelCalcDone; }));
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(appInfo.loading_shown, 1);  // the score request put the overlay up; no answer comes
  fixture.stepSeconds(59.5f);
  EXPECT_EQ(appInfo.loading_shown, 1);
  EXPECT_EQ(networkErrorPopups(g), 0);
  EXPECT_EQ(appInfo.network_error_shown, 0);
  fixture.stepSeconds(1.f);
  EXPECT_EQ(appInfo.loading_shown, 0);
  EXPECT_EQ(networkErrorPopups(g), 1);
  EXPECT_EQ(appInfo.network_error_shown, 1);
  EXPECT_STREQ(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
  // Nothing more fires, and the finished game stays on screen.
  fixture.stepSeconds(61.f);
  EXPECT_EQ(networkErrorPopups(g), 1);
  EXPECT_EQ(game(), g);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_PLAY);
}

TEST_F(GameSceneTest, OneTimeMessageReturnsToPlayWhereTheClockStood) {
  GameScene* g = start();
  playWithClock(8.f);
  fixture.step();
  ASSERT_EQ(g->hud()->currentTimeBar(), TIME_BAR_HURRY);
  clearAudio();
  // A one-time message (bonus time, multiplier block) comes up in the middle of play.
  g->setGameState(GAME_STATE_TUTORIAL);
  const float clock = g->gameTime;
  fixture.stepSeconds(3.f);
  EXPECT_FLOAT_EQ(g->gameTime, clock);
  g->tutorialEnd();
  EXPECT_EQ(g->gameState, GAME_STATE_PLAY);
  EXPECT_FLOAT_EQ(g->gameTime, clock);
  EXPECT_EQ(g->hud()->currentTimeBar(), TIME_BAR_HURRY);
  fixture.stepSeconds(1.f);
  EXPECT_FALSE(audioPlayed("ready.ogg"));
  EXPECT_FALSE(audioPlayed("bgm_play.ogg"));
  EXPECT_LT(g->gameTime, clock);
}

TEST_F(GameSceneTest, PauseThatArrivesAfterTheClockRanOutLapses) {
  GameScene* g = start();
  playWithClock(0.05f);
  g->pauseButtonPressed();  // its pulse lasts 0.2 s, the clock 0.05 s
  ASSERT_TRUE(g->isPauseRequested);
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_TIME_OVER; }, 10));
  clearAudio();
  fixture.stepSeconds(0.5f);
  EXPECT_EQ(g->gameState, GAME_STATE_TIME_OVER);
  EXPECT_FALSE(g->isPauseRequested);
  EXPECT_EQ(g->pauseMenu(), nullptr);
  // It can pause again in the last dash, and the music stays off.
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_LAST_DASH; }));
  fixture.backKey();
  fixture.step();
  EXPECT_EQ(g->gameState, GAME_STATE_PAUSE);
  fixture.backKey();
  EXPECT_EQ(g->gameState, GAME_STATE_LAST_DASH);
  EXPECT_FALSE(audioPlayed("bgm_"));
}
