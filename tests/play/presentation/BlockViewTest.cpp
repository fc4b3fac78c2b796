// The block pictures: which body, face, overlay and label a block shows as the rules change it,
// how a landing moves, the idle blinks, and the board's clip.
#include <gtest/gtest.h>

#include <set>

#include "engine/action/Action.h"
#include "engine/render/TextureCache.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/presentation/BlockView.h"
#include "src/state/PersistedKeys.h"
#include "tests/play/presentation/PresentationTestSupport.h"

namespace {

using bz::play::BlockView;
using namespace bz::play;
using presentation_test::BoardFixture;
using presentation_test::quadsUnder;
using presentation_test::shownUnder;

class BlockViewTest : public BoardFixture {
 protected:
  // Textures and rectangles the view drew last frame.
  std::set<const bz::Node*> drawnNodes(const bz::Node* view) {
    std::set<const bz::Node*> out;
    for (const bz::RecordedQuad* q : quadsUnder(engine, view)) out.insert(static_cast<const bz::Node*>(q->owner));
    return out;
  }
};

TEST_F(BlockViewTest, KindChangeShowsOnlyTheNewBodyAndNormalFace) {
  startBoard();
  bz::rules::BlockObject& b = blockAt(14);
  b.setBlockType(2);
  b.setSpecial(bz::rules::SPECIAL_CODE_SQUARE);
  b.multipleBlockGen(3);
  frames(1);
  BlockView* view = board->viewFor(b);
  ASSERT_TRUE(view->isBomb());
  ASSERT_NE(view->body()->getChildByTag(kMultipleLabelTag), nullptr);

  b.setBlockType(5);  // clears bomb and label in the rules
  frames(1);
  EXPECT_EQ(view->kind(), 5);
  const std::set<const bz::Node*> drawn = drawnNodes(view);
  EXPECT_EQ(drawn, (std::set<const bz::Node*>{view->bodyOf(5), view->faceOf(5, BLOCK_FACE_NORMAL)}));
  EXPECT_EQ(view->bodyOf(5)->getTextureRect(), getBlockRectForIndex(11));
  EXPECT_EQ(view->bodyOf(5)->getTexture(), bz::TextureCache::shared().textureForKey("face_02.png"));
  EXPECT_EQ(view->faceOf(5, BLOCK_FACE_NORMAL)->getTextureRect(), getBlockRectForIndex(12));
  EXPECT_EQ(view->faceOf(5, BLOCK_FACE_NORMAL)->getTag(), 300);
  EXPECT_EQ(view->body()->getChildByTag(kMultipleLabelTag), nullptr);
  EXPECT_FLOAT_EQ(view->body()->getScale(), 53 * 0.95f / 70);
}

TEST_F(BlockViewTest, HurryModeFacesAndRecycledBlockShowsHurryAtOnce) {
  startBoard();
  board->setHurryMode(true);
  bz::rules::BlockObject& b = blockAt(3);
  BlockView* view = board->viewFor(b);
  EXPECT_EQ(view->face(), BLOCK_FACE_HURRY);

  // Recycled into the same kind: the count alone tells the mirror to show it afresh.
  b.setBlockType(b.kind);
  ++b.recycleCount;
  frames(1);
  bz::Sprite* hurry = view->faceOf(view->kind(), BLOCK_FACE_HURRY);
  EXPECT_TRUE(shownUnder(hurry, view));
  EXPECT_EQ(hurry->getTag(), 302);
  EXPECT_GT(hurry->getNumberOfRunningActions(), 0u);  // effects level 2 animates it
  EXPECT_FALSE(view->faceOf(view->kind(), BLOCK_FACE_NORMAL)->isVisible());

  // Selected, then deselected in hurry mode: back to hurry, not normal.
  b.isSelected = true;
  frames(1);
  EXPECT_EQ(view->face(), BLOCK_FACE_SELECTED);
  b.isSelected = false;
  frames(1);
  EXPECT_EQ(view->face(), BLOCK_FACE_HURRY);

  // Effects level below 2: the still hurry picture.
  appInfo.effect_level = 1;
  board->setHurryMode(true);
  EXPECT_EQ(hurry->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(hurry->getTextureRect(), getBlockRectForIndex(faceStillCell(BLOCK_FACE_HURRY, view->kind())));

  board->showEndFaces();
  EXPECT_TRUE(view->faceOf(view->kind(), BLOCK_FACE_END)->isVisible());
  EXPECT_FALSE(hurry->isVisible());
}

TEST_F(BlockViewTest, BombOverlaysBlendAndAnimateByType) {
  startBoard();
  bz::rules::BlockObject& b = blockAt(8);
  BlockView* view = board->viewFor(b);
  const int k = b.kind;
  const float base = view->baseScale();
  b.setSpecial(bz::rules::SPECIAL_CODE_CROSS);
  frames(1);
  bz::Sprite* first = view->overlayOf(k, 1, 0);
  bz::Sprite* second = view->overlayOf(k, 1, 1);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(view->overlayOf(k, 0, 0)->isVisible());
  EXPECT_EQ(first->getZOrder(), -1);
  EXPECT_EQ(first->getBlendFunc(), bz::BlendFunc::screen());
  frames(11);  // 0.2 s since the overlay started with the first frame
  EXPECT_NEAR(first->getScale() * base, 1.6f, 1e-3);
  frames(12);
  EXPECT_NEAR(first->getScale() * base, 1.2f, 1e-3);
  EXPECT_NEAR(second->getRotation(), 360.f * 0.4f / 5.f, 0.01f);

  // A colour bomb: the back picture keeps changing colour, every 0.1 s, for seconds on end.
  bz::rules::BlockObject& c = blockAt(20);
  c.setSpecial(bz::rules::SPECIAL_CODE_COLOR);
  frames(1);
  BlockView* cv = board->viewFor(c);
  bz::Sprite* back = cv->overlayOf(c.kind, 2, 1);
  EXPECT_EQ(back->getBlendFunc(), bz::BlendFunc::screen());
  int arrivals = 0;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    for (const bz::Color3B& want : specailColorList) arrivals += back->getColor() == want ? 1 : 0;
  }
  // 10 s at 0.1 s per colour; a colour reached is shown for at most a frame before the next tint.
  EXPECT_GE(arrivals, 90);
  EXPECT_GT(back->getNumberOfRunningActions(), 0u);

  // No longer a bomb (recycled): everything stops.
  c.setBlockType(c.kind);
  ++c.recycleCount;
  frames(2);
  EXPECT_FALSE(back->isVisible());
  EXPECT_EQ(back->getNumberOfRunningActions(), 0u);
}

TEST_F(BlockViewTest, MultiplierLabelSizeAndPlace) {
  startBoard();
  BlockView* small = viewAt(0);
  BlockView* large = viewAt(1);
  small->multipleBlockGen(3);
  large->multipleBlockGen(12);
  auto labelOf = [](BlockView* v) { return v->body()->getChildByTag(kMultipleLabelTag); };
  ASSERT_NE(labelOf(small), nullptr);
  ASSERT_NE(labelOf(large), nullptr);
  EXPECT_NEAR(labelOf(small)->getScale() * small->baseScale(), 0.9f, 1e-4);
  EXPECT_NEAR(labelOf(large)->getScale() * large->baseScale(), 0.7f, 1e-4);
  auto offsetFromCentre = [](BlockView* v, bz::Node* label) {
    const bz::Node* body = v->body();
    const float mid = label->getPositionX() + label->getContentSize().width * label->getScale() / 2;
    return mid - body->getContentSize().width / 2;
  };
  EXPECT_FLOAT_EQ(offsetFromCentre(small, labelOf(small)), -3.f);
  EXPECT_FLOAT_EQ(offsetFromCentre(large, labelOf(large)), 3.f);
  EXPECT_FLOAT_EQ(labelOf(large)->getPositionY(), large->body()->getContentSize().height / 2);
  // A new label replaces the old one.
  large->multipleBlockGen(4);
  int labels = 0;
  for (bz::Node* child : large->body()->getChildren()) labels += child && child->getTag() == kMultipleLabelTag;
  EXPECT_EQ(labels, 1);
}

TEST_F(BlockViewTest, FinalePopsTheLabelUpAndAway) {
  startBoard();
  bz::rules::BlockObject& b = blockAt(10);
  b.multipleBlockGen(5);
  frames(1);
  BlockView* view = board->viewFor(b);
  bz::Node* label = view->body()->getChildByTag(kMultipleLabelTag);
  ASSERT_NE(label, nullptr);
  const float y0 = label->convertToWorldSpace(bz::Vec2(0, 0)).y;
  b.isMultiple = false;  // what the finale's rule does
  board->onMultiplierPopped(b);
  frames(6);  // 0.1 s: the mirror must not take it away early
  ASSERT_EQ(label->getParent(), view->body());
  EXPECT_NEAR(label->convertToWorldSpace(bz::Vec2(0, 0)).y, y0 + 10, 0.5f);
  EXPECT_NEAR(label->getOpacity(), 128, 3);
  EXPECT_EQ(view->multipleShown(), 0);
  frames(7);
  for (bz::Node* child : view->body()->getChildren()) {
    EXPECT_NE(child, label);
  }
}

TEST_F(BlockViewTest, LandingSquashJumpAndFirstBombRing) {
  startBoard();
  bz::rules::BlockObject& b = blockAt(7);
  BlockView* view = board->viewFor(b);
  const float base = view->baseScale();
  const float halfHeight = view->body()->getContentSize().height * base / 2;
  b.setSpecial(bz::rules::SPECIAL_CODE_SQUARE);
  frames(1);
  b.isLanding = true;
  board->onBlockLanded(b, true);
  EXPECT_EQ(view->body()->getAnchorPoint(), bz::Vec2(0.5f, 0));
  const bz::Vec2 rest = view->picturePosition();
  EXPECT_EQ(rest, bz::Vec2(bz::rules::BlockManager::getBlockPos(7).x, bz::rules::BlockManager::getBlockPos(7).y));
  EXPECT_FLOAT_EQ(view->body()->getPositionY(), rest.y - halfHeight);
  bz::Node* rails = nullptr;
  for (bz::Node* child : board->getChildren()) {
    if (dynamic_cast<SpecialBoomGenEffect*>(child)) rails = child;
  }
  ASSERT_NE(rails, nullptr);
  EXPECT_EQ(rails->getZOrder(), 10);

  frames(12);  // 0.2 s: squashed, the jump starts
  EXPECT_NEAR(view->body()->getScaleX(), 1.2f * base, 1e-4);
  EXPECT_NEAR(view->body()->getScaleY(), 0.8f * base, 1e-4);
  frames(9);  // 0.35 s: in the air
  EXPECT_GT(view->body()->getPositionY(), rest.y - halfHeight + 5);
  EXPECT_TRUE(b.isLanding);
  frames(9);  // 0.5 s: done
  EXPECT_FALSE(b.isLanding);
  EXPECT_EQ(view->body()->getAnchorPoint(), bz::Vec2(0.5f, 0.5f));
  EXPECT_EQ(view->body()->getPosition(), rest);
  bz::Sprite* ring = view->ringPicture(0);
  EXPECT_TRUE(ring->isVisible());
  EXPECT_NEAR(ring->getScale(), 0.42f * base, 0.05f);
  EXPECT_EQ(ring->getBlendFunc(), bz::BlendFunc::screen());
  EXPECT_EQ(ring->getPosition(), rest);
  EXPECT_LT(ring->getZOrder(), 0);
  frames(25);
  EXPECT_FALSE(ring->isVisible());
  frames(30);  // the rails are gone after 1 s
  for (bz::Node* child : board->getChildren()) EXPECT_EQ(dynamic_cast<SpecialBoomGenEffect*>(child), nullptr);
}

TEST_F(BlockViewTest, SelectingCutsALandingShortWithoutFinishingItLater) {
  startBoard();
  bz::rules::BlockObject& b = blockAt(9);
  BlockView* view = board->viewFor(b);
  b.isLanding = true;
  board->onBlockLanded(b, false);
  frames(3);
  ASSERT_TRUE(b.selectBlock());
  frames(1);
  EXPECT_FALSE(view->isLandingShown());
  EXPECT_EQ(view->body()->getAnchorPoint(), bz::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(view->body()->getScale(), view->baseScale());
  // Nothing is left that would finish the old landing (and pull a recycled block down) later.
  EXPECT_EQ(view->body()->getNumberOfRunningActions(), 0u);
}

TEST_F(BlockViewTest, IdleBlinksOnlyAtRestOutsideHurryAndOneSecondApart) {
  startBoard();
  std::vector<int> starts(board->viewCount(), 0);
  std::vector<bool> wasRunning(board->viewCount(), false);
  for (int f = 0; f < 3000; ++f) {
    frames(1);
    for (size_t i = 0; i < board->viewCount(); ++i) {
      const bool running = board->viewAt(i)->isBlinkRunning();
      if (running && !wasRunning[i]) {
        ++starts[i];
        EXPECT_EQ(board->viewAt(i)->face(), BLOCK_FACE_RANDOM);
      }
      wasRunning[i] = running;
    }
  }
  int total = 0;
  for (int s : starts) total += s;
  // 36 blocks x 3000 frames at 1/1000 (less the second each blink holds): about 100.
  EXPECT_GT(total, 50);
  EXPECT_LT(total, 160);

  board->setHurryMode(true);
  frames(600);
  for (size_t i = 0; i < board->viewCount(); ++i) EXPECT_FALSE(board->viewAt(i)->face() == BLOCK_FACE_RANDOM);
}

TEST_F(BlockViewTest, BoardClipsToTheBoardWindow) {
  startBoard();
  gameLayer->setPosition(0, 44);  // a tall screen moves the game layer up
  bz::rules::BlockObject& waiting = blockAt(35);
  waiting.pictureY = 500;  // above the window, as a new block waiting to fall
  frames(1);
  const bz::Rect want(0, 64, 320, 350);
  int drawn = 0;
  for (const bz::RecordedQuad* q : quadsUnder(engine, board.get())) {
    ++drawn;
    ASSERT_TRUE(q->scissored);
    EXPECT_EQ(q->scissor, want);
  }
  EXPECT_GT(drawn, 36);
  EXPECT_EQ(engine.renderer().scissorDepth(), 0);
}

TEST_F(BlockViewTest, OtherBlockSetsHaveNoFacesAndTheirOwnScale) {
  bz::rules::setBoardGeometry(6, 6, 53, 1);
  startBoard({}, 1);
  BlockView* view = viewAt(0);
  EXPECT_EQ(view->faceOf(view->kind(), BLOCK_FACE_NORMAL), nullptr);
  EXPECT_NEAR(view->body()->getScale() * view->body()->getContentSize().width, 53 * 0.9f, 1e-3);
  const std::string names[6] = {"", "a_01.png", "b_01.png", "c_01.png", "d_01.png", "e_01.png"};
  EXPECT_EQ(view->body()->getTexture(), bz::TextureCache::shared().textureForKey(names[view->kind()]));
  view->setSpecial(bz::rules::SPECIAL_CODE_COLOR);
  EXPECT_EQ(view->overlayOf(view->kind(), 2, 1)->getTexture(),
            bz::TextureCache::shared().textureForKey(names[view->kind()].substr(0, 2) + "04.png"));
}

}  // namespace
