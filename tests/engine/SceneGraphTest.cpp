// The scene graph: drawing order, safe changes during walks, colour cascading, transforms,
// placeholders for missing pictures, labels, timers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Contract.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/TextHooks.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

// Gives each test a headless engine with an empty scene already running. The nodes a test makes
// are autoreleased, so bare pointers to them stay good only while a parent or a RefPtr holds them.
class SceneGraphTest : public ::testing::Test {
 protected:
  SceneGraphTest() {
    scene_ = Scene::create();
    fx_.run(scene_);
  }
  // The parent's reference keeps the sprite alive after this returns, so callers may hold the bare
  // pointer until they remove it. Mind the argument order: tag comes first here, while addChild
  // takes z before tag.
  Sprite* picture(int tag, Node* parent, int z) {
    Sprite* s = Sprite::create("tile.png");
    parent->addChild(s, z, tag);
    return s;
  }
  // Reads the quads in the order they were recorded, so comparing the result checks drawing order
  // and presence at once. Nodes that record no quad, such as the scene itself, leave no entry.
  std::vector<int> drawnTags() const {
    std::vector<int> tags;
    for (const RecordedQuad& q : fx_.drawList()) tags.push_back(q.tag);
    return tags;
  }

  HeadlessFixture fx_;
  // Not an owning pointer; it relies on the running engine to hold the scene.
  Scene* scene_ = nullptr;
};

// Sorted by z, the children fall into -1: 2, 4; 0: 3, 5; 1: 1. The parent's own quad goes between
// the negative group and the rest, which gives 2, 4, 100, 3, 5, 1.
TEST_F(SceneGraphTest, ChildrenDrawByZThenArrivalWithNegativeZBehindTheParent) {
  Sprite* parent = picture(100, scene_, 0);
  picture(1, parent, 1);
  picture(2, parent, -1);
  picture(3, parent, 0);
  picture(4, parent, -1);
  picture(5, parent, 0);
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{2, 4, 100, 3, 5, 1}));

  // Reordering counts as a new arrival: to the end of its new z.
  parent->reorderChild(parent->getChildByTag(3), 0);
  // Moving from z 1 to -1 puts tag 1 behind 2 and 4, which were there first, but still before the
  // parent's quad.
  parent->getChildByTag(1)->setZOrder(-1);
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{2, 4, 1, 100, 5, 3}));
}

// Removes or adds nodes while the scene is being drawn.
class Meddler : public Sprite {
 public:
  static Meddler* create() {
    auto* m = autoreleased(new Meddler());
    m->setTexture(TextureCache::shared().addImage("tile.png"));
    return m;
  }
  // The node records its own quad before it meddles, so it still shows in the frame in which it
  // removes itself. Each request is cleared once it is carried out, so it acts in one frame and
  // not in those that follow.
  void draw(Renderer& renderer, const AffineTransform& world) override {
    Sprite::draw(renderer, world);
    if (victim) {
      victim->removeFromParent();
      victim = nullptr;
    }
    if (hide) {
      hide->setVisible(false);
      hide = nullptr;
    }
    // The members below are still read after removeFromParent, so the walk has to keep this node
    // alive until draw returns.
    if (removeSelf) {
      removeSelf = false;
      removeFromParent();
    }
    // At z -5 the new node belongs before nodes that were already drawn in this frame, so a walk
    // that picked it up at once would show it out of order.
    if (addTo) {
      addTo->addChild(Sprite::create("tile.png"), -5, 77);
      addTo = nullptr;
    }
  }
  // The targets are not retained, so a test must keep them alive until the draw that uses them.
  Node* victim = nullptr;
  Node* hide = nullptr;
  bool removeSelf = false;
  Node* addTo = nullptr;
};

