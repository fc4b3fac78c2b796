// A fresh device in the real game scene: the five tutorial games one after the other through real
// touches, each finished by the bot, then a normal game that starts in ready with its items.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "src/net/NetworkManager.h"
#include "src/play/parts/Hud.h"
#include "src/play/rules/TutorialStep.h"
#include "src/play/scene/ScenePresentation.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "tests/play/scene/GameSceneTestSupport.h"

namespace {

using bz::tutorial::TutorialController;

class TutorialSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    persistedSetInt("playcnt", 0);
    persistedSetInt("backonoff", 1);  // no bonus time in between
    bz::play::installScenePresentation();
  }

  bz::play::ScenePresentation& pres() { return static_cast<bz::play::ScenePresentation&>(game()->presentation()); }
  TutorialController& tut() { return *pres().tutorialController(); }
  std::vector<int> cells(const std::vector<int>& tablePositions) {
    std::vector<int> out;
    for (int j : tablePositions) out.push_back(bz::rules::convertBuffer(j));
    return out;
  }
  int bombCell() {
    for (const auto& b : game()->rules().blocks) {
      if (b.isSpecial) return b.cellIndex;
    }
    return -1;
  }
  // A resting block to touch.
  void tapBoard() { fixture.tap(cellPoint(0)); }

  // A bomb lesson: the long run, then the run from below through the bomb, then the dismissal.
  void bombLesson(const std::vector<int>& run, int bombStep, int bombType) {
    drag(cells(run));
    ASSERT_EQ(tut().tutorialStep(), bombStep - 1);
    ASSERT_TRUE(stepUntil([&] { return tut().tutorialStep() == bombStep && game()->rules().blockIsAllStop(); }));
    const int bomb = bombCell();
    ASSERT_GE(bomb, 6);
    EXPECT_EQ(game()->rules().blocks[0].kind > 0, true);
    EXPECT_EQ(bz::rules::BlockManager::getBlockWithBlockNum(game()->rules().blocks, bomb)->specialType, bombType);
    tapBoard();  // not the bomb or the cell below: refused
    EXPECT_EQ(tut().tutorialStep(), bombStep);
    drag({bomb - 6, bomb});
    ASSERT_EQ(tut().tutorialStep(), bombStep + 1);
    fixture.stepSeconds(1.f);
    // The frozen blast stays on a cell the bomb reached.
    int shown = 0;
    for (int c = 0; c < 36; ++c) shown += pres().blockLayer()->cellEffects(c)->slot(2 + bombType)->isVisible();
    EXPECT_GT(shown, 0);
    ASSERT_TRUE(stepUntil([&] { return tut().isMessageDone && game()->rules().blockIsAllStop(); }));
    tapBoard();
    EXPECT_EQ(game()->gameState, GAME_STATE_PLAY);
    shown = 0;
    for (int c = 0; c < 36; ++c) shown += pres().blockLayer()->cellEffects(c)->slot(2 + bombType)->isVisible();
    EXPECT_EQ(shown, 0);
  }

  // The rest of the game with a short clock: the bot plays until the result is stored.
  void finishGame() {
    ASSERT_TRUE(stepUntil([&] { return game()->gameState == GAME_STATE_PLAY; }));
    fixture.stepSeconds(0.5f);
    if (game()->gameState == GAME_STATE_PLAY) game()->gameTime = 2.f;
    GameScene* g = game();
    // The lesson is over: the game's own last seconds get the hurry bar like any game's.
    fixture.step();
    if (g->gameState == GAME_STATE_PLAY) {
      EXPECT_EQ(g->hud()->currentTimeBar(), TIME_BAR_HURRY);
    }
    for (int i = 0; i < 6000 && !g->isLevelCalcDone; ++i) {
      const int s = g->gameState;
      if (s == GAME_STATE_TUTORIAL && tut().isMessageDone && g->rules().blockIsAllStop()) tapBoard();
      if (s == GAME_STATE_PLAY || (s == GAME_STATE_LAST_DASH && !g->isLastDashOver())) botTurn();
      fixture.step();
    }
    ASSERT_TRUE(g->isLevelCalcDone);
    // The score answer lets the scene move on to the result, which ends the loading overlay.
    NetworkManager::getInstance()->callbackNetwork(PacketType_score, "{}");
    fixture.stepSeconds(1.f);
    ASSERT_FALSE(isButtonLock());
    bz::Director::getInstance()->reset();
  }
};

