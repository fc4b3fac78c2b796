// The back board and bonus time: the flip guards, a full board stopping the clock, the board
// emptying from the top, how bonus time ends, the one-time tutorial, the banner's run, the last
// dash, and the bomb preview.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "src/play/parts/BackBoard.h"
#include "src/play/parts/Hud.h"
#include "src/state/PersistedKeys.h"
#include "tests/play/parts/PlayPartsTestSupport.h"

namespace {

using bz::rules::BLOCK_TOTAL_CNT;
using bz::rules::BlockObject;

struct RecordingBackHost : BackBoardHost {
  float clock = 30;
  bool tutorialState = false;
  bool tutorialActive = false;
  bool canShowTutorial = true;  // false: the scene is still being built
  int started = 0, ended = 0, tutorials = 0;
  float backBoardClock() const override { return clock; }
  bool backBoardInTutorialState() const override { return tutorialState; }
  bool backBoardTutorialActive() const override { return tutorialActive; }
  void bonusTimeStarted() override { ++started; }
  bool bonusTimeTutorial() override {
    if (canShowTutorial) ++tutorials;
    return canShowTutorial;
  }
  void bonusTimeEnded() override { ++ended; }
};

class BackBoardTest : public PlayPartsTest {
 protected:
  const bz::Vec2 origin{22, 40};

  // Builds the board (after the test has written the settings it reads).
  void build(bool autoBomb = false, bool crossBomb = false) {
    HudSetup hs;
    hs.boardBottom = origin.y;
    hud = Hud::create(hs);
    layer->addChild(hud, Hud::kZOrder);
    board = bz::Node::create();
    board->setPosition(origin);
    layer->addChild(board, 1);
    BackBoardSetup setup;
    setup.boardOrigin = origin;
    setup.autoBomb = autoBomb;
    setup.crossBomb = crossBomb;
    back = std::make_unique<BackBoard>(host, setup);
    back->attach(layer, board, hud);
    audio->clearCalls();
  }
  void colourAll() {
    for (int cell = 0; cell < BLOCK_TOTAL_CNT; ++cell) back->backBlockActiveSet(cell);
  }
  // One frame of play: the board's step, then the engine's frame.
  void playFrames(int n) {
    for (int i = 0; i < n; ++i) {
      back->playFrame(fixture->dt());
      frames(1);
    }
  }
  // Active cells form 0..k with nothing above: returns k + 1, or -1 when a gap shows.
  int activePrefix() const {
    int n = back->activeCount();
    for (int cell = 0; cell < BLOCK_TOTAL_CNT; ++cell) {
      if (back->backCell(cell)->isActive != (cell < n)) return -1;
    }
    return n;
  }

  RecordingBackHost host;
  std::unique_ptr<BackBoard> back;
  Hud* hud = nullptr;
  bz::Node* board = nullptr;
};

TEST_F(BackBoardTest, CellsAreBuiltOnTheirLayers) {
  build();
  EXPECT_EQ(back->backLayer()->getParent(), layer);
  EXPECT_EQ(back->backLayer()->getZOrder(), BackBoard::kBackLayerZ);
  EXPECT_EQ(back->previewLayer()->getZOrder(), BackBoard::kPreviewLayerZ);
  EXPECT_EQ(back->overlay()->getParent(), board);
  EXPECT_EQ(back->overlay()->getZOrder(), BackBoard::kOverlayZ);
  EXPECT_FALSE(back->overlay()->isVisible());
  EXPECT_EQ(back->banner()->getParent(), hud);
  EXPECT_FALSE(back->banner()->isVisible());

  // A back cell grows from its cell's left edge and fills the pitch.
  BackBlockObject* cell = back->backCell(7);
  const bz::rules::BoardPoint c = bz::rules::BlockManager::getBlockPos(7);
  EXPECT_FLOAT_EQ(cell->getContentSize().width * cell->fullScale, bz::rules::BLOCK_WIDTH_LEN);
  EXPECT_FLOAT_EQ(cell->getPositionX(), c.x - bz::rules::BLOCK_WIDTH_LEN / 2);
  EXPECT_FLOAT_EQ(cell->getScaleX(), 0);
  EXPECT_FALSE(back->previewCell(7)->isPreviewShown());
  EXPECT_EQ(back->backCell(BLOCK_TOTAL_CNT), nullptr);
  EXPECT_EQ(back->backCell(-1), nullptr);
}

TEST_F(BackBoardTest, AFlipAskedForDuringTheOppositeFlipIsIgnored) {
  build();
  BackBlockObject* cell = back->backCell(3);
  const float full = cell->fullScale;

  cell->setBlockVisible(true);
  frames(15);  // half way
  EXPECT_GT(cell->getScaleX(), 0);
  EXPECT_LT(cell->getScaleX(), full);
  cell->setBlockVisible(false);  // ignored: the flip on is still running
  EXPECT_EQ(cell->getNumberOfRunningActions(), 1u);
  frames(16);
  EXPECT_FLOAT_EQ(cell->getScaleX(), full);
  EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);

