/*
 * Drives a real game scene for tests: SetUp prepares the process and registers the scene, start
 * runs it, and the helpers then step frames or send touches until the wanted state is reached.
 * Helpers that need the scene look it up by tag on each call, so start must come before them.
 * Outgoing requests collect in `sent`, and bomb events in the log handed to the recording
 * presentation.
 */
#include "tests/play/scene/GameSceneTestSupport.h"

#include "engine/director/Director.h"
#include "engine/services/HttpClient.h"
#include "src/net/NetHooks.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"

void RecordingPresentation::bombSetOff(GameScene&, bz::rules::BlockObject& b) {
  // Both lists grow together, so entry i of each belongs to the same bomb.
  log_.bombCells.push_back(b.cellIndex);
  log_.bombFrames.push_back(static_cast<int>(bz::Director::getInstance()->getTotalFrames()));
}

void GameSceneTest::SetUp() {
  setUpScenes("game_scene", 11, AudioUse::Recorded, {SCENE_KIND_HUB, SCENE_KIND_SHOP_RESULT, SCENE_KIND_TITLE});
  // The tag and a copy of the body are kept, not the request; no answer is sent back from here.
  netHooks().send = [this](bz::HttpRequest* r) {
    sent.push_back({r->tag(), std::string(r->body().begin(), r->body().end())});
  };
  bz::rules::setBoardGeometry(6, 6, 53.f, 0);
  // Counts 0 to 4 start tutorial games; 5 gives a normal game that begins in ready.
  persistedSetInt("playcnt", 5);
  GameScene::registerSceneKind();
  setPlayPresentationFactory(nullptr);
}

void GameSceneTest::TearDown() {
  setPlayPresentationFactory(nullptr);
  endScenes();
  restoreProcess();
}

GameScene* GameSceneTest::start() {
  fixture.run(GameScene::scene());
  return game();
}

GameScene* GameSceneTest::game() const { return fixture.findByTag<GameScene>(SCENE_TAG_PLAY); }

bool GameSceneTest::stepUntil(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested before each step, so one that already holds costs no frame; a limit of
  // 5 means up to five steps and six tests.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    fixture.step();
  }
  return done();
}

bz::Vec2 GameSceneTest::cellPoint(int cell) const {
  const bz::rules::BoardPoint p = bz::rules::BlockManager::getBlockPos(cell);
  const bz::Vec2 origin = game()->boardNode()->getPosition();
  return {origin.x + p.x, origin.y + p.y};
}

void GameSceneTest::drag(const std::vector<int>& cells, bool release) {
  if (cells.empty()) return;
  fixture.touchDown(cellPoint(cells.front()));
  for (size_t i = 1; i < cells.size(); ++i) fixture.touchMove(cellPoint(cells[i]));
  if (release) fixture.touchUp(cellPoint(cells.back()));
}

std::vector<int> GameSceneTest::longestRun() const {
  GameScene* g = game();
  bz::rules::ManualScheduler unused;
  bz::rules::RulesBot bot(g->rules(), unused);
  // Room for the whole board, since a run can't hold more blocks than there are cells.
  int cells[bz::rules::BLOCK_MAX_CNT];
  const int n = bot.findLongestRun(cells);
  return std::vector<int>(cells, cells + n);
}

int GameSceneTest::botTurn() {
  GameScene* g = game();
  if (!g->rules().blockIsAllStop() || g->rules().isRefillPending() || g->scheduler().pending() > 0) return 0;
  const std::vector<int> run = longestRun();
  if (run.size() < 2) return 0;
  drag(run);
  return static_cast<int>(run.size());
}

void GameSceneTest::playWithClock(float secondsLeft) {
  ASSERT_TRUE(stepUntil([this] { return game()->gameState == GAME_STATE_PLAY; }));
  game()->gameTime = secondsLeft;
}

void GameSceneTest::toLastDash() {
  // Less than one frame of 1/60 s, so the clock runs out at once.
  playWithClock(0.01f);
  ASSERT_TRUE(stepUntil([this] { return game()->gameState == GAME_STATE_LAST_DASH; }));
}

void GameSceneTest::endLastDashAsIfRefilled() {
  game()->rules().realBoom();
  game()->endLastDash();
}

bool GameSceneTest::audioPlayed(const std::string& file) const {
  for (const std::string& call : audio->calls()) {
    // A substring match, so a shared prefix such as "exp_" covers a whole group of sounds.
    if (call.find(file) != std::string::npos) return true;
  }
  return false;
}