TEST_F(SceneGraphTest, RemovingAndAddingDuringDrawingIsSafeAndTakesEffectInOrder) {
  TextureCache::shared().addImage("tile.png");  // cached for good; not part of the count
  // The baseline is taken before the first node is made, so any node still alive at the end shows
  // up as a difference.
  long before = Ref::liveCount();
  Meddler* meddler = Meddler::create();
  scene_->addChild(meddler, 0, 10);
  Sprite* later = picture(11, scene_, 1);
  picture(12, later, 0);
  // Without this reference the removal could free the sprite, and the checks on its parent and
  // count below would read freed memory.
  RefPtr<Sprite> watch = later;
  meddler->victim = later;  // a sibling not drawn yet in this frame
  // Both requests are served in one draw: the sibling at z 1 and its child 12 vanish from the
  // current frame, while node 77 shows up in the next.
  meddler->addTo = scene_;
  fx_.step();
  // The removed sibling is gone from this very frame on; the added node waits for the next one.
  EXPECT_EQ(drawnTags(), (std::vector<int>{10}));
  EXPECT_EQ(later->getParent(), nullptr);
  EXPECT_EQ(later->getReferenceCount(), 1u);  // only ours: the scene let go after its walk
  watch.reset();
  fx_.step();
  // 77 is at z -5 and the meddler at 0, so the newcomer is drawn first although it was added last.
  EXPECT_EQ(drawnTags(), (std::vector<int>{77, 10}));

  meddler->removeSelf = true;  // the node being drawn removes itself
  // Two frames are needed: the first still records 10 before the node removes itself, and the
  // second shows that it is gone.
  fx_.step(2);
  EXPECT_EQ(drawnTags(), (std::vector<int>{77}));
  scene_->removeChildByTag(77);
  fx_.step();
  EXPECT_EQ(Ref::liveCount(), before);  // the removed nodes were freed after the walk (ASan checks the rest)
}

// The walk keeps a list of the shown children; it must follow every change in time and in order.
TEST_F(SceneGraphTest, HiddenChildrenAreSkippedAndComeBackInTheirPlace) {
  // Tag 3 sits at z -1 and tags 1 and 2 at 0, so both the part of the list before the parent and
  // the part after it are put to the test.
  Sprite* parent = picture(100, scene_, 0);
  for (int tag : {1, 2, 3}) picture(tag, parent, tag == 3 ? -1 : 0);
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{3, 100, 1, 2}));
  parent->getChildByTag(1)->setVisible(false);
  parent->getChildByTag(3)->setVisible(false);
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{100, 2}));
  parent->getChildByTag(1)->setVisible(true);  // before 2 again, where it always was
  // A child added visible and hidden before any frame must not reach the draw list, yet it has to
  // keep its place after 2 for when it is shown.
  picture(4, parent, 0)->setVisible(false);    // added hidden
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{100, 1, 2}));
  parent->getChildByTag(4)->setVisible(true);
  parent->getChildByTag(3)->setVisible(true);
  // With 3 and 4 shown again, the z 0 group stands as 1, 2, 4; the reorder turns it into 2, 4, 1.
  parent->reorderChild(parent->getChildByTag(1), 0);  // to the end of its z
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{3, 100, 2, 4, 1}));

  // Hidden by a sibling's draw: not drawn in that very frame, nor after.
  Meddler* meddler = Meddler::create();
  parent->addChild(meddler, 0, 10);
  // Moves 2 behind the meddler, giving 4, 1, 10, 2 at z 0. Otherwise 2 would already be drawn by
  // the time the meddler hides it, and the test would prove nothing about the current frame.
  parent->reorderChild(parent->getChildByTag(2), 0);
  meddler->hide = parent->getChildByTag(2);
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{3, 100, 4, 1, 10}));
  // The second frame runs with no request left, so it checks that the list itself was updated and
  // not just skipped over once.
  fx_.step();
  EXPECT_EQ(drawnTags(), (std::vector<int>{3, 100, 4, 1, 10}));
}

// Adds a sibling to its parent from within onEnter, that is, while the parent may still be going
// through its children to enter them.
class Greeter : public Node {
 public:
  static Greeter* create() { return autoreleased(new Greeter()); }
  void onEnter() override {
    Node::onEnter();
    ++enters;
    if (getParent() && !spawned) {
      spawned = true;
      auto* sibling = Greeter::create();
      // Marked before it is added, because a sibling that enters unmarked would add another one,
      // and so on without end.
      sibling->spawned = true;
      getParent()->addChild(sibling, 0, 99);
    }
  }
  void onExit() override {
    ++exits;
    Node::onExit();
  }
  int enters = 0, exits = 0;
  bool spawned = false;
};