  cell->setBlockVisible(false);
  frames(9);
  EXPECT_GT(cell->getScaleX(), 0);
  cell->setBlockVisible(true);  // ignored: the flip off is still running
  EXPECT_EQ(cell->getNumberOfRunningActions(), 1u);
  frames(10);
  EXPECT_FLOAT_EQ(cell->getScaleX(), 0);
  EXPECT_FLOAT_EQ(cell->getScaleY(), full);

  // Asking for the state a cell is already in starts nothing.
  cell->setBlockVisible(false);
  EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);
}

TEST_F(BackBoardTest, ColouringEveryCellOnceStartsBonusTimeOnTheNextPlayFrame) {
  build();
  // Many runs, some cells twice, the last cell last.
  for (int cell = BLOCK_TOTAL_CNT - 2; cell >= 0; --cell) back->backBlockActiveSet(cell);
  for (int cell = 0; cell < 10; ++cell) back->backBlockActiveSet(cell);
  back->backBlockActiveSet(99);  // off the board: ignored
  playFrames(1);
  EXPECT_FALSE(back->isTimeStop);
  EXPECT_EQ(back->activeCount(), BLOCK_TOTAL_CNT - 1);

  back->backBlockActiveSet(BLOCK_TOTAL_CNT - 1);
  EXPECT_FALSE(back->isTimeStop);  // only the next frame of play notices
  playFrames(1);
  EXPECT_TRUE(back->isTimeStop);
  EXPECT_EQ(host.started, 1);
  EXPECT_EQ(hud->currentTimeBar(), TIME_BAR_BONUS);
  EXPECT_TRUE(hud->timeBarSprite(TIME_BAR_BONUS)->isVisible());
  EXPECT_FLOAT_EQ(hud->timeBarSprite(TIME_BAR_BONUS)->getScaleX(), 0.5f);  // 30 s of 60
  EXPECT_EQ(effectsPlayed("time_stop.ogg"), 1);
}

TEST_F(BackBoardTest, WithTheBackBoardSwitchedOffOnlyTheItemFillsIt) {
  persistedSetInt("backonoff", 1);
  build();
  colourAll();
  playFrames(2);
  EXPECT_EQ(back->activeCount(), 0);
  EXPECT_FALSE(back->isTimeStop);

  back->backBlockActiveAll();
  EXPECT_EQ(back->activeCount(), BLOCK_TOTAL_CNT);
  EXPECT_TRUE(back->isTimeStop);
  EXPECT_EQ(host.started, 1);
}

TEST_F(BackBoardTest, BonusTimeEmptiesTheBoardFromTheTopAndEndsAfterFiveSeconds) {
  build();
  back->backBlockActiveAll();
  ASSERT_TRUE(back->isTimeStop);
  frames(31);  // let the cells finish flipping on (the item fills the board while it is built)

  int prefix = BLOCK_TOTAL_CNT;
  int calls = 0;
  while (back->isTimeStop && calls < 400) {
    back->backBlockActiveSet(0);  // ignored during bonus time
    playFrames(1);
    ++calls;
    const int now = activePrefix();
    ASSERT_GE(now, 0) << "a coloured cell above an empty one after " << calls << " frames";
    ASSERT_LE(now, prefix);
    prefix = now;
    if (calls == 150) {  // 149/60 s in: trunc(2.48 x 36 / 5) = 17, so the cells above 19 are off
      EXPECT_EQ(back->activeCount(), 20);
      EXPECT_TRUE(back->overlay()->isVisible());
      EXPECT_NEAR(back->overlay()->getOpacity(), 64, 1);
    }
  }
  // 300 frames of bonus time, ending on the first frame past 5 s.
  EXPECT_GE(calls, 301);
  EXPECT_LE(calls, 302);
  EXPECT_FALSE(back->isTimeStop);
  EXPECT_EQ(host.ended, 1);
  EXPECT_FLOAT_EQ(back->timeStopElapsed, 0);
  EXPECT_EQ(back->activeCount(), 0);
  EXPECT_FALSE(back->overlay()->isVisible());
  EXPECT_EQ(back->overlay()->getOpacity(), BackBoard::kOverlayOpacity);
  EXPECT_EQ(hud->currentTimeBar(), TIME_BAR_NORMAL);

  // The next run starts a fresh board; a full board starts bonus time again.
  back->backBlockActiveSet(5);
  EXPECT_EQ(back->activeCount(), 1);
  frames(20);  // the last cells finish flipping off
  colourAll();
  playFrames(1);
  EXPECT_TRUE(back->isTimeStop);
  EXPECT_EQ(host.started, 2);
}

