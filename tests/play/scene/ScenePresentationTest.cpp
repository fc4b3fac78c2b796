// The presentation inside the real game scene: what the scene and the rules tell it in a real
// finale, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "src/play/parts/Hud.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/presentation/BoardEffects.h"
#include "src/play/presentation/ScoreSprite.h"
#include "src/play/scene/ScenePresentation.h"
#include "src/state/PersistedKeys.h"
#include "tests/play/scene/GameSceneTestSupport.h"

namespace {

using bz::rules::BlockObject;

class ScenePresentationTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    bz::play::installScenePresentation();
  }
  bz::play::ScenePresentation& pres() { return static_cast<bz::play::ScenePresentation&>(game()->presentation()); }
  BlockObject& blockIn(int cell) {
    return *bz::rules::BlockManager::getBlockWithBlockNum(game()->rules().blocks, cell);
  }
};

TEST_F(ScenePresentationTest, FinaleMultiplierLabelFloatsUpAndFadesBeforeItGoes) {
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil(
      [&] { return g->rules().blockIsAllStop() && !g->rules().isRefillPending() && g->scheduler().pending() == 0; }));
  for (BlockObject& b : g->rules().blocks) {
    b.isSpecial = b.isMultiple = false;
    b.multipleLabel = 0;
  }
  BlockObject& carrier = blockIn(20);
  carrier.multipleBlockGen(3);
  fixture.step();
  bz::play::BlockView* view = pres().blockLayer()->viewFor(carrier);
  ASSERT_NE(view, nullptr);
  bz::RefPtr<bz::Node> label(view->body()->getChildByTag(bz::play::kMultipleLabelTag));
  ASSERT_TRUE(label);
  const float y0 = label->convertToWorldSpace(bz::Vec2(0, 0)).y;

  // As if the last run had been made and refilled: the finale pops the multiplier first.
  endLastDashAsIfRefilled();
  ASSERT_TRUE(stepUntil([&] { return g->isMultipleBoomDone(); }, 5));
  EXPECT_EQ(g->rules().multipleLevel, 1);
  ASSERT_EQ(label->getParent(), view->body()) << "the label went before it could float away";
  fixture.stepSeconds(0.1f);
  ASSERT_EQ(label->getParent(), view->body());
  const float risen = label->convertToWorldSpace(bz::Vec2(0, 0)).y - y0;
  EXPECT_GT(risen, 5.f);
  EXPECT_LT(risen, 20.f);
  EXPECT_GT(label->getOpacity(), 30);
  EXPECT_LT(label->getOpacity(), 225);
  EXPECT_EQ(view->multipleShown(), 0);
  fixture.stepSeconds(0.2f);
  EXPECT_EQ(label->getParent(), nullptr);
  EXPECT_EQ(view->body()->getChildByTag(bz::play::kMultipleLabelTag), nullptr);
}

// A run's pop-up drawn while time over dims the board: it stays over the time-over layer.
TEST_F(ScenePresentationTest, ScorePopupsSitOverTheTimeOverLayer) {
  GameScene* g = start();
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY && g->rules().blockIsAllStop(); }));
  g->hud()->showTimeOverLayer(true);
  g->scorePopup(bz::rules::PopupKind::Run, bz::rules::BlockManager::getBlockPos(14), 280, 2);
  bz::play::ScoreSprite* pop = nullptr;
  for (bz::Node* child : g->hud()->getChildren()) {
    auto* candidate = dynamic_cast<bz::play::ScoreSprite*>(child);
    if (candidate && candidate->isVisible()) pop = candidate;
  }
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->getParent(), g->hud());
  EXPECT_EQ(pop->getZOrder(), 1);
  // Same z as the time-over layer and added after it: drawn over it.
  EXPECT_EQ(pop->getZOrder(), g->hud()->timeOverLayer()->getZOrder());
}