TEST_F(TutorialSceneTest, FreshDevicePlaysTheFiveTutorialGamesThenANormalGame) {
  // Game 0: the basic rule.
  GameScene* g = start();
  ASSERT_EQ(g->gameState, GAME_STATE_TUTORIAL);
  EXPECT_EQ(tut().tutorialStep(), bz::rules::TUTORIAL_STEP_BASIC);
  EXPECT_TRUE(g->tutorialMode);
  fixture.step();
  fixture.tap(cellPoint(bz::rules::convertBuffer(0)));  // off the path
  EXPECT_TRUE(g->rules().selectedList.empty());
  drag(cells({6, 13, 14, 15, 16, 23, 28}));
  EXPECT_EQ(g->gameState, GAME_STATE_PLAY);
  EXPECT_FALSE(g->tutorialMode);
  EXPECT_TRUE(audioPlayed("ready.ogg"));
  finishGame();
  ASSERT_EQ(persistedInt("playcnt"), 1);

  // Games 1..3: square, cross and colour bombs.
  const struct {
    std::vector<int> run;
    int bombStep, bombType;
  } lessons[3] = {
      {{8, 9, 15, 21, 20}, 4, 0},
      {{8, 14, 20, 21, 15, 9}, 8, 1},
      {{12, 19, 14, 9, 16, 23, 29}, 12, 2},
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    g = start();
    ASSERT_EQ(g->gameState, GAME_STATE_TUTORIAL);
    fixture.step();
    bombLesson(lessons[k].run, lessons[k].bombStep, lessons[k].bombType);
    finishGame();
    ASSERT_EQ(persistedInt("playcnt"), k + 2);
  }

  // Game 4: bonus time on an empty board; the first touch waits for the blocks to land.
  g = start();
  ASSERT_EQ(g->gameState, GAME_STATE_TUTORIAL);
  EXPECT_EQ(g->rules().tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  ASSERT_TRUE(stepUntil([&] { return tut().isMessageDone; }));
  for (const auto& b : g->rules().blocks) EXPECT_GT(b.pictureY, b.centreY() + 300);
  fixture.tap(cellPoint(20));
  EXPECT_EQ(g->gameState, GAME_STATE_PLAY);
  EXPECT_EQ(g->rules().tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  EXPECT_EQ(tut().tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  fixture.step(2);
  EXPECT_FALSE(fixture.touchDown(cellPoint(20)));
  fixture.touchUp(cellPoint(20));
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  EXPECT_TRUE(fixture.touchDown(cellPoint(20)));
  fixture.touchUp(cellPoint(20));
  // The scene's gate ends the lesson's step; the tutorial must see the same step, not its own.
  EXPECT_EQ(g->rules().tutorialStep(), bz::rules::TUTORIAL_STEP_NONE);
  EXPECT_EQ(tut().tutorialStep(), bz::rules::TUTORIAL_STEP_NONE);
  finishGame();
  ASSERT_EQ(persistedInt("playcnt"), 5);

  // Game 5: a normal game, in ready, with its item.
  appUserInfo.select_item[0] = 4;  // start from x2
  g = start();
  EXPECT_EQ(g->gameState, GAME_STATE_READY);
  EXPECT_FALSE(g->tutorialMode);
  EXPECT_EQ(tut().tutorialStep(), bz::rules::TUTORIAL_STEP_NONE);
  EXPECT_EQ(g->rules().multipleLevel, 1);
}

TEST_F(TutorialSceneTest, BonusTimeFromThePauseItemWhileBuildingWaitsForALaterBoard) {
  persistedSetInt("playcnt", 5);
  persistedSetInt("backonoff", 0);
  appUserInfo.select_item[1] = 2;  // 5-second pause: the back board is full as the scene is built
  GameScene* g = start();
  EXPECT_TRUE(g->backBoard()->isTimeStop);
  EXPECT_EQ(g->gameState, GAME_STATE_READY);
  EXPECT_EQ(persistedInt("timestoptutorial"), 0);
  // No message on screen, so the banner announces this bonus time.
  EXPECT_TRUE(g->backBoard()->banner()->isVisible());
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY; }));
  fixture.stepSeconds(1.f);
  EXPECT_NE(g->gameState, GAME_STATE_TUTORIAL);

  // The next full board in play shows it, and dismissing it resumes the clock where it stood.
  ASSERT_TRUE(stepUntil([&] { return !g->backBoard()->isTimeStop; }));
  g->backBoard()->backBlockActiveAll();
  ASSERT_EQ(g->gameState, GAME_STATE_TUTORIAL);
  EXPECT_EQ(tut().tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME_MESSAGE);
  EXPECT_EQ(persistedInt("timestoptutorial"), 1);
  const float clock = g->gameTime;
  ASSERT_TRUE(stepUntil([&] { return tut().isMessageDone && g->rules().blockIsAllStop(); }));
  EXPECT_EQ(g->gameTime, clock);
  fixture.tap(cellPoint(0));
  EXPECT_EQ(g->gameState, GAME_STATE_PLAY);
  EXPECT_FALSE(g->tutorialMode);
  EXPECT_NEAR(g->gameTime, clock, 0.05f);
}

}  // namespace
