// Board effects and pop-ups: star bursts only while "particle" is 0 with the rules unchanged,
// blasts on their cells for their time (or frozen), and the score pop-up's two forms.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/director/Director.h"
#include "src/play/presentation/BoardEffects.h"
#include "src/play/presentation/ScoreSprite.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/play/presentation/PresentationTestSupport.h"

namespace {

using namespace bz::play;
using presentation_test::BoardFixture;

class BoardEffectsTest : public BoardFixture {
 protected:
  int countEffects(bool wantParticles) {
    int n = 0;
    for (bz::Node* child : board->effectLayer()->getChildren()) {
      const bool isParticle = dynamic_cast<bz::ParticleSystem*>(child) != nullptr;
      n += child && isParticle == wantParticles && (wantParticles || dynamic_cast<BlockSpecialBoomEffect*>(child));
    }
    return n;
  }

  // Lays a row of four kind-1 blocks on cells 0..3 with a square bomb on cell 3 and drags it.
  int dragRowWithBomb() {
    for (int c = 0; c < 4; ++c) blockAt(c).setBlockType(1);
    for (int c = 6; c < 10; ++c) blockAt(c).setBlockType(2 + c % 2);
    blockAt(3).setSpecial(bz::rules::SPECIAL_CODE_SQUARE);
    frames(1);
    core->touchBegan(bz::rules::BlockManager::getBlockPos(0));
    for (int c = 1; c < 4; ++c) core->touchMoved(bz::rules::BlockManager::getBlockPos(c));
    core->touchEnded();
    return core->score.realMyScoreGet();
  }
};

TEST_F(BoardEffectsTest, ParticleSettingOnlyDropsTheStarBursts) {
  int scores[2] = {0, 0};
  int bursts[2] = {0, 0};
  for (int particle = 0; particle < 2; ++particle) {
    srand48(5);
    persistedSetInt("particle", particle);
    startBoard();
    dragRowWithBomb();
    bursts[particle] = countEffects(true);
    frames(30);  // the bomb goes off, the refill follows
    scores[particle] = core->score.realMyScoreGet();
    if (particle == 0) {
      const bz::ParticleConfig c = StarParticle::config(1, 0);
      EXPECT_EQ(c.totalParticles, 11);
      EXPECT_EQ(c.blend, (bz::BlendFunc{bz::BlendFactor::One, bz::BlendFactor::OneMinusSrcAlpha}));
    }
    board->removeFromParent();
    board = nullptr;
    scheduler.clear();
  }
  EXPECT_EQ(bursts[0], 4);
  EXPECT_EQ(bursts[1], 0);
  EXPECT_GT(scores[0], 0);
  EXPECT_EQ(scores[0], scores[1]);
}

TEST_F(BoardEffectsTest, StarBurstColoursFollowKindAndBlockSet) {
  EXPECT_FLOAT_EQ(StarParticle::config(1, 2).startColor.r, 0.67f);
  EXPECT_FLOAT_EQ(StarParticle::config(1, 0).startColor.b, 1.0f);
  EXPECT_FLOAT_EQ(StarParticle::config(4, 0).startColor.r, 0.96f);
  EXPECT_FLOAT_EQ(StarParticle::config(4, 1).startColor.r, 0.88f);
  EXPECT_FLOAT_EQ(StarParticle::config(1, 0).endColorVar.a, 0.f);
  EXPECT_FLOAT_EQ(StarParticle::config(3, 0).endColorVar.a, 0.9f);
}

TEST_F(BoardEffectsTest, BlastsShowForTheirTimeFrozenOnesStay) {
  startBoard();
  CellEffects* cell = board->cellEffects(14);
  const bz::rules::BoardPoint centre = bz::rules::BlockManager::getBlockPos(14);
  EXPECT_EQ(cell->slot(3)->getPosition(), bz::Vec2(centre.x, centre.y));
  EXPECT_EQ(cell->slot(3)->getBlendFunc(), bz::BlendFunc::screen());

  // The bomb's own cell: turns and fades over 0.35 s.
  board->onBombSetOff(blockAt(14));
  EXPECT_TRUE(cell->slot(0)->isVisible());
  frames(10);
  const float t = 10 * engine.dt();
  EXPECT_NEAR(cell->slot(0)->getRotation(), t * 90 / 0.35f, 0.5f);
  EXPECT_NEAR(cell->slot(1)->getScale(), 1 + t * 0.5f / 0.35f, 0.01f);
  EXPECT_NEAR(cell->slot(1)->getOpacity(), 255 - t * 255 / 0.35f, 1.5f);
  frames(12);
  EXPECT_FALSE(cell->slot(0)->isVisible());
  EXPECT_FALSE(cell->slot(1)->isVisible());

  // A cross blast delayed by 0.1 s, then 0.35 s on screen, then gone.
  board->onBlastEffect(14, 1, 0.1f, false);
  frames(5);
  EXPECT_FALSE(cell->slot(3)->isVisible());
  frames(2);
  EXPECT_TRUE(cell->slot(3)->isVisible());
  EXPECT_EQ(cell->slot(3)->getTextureRect(), blastRectForIndex(10));
  frames(21);
  EXPECT_FALSE(cell->slot(3)->isVisible());
  EXPECT_EQ(countEffects(false), 0);

  // Frozen: two frames and it stays until the tutorial hides every blast.
  board->onBlastEffect(14, 0, 0, true);
  frames(60);
  EXPECT_TRUE(cell->slot(2)->isVisible());
  EXPECT_EQ(cell->slot(2)->getTextureRect(), blastRectForIndex(1));
  EXPECT_EQ(countEffects(false), 1);
  board->hideAllBlastSlots();
  frames(1);
  EXPECT_FALSE(cell->slot(2)->isVisible());
  EXPECT_EQ(countEffects(false), 0);
}

TEST_F(BoardEffectsTest, OverlappingBlastsOnOneCellDoNotCutEachOtherOff) {
  startBoard();
  CellEffects* cell = board->cellEffects(5);
  board->onBlastEffect(5, 2, 0, false);
  frames(15);
  board->onBlastEffect(5, 2, 0, false);  // a second colour blast reaches the cell
  frames(10);                            // the first one's time is over
  EXPECT_TRUE(cell->slot(4)->isVisible());
  frames(12);
  EXPECT_FALSE(cell->slot(4)->isVisible());
}

class ScoreSpriteTest : public BoardFixture {};

TEST_F(ScoreSpriteTest, FourRisesPlainFiveShowsTheBadge) {
  // Held here so that the test can still ask them where they are after they removed themselves.
  bz::RefPtr<ScoreSprite> plain = ScoreSprite::create(bz::Vec2(100, 200), 480, 4);
  bz::RefPtr<ScoreSprite> badged = ScoreSprite::create(bz::Vec2(100, 200), 1250, 5);
  gameLayer->addChild(plain.get());
  gameLayer->addChild(badged.get());
  EXPECT_EQ(plain->badge(), nullptr);
  ASSERT_NE(badged->badge(), nullptr);
  // The badge carries one digit: 5.
  ASSERT_EQ(badged->badge()->getChildrenCount(), 1u);
  auto* digit = dynamic_cast<bz::Sprite*>(badged->badge()->getChildren()[0]);
  EXPECT_EQ(digit->getTextureRect(), uiRectGet(UI_SCORE_DIGIT_0 + 5));
  EXPECT_EQ(digit->getPosition(), bz::Vec2(-6, 18));
  EXPECT_EQ(badged->badge()->getOpacity(), 0);

  bz::Node* firstDigit = plain->number()->getChildren()[0];
  const float y0 = firstDigit->getPositionY();
  engine.stepSeconds(0.53f);
  EXPECT_NEAR(firstDigit->getPositionY(), y0 + 30, 0.01f);
  EXPECT_EQ(badged->badge()->getOpacity(), 255);
  engine.stepSeconds(0.3f);
  EXPECT_EQ(plain->getParent(), nullptr);   // gone after 0.8 s
  EXPECT_NE(badged->getParent(), nullptr);  // the badge form lasts 1.2 s
  engine.stepSeconds(0.4f);
  EXPECT_EQ(badged->getParent(), nullptr);
}

TEST_F(ScoreSpriteTest, NumberStaysOnScreenAndTwoDigitBadges) {
  ScoreSprite* right = ScoreSprite::create(bz::Vec2(315, 200), 1234567, 12);
  ScoreSprite* left = ScoreSprite::create(bz::Vec2(0, 200), 1234567, 3);
  for (ScoreSprite* pop : {right, left}) {
    bz::Sprite* n = pop->number();
    const float width = n->getContentSize().width * n->getScale();
    const float x = n->getPositionX() - (pop == right ? 20 : 0);  // the badge form starts 20 right
    EXPECT_GE(x, 0);
    EXPECT_LE(x + width, 320.f + 0.01f);
  }
  EXPECT_EQ(right->badge()->getChildrenCount(), 2u);
  EXPECT_EQ(right->badge()->getChildren()[0]->getPosition(), bz::Vec2(-28, 18));
}

TEST_F(ScoreSpriteTest, WarmUpSitsBehindEverythingAndLeaves) {
  ScoreSprite::warmUp(gameLayer);
  int behind = 0;
  for (bz::Node* child : gameLayer->getChildren()) behind += child && child->getZOrder() == -10;
  EXPECT_EQ(behind, 3);
  // The pop-up only loads its pictures: nothing of it may show over the board.
  engine.step(1);
  for (const bz::RecordedQuad& q : engine.drawList())
    for (auto* n = static_cast<const bz::Node*>(q.owner); n; n = n->getParent())
      EXPECT_EQ(dynamic_cast<const ScoreSprite*>(n), nullptr);
  engine.stepSeconds(1.3f);
  behind = 0;
  for (bz::Node* child : gameLayer->getChildren()) behind += child && child->getZOrder() == -10;
  EXPECT_EQ(behind, 0);
}

}  // namespace