// The effect figures as the scene makes them: the star bursts of a run of five and the rails that
// rise through the column of the bomb it leaves.
TEST_F(ScenePresentationTest, EffectFiguresOfARunAndItsBomb) {
  persistedSetInt("particle", 0);
  GameScene* g = start();
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY && g->rules().blockIsAllStop(); }));
  // A run of five kind-1 blocks along the second row, nothing of its kind around it.
  for (int c = 0; c < bz::rules::BLOCK_TOTAL_CNT; ++c) {
    BlockObject& b = blockIn(c);
    b.isSpecial = b.isMultiple = false;
    b.setBlockType(c >= 6 && c <= 10 ? 1 : 2 + (c % 6 + c / 6) % 4);
  }
  fixture.step();
  bz::Node* effects = pres().blockLayer()->effectLayer();
  drag({6, 7, 8, 9, 10});
  std::vector<bz::ParticleSystem*> bursts;
  for (bz::Node* child : effects->getChildren()) {
    if (auto* p = dynamic_cast<bz::ParticleSystem*>(child)) bursts.push_back(p);
  }
  ASSERT_EQ(bursts.size(), 5u);
  const bz::ParticleConfig& c = bursts[0]->config();
  const struct {
    const char* what;
    float got, want;
  } figures[] = {
      {"particles", float(c.totalParticles), 11},
      {"rate", c.emissionRate, 110},
      {"duration", c.duration, 0.08f},
      {"gravity x", c.gravity.x, 0},
      {"gravity y", c.gravity.y, -1840},
      {"speed", c.speed, 393},
      {"speed var", c.speedVar, 300},
      {"angle", c.angle, 90},
      {"angle var", c.angleVar, 42},
      {"life", c.life, 0.1f},
      {"life var", c.lifeVar, 0.4f},
      {"start size", c.startSize, 33},
      {"start size var", c.startSizeVar, 7.68f},
      {"end size", c.endSize, 6.74f},
      {"end size var", c.endSizeVar, 2.56f},
      {"start spin", c.startSpin, 0},
      {"end spin", c.endSpin, 0},
      {"radial", c.radialAccel, 0},
      {"tangential", c.tangentialAccel, 0},
      {"start r", c.startColor.r, 0},
      {"start g", c.startColor.g, 0.56f},
      {"start b", c.startColor.b, 1},
      {"end g", c.endColor.g, 0.8f},
      {"end a", c.endColor.a, 0.45f},
  };
  for (const auto& f : figures) EXPECT_FLOAT_EQ(f.got, f.want) << f.what;
  EXPECT_EQ(c.textureFile, "boom_01.png");
  EXPECT_EQ(c.blend, (bz::BlendFunc{bz::BlendFactor::One, bz::BlendFactor::OneMinusSrcAlpha}));
  bz::RefPtr<bz::ParticleSystem> burst(bursts[0]);

  // The bomb's arrival: two rails with three sparks each on the board node, rising from below.
  // Frames are counted from the release.
  bz::play::SpecialBoomGenEffect* rails = nullptr;
  int burstGoneAt = -1;
  int frame = 0;
  for (; frame < 120 && !rails; ++frame) {
    fixture.step();
    if (burstGoneAt < 0 && !burst->getParent()) burstGoneAt = frame + 1;
    for (bz::Node* child : pres().blockLayer()->getChildren()) {
      if (auto* r = dynamic_cast<bz::play::SpecialBoomGenEffect*>(child)) rails = r;
    }
  }
  ASSERT_NE(rails, nullptr);
  bz::RefPtr<bz::play::SpecialBoomGenEffect> held(rails);
  EXPECT_EQ(rails->getZOrder(), 10);
  EXPECT_FLOAT_EQ(rails->getPositionX(), bz::rules::BlockManager::getBlockPos(10).x);
  EXPECT_NEAR(rails->getPositionY(), -99 + 518 / 0.3f / 60, 0.5f);  // one frame into its rise
  ASSERT_EQ(rails->getChildrenCount(), 8u);
  std::vector<float> xs, ys;
  for (bz::Node* part : rails->getChildren()) {
    xs.push_back(part->getPositionX());
    ys.push_back(part->getPositionY());
    EXPECT_EQ(part->getOpacity(), 180);
  }
  EXPECT_EQ(xs, (std::vector<float>{-26, -26, -26, -26, 26, 26, 26, 26}));
  EXPECT_EQ(ys, (std::vector<float>{0, 99, 110, 122, 0, 99, 110, 122}));
  // 0.3 s to rise 518 points; gone after 1 s. The star bursts go after 0.5 s.
  int railsFrames = 1;
  float risenAt18 = 0;
  for (; railsFrames < 120 && rails->getParent(); ++railsFrames, ++frame) {
    if (railsFrames == 18) risenAt18 = rails->getPositionY();
    fixture.step();
    if (burstGoneAt < 0 && !burst->getParent()) burstGoneAt = frame + 1;
  }
  EXPECT_NEAR(risenAt18, -99 + 518, 0.5f);
  EXPECT_NEAR(railsFrames, 60, 1);
  EXPECT_NEAR(burstGoneAt, 30, 1);
}

}  // namespace