// The sibling could be entered twice: once by addChild and once more when the parent's own pass
// over its children reaches it. Both counters must therefore end at exactly 1.
TEST_F(SceneGraphTest, ANodeAddedByASiblingsOnEnterEntersExactlyOnce) {
  RefPtr<Scene> fresh = Scene::create();
  auto* g = Greeter::create();
  fresh->addChild(g);
  fx_.director().replaceScene(fresh.get());
  // The checks wait for a frame after replaceScene, so the new scene has been entered by then.
  fx_.step();
  auto* sibling = dynamic_cast<Greeter*>(fresh->getChildByTag(99));
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(g->enters, 1);
  EXPECT_EQ(sibling->enters, 1);
  EXPECT_TRUE(sibling->isRunning());
}

// Both nodes get the same action and timer, so the cleanup flag is the one difference between
// them. The RefPtrs keep them alive while they have no parent.
TEST_F(SceneGraphTest, RemoveWithCleanupStopsActionsAndTimersWithoutKeepsThem) {
  RefPtr<Node> kept = Node::create();
  RefPtr<Node> cleaned = Node::create();
  int ticks = 0;
  for (Node* n : {kept.get(), cleaned.get()}) {
    scene_->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    // An interval of 0 fires once per frame, so two nodes over one frame make two ticks.
    n->schedule([&](float) { ++ticks; }, 0, "tick");
  }
  fx_.step(1);
  EXPECT_EQ(ticks, 2);
  kept->removeFromParentAndCleanup(false);
  cleaned->removeFromParent();
  // Five frames outside the scene add no ticks for either node: one has lost its timer, the
  // other's is merely on hold.
  fx_.step(5);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(cleaned->isScheduled("tick"));

  scene_->addChild(kept.get());  // picks up where it stopped
  fx_.step(1);
  EXPECT_EQ(ticks, 3);
  // 60 points in one second is 1 point per frame at 60 frames a second. The node ran for one frame
  // before the removal and one after, hence 2; the five frames in between do not count.
  EXPECT_NEAR(kept->getPositionX(), 2, 1e-3f);
}