TEST_F(BackBoardTest, BonusTimeEndsOnTheHurryBarUnderTenSecondsOutsideTutorials) {
  const struct {
    float clock;
    bool tutorial;
    int bar;
  } cases[] = {{30, false, TIME_BAR_NORMAL},
               {9.5f, false, TIME_BAR_HURRY},
               {9.5f, true, TIME_BAR_NORMAL},
               {10, false, TIME_BAR_NORMAL}};
  build();
  for (const auto& c : cases) {
    host.clock = c.clock;
    host.tutorialActive = c.tutorial;
    back->gameTimeStop();
    EXPECT_EQ(hud->currentTimeBar(), TIME_BAR_BONUS);
    back->timeStopEnd();
    EXPECT_EQ(hud->currentTimeBar(), c.bar) << c.clock << " tutorial " << c.tutorial;
    EXPECT_FLOAT_EQ(hud->timeBarSprite(c.bar)->getScaleX(), c.clock / 60);
  }
}

TEST_F(BackBoardTest, TheBonusTimeTutorialIsShownOnceAndHidesTheBanner) {
  const struct {
    int playcnt;
    int seen;
    bool inTutorialState;
    bool canShow;  // the scene can put the message up now
    bool shown;
  } cases[] = {{5, 0, false, true, true},
               {4, 0, false, true, true},
               {3, 0, false, true, false},
               {5, 1, false, true, false},
               {5, 0, true, true, false},
               // The five-second-pause item while the scene is built: no message, so the banner
               // runs and the message stays due for a later full board.
               {5, 0, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "playcnt " << c.playcnt << " seen " << c.seen << " state " << c.inTutorialState
                                    << " can show " << c.canShow);
    persistedSetInt("playcnt", c.playcnt);
    persistedSetInt("timestoptutorial", c.seen);
    layer->removeAllChildren();
    host = RecordingBackHost();
    host.tutorialState = c.inTutorialState;
    host.canShowTutorial = c.canShow;
    build();
    back->gameTimeStop();
    EXPECT_EQ(host.tutorials, c.shown ? 1 : 0);
    EXPECT_EQ(persistedInt("timestoptutorial"), c.shown ? 1 : c.seen);
    EXPECT_EQ(back->banner()->isVisible(), !c.shown);
    EXPECT_TRUE(back->isTimeStop);
    // Once shown, the next bonus time goes without it, banner and all.
    back->timeStopEnd();
    host.canShowTutorial = false;
    back->gameTimeStop();
    EXPECT_EQ(host.tutorials, c.shown ? 1 : 0);
    EXPECT_TRUE(back->banner()->isVisible());
  }
}

TEST_F(BackBoardTest, TheBannerRunsInHoldsAndRunsOut) {
  build();
  bz::Sprite* banner = back->banner();
  const float half = banner->getContentSize().width / 2;
  back->gameTimeStop();
  EXPECT_TRUE(banner->isVisible());
  EXPECT_FLOAT_EQ(banner->getPositionX(), -half);
  EXPECT_FLOAT_EQ(banner->getPositionY(), BackBoard::kBannerY);
  EXPECT_EQ(banner->getOpacity(), 0);

  seconds(0.8f);
  EXPECT_NEAR(banner->getPositionX(), 160, 0.01);
  EXPECT_EQ(banner->getOpacity(), 255);
  seconds(4.2f);
  EXPECT_NEAR(banner->getPositionX(), 160, 0.01);
  EXPECT_TRUE(banner->isVisible());
  seconds(0.4f);
  EXPECT_NEAR(banner->getPositionX(), 320 + half, 0.01);
  EXPECT_EQ(banner->getOpacity(), 0);
  EXPECT_FALSE(banner->isVisible());
}

TEST_F(BackBoardTest, TheLastDashEmptiesTheBoardForGood) {
  build();
  for (int cell = 0; cell < 20; ++cell) back->backBlockActiveSet(cell);
  frames(31);
  back->enterLastDash();
  EXPECT_EQ(back->activeCount(), 0);
  frames(19);
  EXPECT_FLOAT_EQ(back->backCell(4)->getScaleX(), 0);
  colourAll();
  playFrames(1);
  EXPECT_EQ(back->activeCount(), 0);
  EXPECT_FALSE(back->isTimeStop);
}