// Counts its own destruction in an integer owned by the test, which must outlive the token.
class Token : public Ref {
 public:
  explicit Token(int* deaths) : deaths_(deaths) {}
  ~Token() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST_F(SceneGraphTest, ANodeKeepsItsUserObjectUntilReplacedOrFreed) {
  int deaths = 0;
  RefPtr<Node> node = Node::create();
  Token* first = makeAutoreleased<Token>(&deaths);
  node->setUserObject(first);
  node->setUserObject(first);  // setting it again keeps the one reference
  // Drains the pool's reference, so from here on the node alone keeps the token alive. The same
  // drain drops the pool's hold on the node, leaving the RefPtr as its owner.
  AutoreleasePool::current().drain();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(node->getUserObject(), first);

  Token* second = makeAutoreleased<Token>(&deaths);
  node->setUserObject(second);
  AutoreleasePool::current().drain();
  EXPECT_EQ(deaths, 1);  // the node was the first one's last owner
  EXPECT_EQ(node->getUserObject(), second);

  // Dropping the last reference to the node must also release the user object it still holds.
  node = nullptr;
  AutoreleasePool::current().drain();
  EXPECT_EQ(deaths, 2);
}

// Cascading is a flag on the parent that passes its values to direct children; each level needs
// its own flag to pass them further.
TEST_F(SceneGraphTest, OpacityAndColourCascadeOnlyWhereEnabled) {
  Sprite* parent = picture(1, scene_, 0);
  Sprite* child = picture(2, parent, 0);
  Sprite* grandchild = picture(3, child, 0);
  parent->setOpacity(128);
  parent->setColor({255, 0, 0});
  child->setOpacity(128);
  fx_.step();
  EXPECT_EQ(fx_.quadsWithTag(2)[0]->opacity, 128);  // no cascade: its own
  EXPECT_EQ(fx_.quadsWithTag(2)[0]->color, Color3B(255, 255, 255));

  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  fx_.step();
  EXPECT_EQ(fx_.quadsWithTag(1)[0]->opacity, 128);
  // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25, stored as 64. Colour works
  // per channel, so white under red gives red.
  EXPECT_EQ(fx_.quadsWithTag(2)[0]->opacity, 64);
  EXPECT_EQ(fx_.quadsWithTag(2)[0]->color, Color3B(255, 0, 0));
  EXPECT_EQ(fx_.quadsWithTag(3)[0]->opacity, 255);  // the child itself does not cascade
  // The two getters must agree with what was drawn, for the child that inherits as well as for the
  // grandchild that does not.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->computeDisplayedOpacity(), 255);
  EXPECT_EQ(child->computeDisplayedOpacity(), 64);

  // Hiding the parent takes the whole subtree with it, so nothing is left to draw although the
  // other two are still marked visible.
  parent->setVisible(false);
  fx_.step();
  EXPECT_TRUE(fx_.drawList().empty());
}

// Traced for the sprite: local (5, 0) doubles to (10, 0), turns clockwise to (0, -10) and, moved
// by (100, 50), lands at (100, 40).
TEST_F(SceneGraphTest, TransformsPlaceQuadsAndConvertPointsBothWays) {
  Node* holder = Node::create();
  holder->setPosition(100, 50);
  holder->setScale(2);
  holder->setRotation(90);  // clockwise: local +x points down the screen
  scene_->addChild(holder);
  Sprite* s = Sprite::create("tile.png", Rect(0, 0, 10, 20));
  s->setPosition(5, 0);
  holder->addChild(s, 0, 1);
  fx_.step();
  // The sprite's centre sits at local (5, 0) of the holder: 10 points below the holder.
  Rect box = fx_.quadsWithTag(1)[0]->bounds();
  EXPECT_NEAR(box.getMidX(), 100, 1e-3f);
  EXPECT_NEAR(box.getMidY(), 40, 1e-3f);
  EXPECT_NEAR(box.size.width, 40, 1e-3f);  // 20 high, doubled, turned on its side
  EXPECT_NEAR(box.size.height, 20, 1e-3f);

  Vec2 world = s->convertToWorldSpace({3, 4});
  Vec2 back = s->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 3, 1e-3f);
  EXPECT_NEAR(back.y, 4, 1e-3f);
  // The AR variant measures from the anchor, here the sprite's centre, so its origin matches the
  // middle of the box above. The plain variant measures from the lower left corner.
  Vec2 anchorWorld = s->convertToWorldSpaceAR({0, 0});
  EXPECT_NEAR(anchorWorld.x, 100, 1e-3f);
  EXPECT_NEAR(anchorWorld.y, 40, 1e-3f);

  // A zero scale must not turn point conversion into NaN.
  holder->setScale(0);
  // A transform scaled by zero has no inverse, so no particular point is expected, just finite
  // numbers.
  Vec2 p = s->convertToNodeSpace({1, 1});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// The layer covers the 320 by 480 screen and scales about its middle, so its lower left corner
// moves to (160 - 80, 240 - 120) = (80, 120). The sprite anchored at that corner moves with it and
// shrinks from 10 to 5.
TEST_F(SceneGraphTest, LayersScaleAboutTheScreenCentreFromTheirCorner) {
  Layer* layer = Layer::create();
  layer->setScale(0.5f);
  scene_->addChild(layer);
  Sprite* corner = Sprite::create("tile.png", Rect(0, 0, 10, 10));
  corner->setAnchorPoint({0, 0});
  layer->addChild(corner, 0, 1);
  fx_.step();
  Rect box = fx_.quadsWithTag(1)[0]->bounds();
  EXPECT_NEAR(box.getMinX(), 80, 1e-3f);  // 160 - 160 / 2
  EXPECT_NEAR(box.getMinY(), 120, 1e-3f);
  EXPECT_NEAR(box.size.width, 5, 1e-3f);
  EXPECT_EQ(layer->getBoundingBox(), Rect(80, 120, 160, 240));
}

// Node a was added first but sits at z 5, so b at z 1 is the first match. getChildByTag looks at
// direct children alone, while findDescendantByTag goes down the tree.
TEST_F(SceneGraphTest, LookupByTagFindsTheFirstInDrawingOrderAndSearchesDeep) {
  Node* a = Node::create();
  Node* b = Node::create();
  Node* deep = Node::create();
  scene_->addChild(a, 5, 7);
  scene_->addChild(b, 1, 7);
  b->addChild(deep, 0, 12345);
  EXPECT_EQ(scene_->getChildByTag(7), b);
  EXPECT_EQ(scene_->getChildByTag(12345), nullptr);
  EXPECT_EQ(scene_->findDescendantByTag(12345), deep);
  EXPECT_EQ(fx_.findByTag(12345), deep);
  EXPECT_EQ(scene_->getChildByTag<Layer>(7), nullptr);  // wrong kind
}

TEST_F(SceneGraphTest, BadTreeOperationsAreRefusedNotFatal) {
  LoggedContracts loggedOnly;  // the release path, in every build
  std::vector<std::string> lines;
  // The sink writes to a local vector, so it is taken out again before the test ends.
  setLogSink([&](const std::string& line) { lines.push_back(line); });
  Node* a = Node::create();
  Node* b = Node::create();
  scene_->addChild(a);
  a->addChild(b);
  scene_->addChild(b);  // already has a parent
  Node* root = Node::create();
  Node* leaf = Node::create();
  root->addChild(leaf);
  // The root has no parent, so the rule against a second parent does not stop this call; it takes
  // the cycle check to refuse it.
  leaf->addChild(root);  // would make a cycle
  a->addChild(nullptr);
  scene_->removeChild(b);  // not ours: nothing happens
  setLogSink(nullptr);
  EXPECT_EQ(b->getParent(), a);
  EXPECT_EQ(a->getParent(), scene_);
  EXPECT_EQ(root->getParent(), nullptr);
  // The lines come from the second parent, the cycle and the null child. Removing a node from a
  // parent that does not hold it is a quiet no-op.
  EXPECT_EQ(lines.size(), 3u);
}

TEST(ContractTest, ABrokenContractStopsADebugBuildAndIsOnlyLoggedInARelease) {
  {
    RefPtr<Node> parent = Node::create();
    // In a debug build the statement runs in a child process that must die with this message. In a
    // release build it simply runs here, and the count below shows that nothing was added.
    EXPECT_DEBUG_DEATH(parent->addChild(nullptr), "broken contract");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
  }
  // No frame runs here to empty the pool: empty it, or the leak checker counts the node.
  AutoreleasePool::current().drain();
}

// --- Pictures without artwork --------------------------------------------------------------------

TEST_F(SceneGraphTest, MissingPicturesBecomePlaceholdersOfTheSizeAskedFor) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& line) { lines.push_back(line); });
  // Set before the sprites are created, because placeholders are sized in pixels and this factor
  // decides how many go to a point.
  fx_.director().setContentScaleFactor(2);
  Sprite* whole = Sprite::create("nowhere.png");
  Sprite* cut = Sprite::create("sheet.png", Rect(465, 357, 14, 14));
  // The first cut reaches to 479 by 371 and this one to 500 by 600, so the sheet has to grow to
  // 500 by 600 points. It grows in place: both sprites share one texture object.
  Sprite* again = Sprite::create("sheet.png", Rect(0, 0, 500, 600));
  setLogSink(nullptr);

  EXPECT_EQ(whole->getContentSize(), Size(64, 64));
  EXPECT_EQ(cut->getContentSize(), Size(14, 14));
  Texture2D* sheet = cut->getTexture();
  EXPECT_TRUE(sheet->isPlaceholder());
  EXPECT_EQ(again->getTexture(), sheet);
  // Grown to hold both rectangles, in pixels at two per point.
  EXPECT_EQ(sheet->getPixelsWide(), 1000);
  EXPECT_EQ(sheet->getPixelsHigh(), 1200);
  EXPECT_EQ(lines.size(), 2u);  // one line per missing name

  scene_->addChild(cut, 0, 1);
  fx_.step();
  ASSERT_EQ(fx_.quadsWithTag(1).size(), 1u);
  // The cut's rectangle in pixels is twice its points: 465 * 2 = 930, 357 * 2 = 714 and 14 * 2 =
  // 28. Growing the sheet afterwards must not shift it.
  EXPECT_EQ(fx_.quadsWithTag(1)[0]->sourceRect, Rect(930, 714, 28, 28));
  EXPECT_EQ(fx_.quadsWithTag(1)[0]->texture, sheet);
}