// A 6 x 6 board of kinds by cell, for the preview.
bz::rules::BlockList boardOfKinds() {
  bz::rules::BlockList blocks;
  blocks.reserve(BLOCK_TOTAL_CNT);
  for (int cell = 0; cell < BLOCK_TOTAL_CNT; ++cell) blocks.emplace_back(cell % 5 + 1, false, cell);
  return blocks;
}

bz::rules::BlockRun runOf(bz::rules::BlockList& blocks, std::initializer_list<int> cells) {
  bz::rules::BlockRun run;
  for (int cell : cells) run.push_back(&blocks[cell]);
  return run;
}

TEST_F(BackBoardTest, PreviewLightsOnlyTheFirstBombOfTheRun) {
  build();
  bz::rules::BlockList blocks = boardOfKinds();
  blocks[14].isSpecial = true;
  blocks[14].specialType = bz::rules::SPECIAL_CROSS;
  blocks[21].isSpecial = true;
  blocks[21].specialType = bz::rules::SPECIAL_COLOR;

  back->backBoomBlockUpdate(blocks, runOf(blocks, {13, 14, 21}));
  // The cross at cell 14 (row 2, column 2): its row and column, 11 cells; the colour bomb waits.
  EXPECT_EQ(back->previewLitCount(), 11);
  for (int cell = 0; cell < BLOCK_TOTAL_CNT; ++cell) {
    const bool inCross = cell / 6 == 2 || cell % 6 == 2;
    EXPECT_EQ(back->previewCell(cell)->isPreviewShown(), inCross) << cell;
  }
  // Both glows of a cell go together.
  EXPECT_TRUE(back->previewCell(12)->glow(1)->isVisible());

  back->backBoomBlockUpdate(blocks, runOf(blocks, {21, 14}));  // now the colour bomb is first
  EXPECT_EQ(back->previewLitCount(), 7);                       // the kind of cell 21: cells 1, 6, ...
  back->backBoomBlockUpdate(blocks, runOf(blocks, {14}));      // a single block previews nothing
  EXPECT_EQ(back->previewLitCount(), 0);
  back->backBoomBlockUpdate(blocks, runOf(blocks, {14, 21}));
  back->backBoomBlockClear();
  EXPECT_EQ(back->previewLitCount(), 0);
}

TEST_F(BackBoardTest, PreviewGlowsTurnTogetherWhenEverTheyAreLit) {
  build();
  BackBlockObject* early = back->previewCell(3);
  BackBlockObject* late = back->previewCell(20);
  early->setBlockVisible(true);
  frames(60);
  late->setBlockVisible(true);
  frames(1);
  // A cell lit a second later shows the same angles as one lit all along: one turn each way per
  // five seconds.
  const float angle = early->glow(0)->getRotation();
  EXPECT_NEAR(angle, 72.f * 61 / 60, 1.5f);
  EXPECT_FLOAT_EQ(late->glow(0)->getRotation(), angle);
  EXPECT_FLOAT_EQ(late->glow(1)->getRotation(), -angle);
  frames(30);
  EXPECT_NEAR(late->glow(0)->getRotation() - angle, 36.f, 0.01f);
  EXPECT_FLOAT_EQ(early->glow(1)->getRotation(), -late->glow(0)->getRotation());
  late->setBlockVisible(false);
  EXPECT_FALSE(late->isVisible());  // nothing lit: the walk skips the cell
  EXPECT_FALSE(late->isPreviewShown());
}

TEST_F(BackBoardTest, WithTheAutoBombThePreviewShowsTheRunsOwnBomb) {
  const struct {
    bool cross;
    std::initializer_list<int> run;
    int lit;
  } cases[] = {
      {false, {0, 1, 2, 14}, 0},           // 4 or fewer: nothing, bombs in the run neither
      {false, {0, 1, 2, 3, 14}, 8},        // 5: a square around the last block
      {false, {0, 1, 2, 3, 4, 14}, 11},    // 6: a cross
      {false, {0, 1, 2, 3, 4, 5, 14}, 7},  // 7: every block of the last block's kind
      {true, {0, 1, 2, 3, 14}, 11},        // cross item: crosses for every length
      {true, {0, 1, 2, 3, 4, 5, 6, 14}, 11},
  };
  for (const auto& c : cases) {
    layer->removeAllChildren();
    build(true, c.cross);
    bz::rules::BlockList blocks = boardOfKinds();
    blocks[2].isSpecial = true;
    blocks[2].specialType = bz::rules::SPECIAL_COLOR;
    back->backBoomBlockUpdate(blocks, runOf(blocks, c.run));
    EXPECT_EQ(back->previewLitCount(), c.lit) << "run of " << c.run.size() << " cross " << c.cross;
  }
}

}  // namespace