// The frame's name differs from its file's, so the first lookup can succeed through the frame
// cache alone. The second name has no frame and no file either, so it ends as a 64 by 64
// placeholder.
TEST_F(SceneGraphTest, SpriteFramesByNameFallBackToTheFileOfThatName) {
  auto* frame = SpriteFrame::create("bg_stars.png", Rect(10, 10, 5, 6));
  SpriteFrameCache::shared().addSpriteFrame(frame, "bg_star_01.png");
  Sprite* star = Sprite::createWithSpriteFrameName("bg_star_01.png");
  EXPECT_TRUE(star->isFrameDisplayed(frame));
  Sprite* unknown = Sprite::createWithSpriteFrameName("bg_star_09.png");
  EXPECT_EQ(unknown->getContentSize(), Size(64, 64));
  EXPECT_TRUE(TextureCache::shared().isPlaceholder("bg_star_09.png"));
}

// --- Labels --------------------------------------------------------------------------------------

TEST_F(SceneGraphTest, LabelsMeasureByEstimateOrHookAndTakeTheirBox) {
  // The estimate is 0.6 of the font size per character and 1.2 per line: nine characters at size
  // 10 give 54 by 12.
  Label* plain = Label::create("LV.3  Kim", "Arial Rounded MT Bold", 10);
  EXPECT_NEAR(plain->getContentSize().width, 9 * 6.f, 1e-3f);
  EXPECT_NEAR(plain->getContentSize().height, 12, 1e-3f);
  // The width follows the longest line in characters, not bytes: two syllables make 12, whereas
  // their six bytes would make 36. Two lines give a height of 24.
  Label* utf8 = Label::create("\xEB\xA0\x88\xEB\xB2\xA8\n2", "Arial Rounded MT Bold", 10);  // two Korean syllables
  EXPECT_NEAR(utf8->getContentSize().width, 12, 1e-3f);
  EXPECT_NEAR(utf8->getContentSize().height, 24, 1e-3f);
  Label* boxed = Label::create("Purchase a special effects item.", "Arial Rounded MT Bold", 12, Size(218, 55),
                               TextHAlignment::Center, TextVAlignment::Center);
  EXPECT_EQ(boxed->getContentSize(), Size(218, 55));
  // A height of 0 leaves the box open downwards. At 6 points a character, 30 points hold five.
  Label* wrapped = Label::create("0123456789", "f", 10, Size(30, 0), TextHAlignment::Left);
  EXPECT_EQ(wrapped->getContentSize(), Size(30, 24));  // five characters per line, two lines

  setTextMeasureHook([](const std::string& text, const TextStyle&) { return Size(float(text.size()), 3); });
  // The text is measured inside setString, so the hook's size of 4 by 3 still stands after the
  // hook is taken out.
  plain->setString("abcd");
  setTextMeasureHook(nullptr);
  EXPECT_EQ(plain->getContentSize(), Size(4, 3));
}

// Frames without a change must reuse the texture, so the count of hook calls follows the changes
// to the text and not the frames.
TEST_F(SceneGraphTest, LabelsRasteriseOnceAfterEachChange) {
  int calls = 0;
  setTextRasterHook([&](const std::string&, const TextStyle& style, Size box, float scale, Image& out) {
    ++calls;
    EXPECT_EQ(style.fontName, "Arial Rounded MT Bold");
    // Four bytes per pixel, with the box in points times the scale giving the size in pixels.
    std::vector<uint8_t> px(static_cast<size_t>(box.width * scale) * static_cast<size_t>(box.height * scale) * 4, 255);
    return out.initWithRawData(px.data(), static_cast<int>(box.width * scale), static_cast<int>(box.height * scale));
  });
  Label* label = Label::create("12", "Arial Rounded MT Bold", 10);
  label->setColor({0, 255, 0});
  scene_->addChild(label, 0, 5);
  fx_.step(3);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(fx_.quadsWithTag(5).size(), 1u);
  // The colour travels with the quad as a tint, while the picture from the hook stays white.
  EXPECT_EQ(fx_.quadsWithTag(5)[0]->color, Color3B(0, 255, 0));
  label->setString("123");
  fx_.step(2);
  EXPECT_EQ(calls, 2);
  // Three characters of 6 points each: the texture was replaced by one of the new width.
  EXPECT_EQ(label->getTexture()->getPixelsWide(), 18);
  setTextRasterHook(nullptr);
  label->setString("");
  fx_.step();
  EXPECT_TRUE(fx_.quadsWithTag(5).empty());
}

// --- Timers --------------------------------------------------------------------------------------

class TimerTest : public ::testing::Test {
 protected:
  // options() is static because it is called before any member of the test object exists.
  TimerTest() : fx_(options()) {
    scene_ = Scene::create();
    fx_.run(scene_);
    node_ = Node::create();
    scene_->addChild(node_);
  }
  static HeadlessFixture::Options options() {
    HeadlessFixture::Options o;
    // A step of 0.1 s keeps the sums easy: ten frames make one second.
    o.dt = 0.1f;
    return o;
  }
  HeadlessFixture fx_;
  Scene* scene_;
  Node* node_;
};

// The 0.25 s timer fires at 0.3, 0.6 and 0.9 s. Time beyond the interval is not carried over, or a
// fourth call would come at 1.0 s.
TEST_F(TimerTest, IntervalsRepeatsAndDelaysCountFrameTime) {
  std::vector<float> every, twice, once;
  node_->schedule([&](float e) { every.push_back(e); }, 0.25f, "every");
  // One repeat means two calls in all: the first after the 0.5 s delay and the second 0.2 s later.
  node_->schedule([&](float e) { twice.push_back(e); }, 0.2f, 1, 0.5f, "twice");
  node_->scheduleOnce([&](float e) { once.push_back(e); }, 0.3f, "once");
  fx_.step(10);
  // At most once a frame, with the time since the last call.
  ASSERT_EQ(every.size(), 3u);
  EXPECT_NEAR(every[0], 0.3f, 1e-4f);
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_NEAR(twice[0], 0.5f, 1e-4f);
  EXPECT_NEAR(twice[1], 0.2f, 1e-4f);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_FALSE(node_->isScheduled("once"));
  EXPECT_TRUE(node_->isScheduled("every"));
}

// Writes its id to a shared log on each update, so the log shows who ran and in what order. The
// log must outlive the node.
class Ticker : public Node {
 public:
  explicit Ticker(std::vector<int>* log, int id) : log_(log), id_(id) {}
  void update(float) override { log_->push_back(id_); }
  std::vector<int>* log_;
  int id_;
};

// Lower priorities run first, and equal ones in the order they were scheduled: 1 at -1, then 2 and
// 3 at 5. The 3 in the first frame also shows that the timer ran after the updates.
TEST_F(TimerTest, UpdatesRunByPriorityAndUnschedulingFromACallbackIsSafe) {
  std::vector<int> order;
  auto* late = autoreleased(new Ticker(&order, 2));
  auto* early = autoreleased(new Ticker(&order, 1));
  auto* same = autoreleased(new Ticker(&order, 3));
  for (Node* n : {static_cast<Node*>(late), static_cast<Node*>(early), static_cast<Node*>(same)}) scene_->addChild(n);
  late->scheduleUpdateWithPriority(5);
  early->scheduleUpdateWithPriority(-1);
  same->scheduleUpdateWithPriority(5);
  node_->schedule(
      [&](float) {
        same->removeFromParent();  // frees it from inside the scheduler's walk
        // Ends the timer from its own callback. It must not fire again, since the captured node
        // may be gone by the next frame.
        node_->unschedule("killer");
      },
      0, "killer");
  fx_.step(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  order.clear();
  fx_.step(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TimerTest, APausedDirectorStopsTimersAndActionsButStillDraws) {
  int ticks = 0;
  node_->schedule([&](float) { ++ticks; }, 0, "t");
  node_->runAction(MoveBy::create(1, {10, 0}));
  fx_.director().pause();
  // The count already includes earlier frames, so the check is on the difference.
  int before = fx_.renderer().framesRecorded();
  fx_.step(5);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(node_->getPositionX(), 0);
  EXPECT_EQ(fx_.renderer().framesRecorded(), before + 5);
  fx_.director().resume();
  fx_.step(1);
  EXPECT_EQ(ticks, 1);
  // One frame of 0.1 s covers a tenth of the 10 points. The five paused frames are not made up for
  // after resuming.
  EXPECT_NEAR(node_->getPositionX(), 1, 1e-4f);
}

}  // namespace
}  // namespace bz
