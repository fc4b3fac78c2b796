// The frame loop, scene replacement (instant and faded), reference counting across scene changes,
// main-thread work, and the screen fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/MainThread.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

// Drives a headless director one frame at a time and checks the order of events by comparing a
// shared log, g_events, with an expected list. The logging scene, the draw probe and the pool
// object add to that log from their callbacks and destructors, and the DirectorTest constructor
// empties it between tests. A test puts a scene in place with fx_.run and advances with fx_.step,
// sometimes clearing the log in between to drop the entering events. The reference-counting tests
// compare Ref::liveCount() with an earlier count instead, and the last test checks scale and
// visible area for several frame sizes.
std::vector<std::string> g_events;

// A scene that reports its life: entering, the end of its transition, exit, destruction.
class LoggingScene : public Scene {
 public:
  static LoggingScene* create(const std::string& name) {
    // The new scene belongs to the autorelease pool, so whoever wants it past the end of the frame
    // has to hold a reference.
    auto* s = autoreleased(new LoggingScene());
    s->name_ = name;
    return s;
  }
  ~LoggingScene() override { g_events.push_back(name_ + ".freed"); }
  void onEnter() override {
    // The base class goes first here and last in onExit, so both log entries fall between the
    // base's own enter and exit work.
    Scene::onEnter();
    g_events.push_back(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    g_events.push_back(name_ + ".shown");
  }
  void onExit() override {
    g_events.push_back(name_ + ".exit");
    Scene::onExit();
  }

 private:
  std::string name_;
};

class DirectorTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so whatever setting up fx_ logs is dropped too.
  // Entries written while fx_ is torn down stay until the next test clears them.
  DirectorTest() { g_events.clear(); }
  HeadlessFixture fx_;
};

// Draws nothing but says when it is drawn.
class DrawProbe : public Node {
 public:
  static DrawProbe* create() { return autoreleased(new DrawProbe()); }
  void draw(Renderer&, const AffineTransform&) override { g_events.push_back("draw"); }
  void update(float) override { g_events.push_back("update"); }
};

// Its destructor is the only trace it leaves. Autoreleased with no other owner, it dies when the
// pool drains, so "pool" marks that moment in the log.
class Farewell : public Ref {
 public:
  ~Farewell() override { g_events.push_back("pool"); }
};

TEST_F(DirectorTest, AFrameRunsUpdatesActionsQueuedWorkDrawingAndThePoolInThatOrder) {
  Scene* scene = Scene::create();
  fx_.run(scene);
  DrawProbe* probe = DrawProbe::create();
  scene->addChild(probe);
  probe->scheduleUpdate();
  // One action sets off the rest. Because it queues work and autoreleases an object while the
  // actions run, the expected list also shows that work posted during a frame still runs in that
  // frame, ahead of drawing, and that the pool waits until drawing is done.
  probe->runAction(CallFunc::create([] {
    g_events.push_back("action");
    postToMainThread([] { g_events.push_back("posted"); });
    (new Farewell())->autorelease();
  }));
  g_events.clear();
  fx_.step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"update", "action", "posted", "draw", "pool"}));
}

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheChangePointAndFreesTheOldScene) {
  auto* first = LoggingScene::create("first");
  fx_.run(first);
  // No step has run yet: run() by itself enters the scene and reports its arrival as finished.
  EXPECT_EQ(g_events, (std::vector<std::string>{"first.enter", "first.shown"}));
  fx_.step();
  g_events.clear();

  // Asked for from inside the old scene's own action: it must finish that step intact.
  first->runAction(CallFunc::create([this, first] {
    fx_.director().replaceScene(LoggingScene::create("second"));
    // Using first here relies on replaceScene only noting the request. If it switched on the spot,
    // first could already be freed, along with the action that is running.
    g_events.push_back(first->isRunning() ? "still running" : "gone too early");
  }));
  fx_.step();
  // The switch comes later in the same step. The old scene exits and is freed before the new one
  // enters, so an instant replacement has no moment with both scenes entered.
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"still running", "first.exit", "first.freed", "second.enter", "second.shown"}));
}

TEST_F(DirectorTest, FadeKeepsTheOldSceneHalfwayEntersTheNewOnceAndFreesTheOldAfterHalfASecond) {
  auto* first = LoggingScene::create("first");
  fx_.run(first);
  // Tags 1 and 2 mark the old and the new picture, so the draw list tells which scene is being
  // drawn at a given point of the fade.
  Sprite* oldPicture = Sprite::create("old.png");
  first->addChild(oldPicture, 0, 1);
  fx_.step();
  g_events.clear();

  auto* second = LoggingScene::create("second");
  Sprite* newPicture = Sprite::create("new.png");
  second->addChild(newPicture, 0, 2);
  fx_.director().replaceScene(TransitionFade::create(0.5f, second));
  fx_.step();
  // The new scene has entered while the old one has not yet exited, so both are alive under the
  // transition. Touch dispatch is off by now and on again once the fade is over.
  EXPECT_EQ(g_events, (std::vector<std::string>{"second.enter"}));
  EXPECT_FALSE(fx_.director().getTouchDispatcher()->isDispatchingEvents());

  fx_.step(13);  // 14 frames: 0.233 s, first half
  ASSERT_FALSE(fx_.quadsWithTag(1).empty());
  EXPECT_TRUE(fx_.quadsWithTag(2).empty());
  // The veil comes last in the draw list because it covers the pictures. Each half lasts 0.25 s,
  // so with an even rise the opacity is now about 0.233 / 0.25 * 255 = 238.
  EXPECT_GT(fx_.drawList().back().opacity, 200);  // the veil thickens towards the colour
  EXPECT_EQ(fx_.drawList().back().color, Color3B::black());

  fx_.step(10);  // 0.4 s: second half
  EXPECT_TRUE(fx_.quadsWithTag(1).empty());
  ASSERT_FALSE(fx_.quadsWithTag(2).empty());
  // 0.1 s of the second half is left: 0.1 / 0.25 * 255 = 102 with an even fall.
  EXPECT_LT(fx_.drawList().back().opacity, 128);  // and clears again
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "first.freed"), 0);

  // The end is checked one frame to either side: 1 + 13 + 10 + 6 = 29 frames, and 29 / 60 = 0.483
  // s.
  fx_.step(6);  // 29 frames: just under 0.5 s
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "first.freed"), 0);
  fx_.step(1);  // 30 frames: 0.5 s
  EXPECT_EQ(g_events, (std::vector<std::string>{"second.enter", "first.exit", "first.freed", "second.shown"}));
  EXPECT_EQ(fx_.director().getRunningScene(), second);
  EXPECT_TRUE(fx_.director().getTouchDispatcher()->isDispatchingEvents());
  fx_.step(5);
  EXPECT_EQ(fx_.drawList().size(), 1u);  // the new picture, no veil any more
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "second.enter"), 1);
}

TEST_F(DirectorTest, ReplacingDuringAFadeCutsItShortCleanly) {
  fx_.run(LoggingScene::create("a"));
  fx_.step();
  fx_.director().replaceScene(TransitionFade::create(0.5f, LoggingScene::create("b")));
  fx_.step(5);
  fx_.director().replaceScene(LoggingScene::create("c"));
  fx_.step();
  // The cut ends the fade as if its time were up: a leaves, b is told that it is shown, and only
  // then does b make way for c. Every enter therefore still gets its matching exit.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.enter", "a.shown", "b.enter", "a.exit", "a.freed", "b.shown",
                                                "b.exit", "b.freed", "c.enter", "c.shown"}));
  // 40 frames are 0.667 s, longer than the whole 0.5 s fade, so a finish still pending would show
  // up in the log.
  fx_.step(40);  // the cut transition must not come back to finish
  EXPECT_EQ(g_events.back(), "c.shown");
}

// A scene full of what holds references: sprites, labels, menus with callbacks, actions, timers.
Scene* busyScene(int seed) {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);
  scene->addChild(layer, 0, 100 + seed);
  for (int i = 0; i < 10; ++i) {
    Sprite* s = Sprite::create("tile.png", Rect(0, 0, 10, 10));
    s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.2f, {5, 0}), MoveBy::create(0.2f, {-5, 0}))));
    layer->addChild(s, i % 3);
  }
  layer->addChild(LayerColor::create(Color4B(0, 0, 0, 100)), -1);
  layer->addChild(Label::create("score", "Arial Rounded MT Bold", 12));
  // The layer is captured as a plain pointer. A RefPtr would close a circle, the layer owning the
  // menu and the item's callback owning the layer, and the count would not reach zero.
  auto* item = MenuItemImage::create("b.png", "b_on.png", [layer](Ref*) { layer->removeAllChildren(); });
  layer->addChild(Menu::create(item));
  layer->schedule([layer](float) { layer->setOpacity(200); }, 0.1f, "tick");
  layer->runAction(Sequence::create(DelayTime::create(0.3f), CallFuncN::create([](Node* n) { n->setVisible(true); })));
  return scene;
}

TEST(DirectorRefCounting, NothingLeaksOrIsFreedTwiceAcrossSceneReplacement) {
  long baseline = Ref::liveCount();
  {
    HeadlessFixture fx;
    fx.run(busyScene(0));
    fx.step(10);
    fx.director().replaceScene(busyScene(1));
    fx.step(10);
    fx.director().replaceScene(TransitionFade::create(0.5f, busyScene(2)));
    // 10 frames are 0.167 s, so the next replacement lands in the first half of this fade. The 40
    // frames after it are enough for the second fade to finish.
    fx.step(10);
    fx.director().replaceScene(TransitionFade::create(0.5f, busyScene(3)));  // cuts the first fade
    fx.step(40);
    EXPECT_NE(fx.findByTag(103), nullptr);
    EXPECT_EQ(fx.findByTag(100), nullptr);
    fx.director().replaceScene(Scene::create());
    fx.step(2);
    // Every busy scene is gone; what lives is the empty scene and the cached textures.
    EXPECT_EQ(Ref::liveCount() - baseline, 1 + static_cast<long>(TextureCache::shared().size()));
  }
  EXPECT_EQ(Ref::liveCount(), baseline);  // the fixture's reset freed the rest
}

TEST(DirectorRefCounting, AutoreleasedObjectsNobodyKeepsDieAtTheEndOfTheFrame) {
  HeadlessFixture fx;
  fx.run(Scene::create());
  long before = Ref::liveCount();
  Node::create();
  // The first node has only the pool and dies in the step. This one has a second reference in kept
  // and dies at reset(), without waiting for another frame.
  RefPtr<Node> kept = Node::create();
  EXPECT_EQ(Ref::liveCount(), before + 2);
  fx.step();
  EXPECT_EQ(Ref::liveCount(), before + 1);
  kept.reset();
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(DirectorTest, WorkPostedFromAnotherThreadRunsOnTheFrameThread) {
  fx_.run(Scene::create());
  std::thread::id ranOn;
  std::thread worker([&] { Director::postToMainThread([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // A default thread id stands for no thread. The worker has already been joined, so this shows
  // that the work was queued and has not run.
  EXPECT_EQ(ranOn, std::thread::id());
  fx_.step();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(DirectorTest, FrameHooksRunEveryFrameUntilTheyRemoveThemselves) {
  fx_.run(Scene::create());
  int calls = 0;
  uint64_t id = 0;
  // The hook removes itself through id, so id is declared first and captured by reference. It is
  // filled in when addFrameHook returns, before the first step calls the hook.
  id = addFrameHook([&] {
    if (++calls == 3) removeFrameHook(id);
  });
  fx_.step(6);
  EXPECT_EQ(calls, 3);
}

TEST_F(DirectorTest, BadFrameTimesCountAsNothing) {
  Scene* scene = Scene::create();
  fx_.run(scene);
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(MoveBy::create(1, {10, 0}));
  // A bad time still makes a frame, which is why the total is 3, but the action sees no time pass
  // and the node stays at 0.
  for (float dt : {-1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    fx_.director().mainLoop(dt);
  }
  EXPECT_EQ(n->getPositionX(), 0);
  EXPECT_EQ(fx_.director().getTotalFrames(), 3u);
}

struct FitCase {
  Size frame;
  Size visible;
  float scale;
};

TEST(ScreenFit, NoBorderFillsTheFrameAndCropsTheOverflow) {
  // The scale is the larger of width / 320 and height / 480, which leaves no border. For 480 x 854
  // these are 1.5 and 1.779, so 480 / 1.779 = 269.8 of the 320 points across stay visible.
  const std::vector<FitCase> cases = {
      {{640, 960}, {320, 480}, 2},
      {{480, 854}, {480 / (854.f / 480), 480}, 854.f / 480},  // taller than the design
      {{768, 1024}, {320, 1024 / 2.4f}, 2.4f},                // wider than the design
  };
  for (const FitCase& c : cases) {
    HeadlessFixture::Options o;
    o.frameSize = c.frame;
    HeadlessFixture fx(o);
    Director& d = fx.director();
    EXPECT_NEAR(d.getScaleX(), c.scale, 1e-4f);
    EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, 1e-3f);
    EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, 1e-3f);
    // The visible part is centred on the design.
    EXPECT_NEAR(d.getVisibleOrigin().x * 2 + d.getVisibleSize().width, 320, 1e-3f);
    // Equal margins give 2 * origin + size = design size. For 768 x 1024 the visible height is
    // 426.67 and the origin 26.67, and 2 * 26.67 + 426.67 = 480.
    EXPECT_NEAR(d.getVisibleOrigin().y * 2 + d.getVisibleSize().height, 480, 1e-3f);
    EXPECT_EQ(d.getWinSize(), Size(320, 480));
  }
  HeadlessFixture fx;
  Director& d = fx.director();
  d.setFrameSize(0, -5);  // refused: the old fit stays
  // Refused as well, so the factor stays 1. The valid 2 below is taken and turns 320 x 480 points
  // into 640 x 960 pixels.
  d.setContentScaleFactor(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(d.getFrameSize(), Size(320, 480));
  EXPECT_EQ(d.getContentScaleFactor(), 1);
  d.setContentScaleFactor(2);
  EXPECT_EQ(d.getWinSizeInPixels(), Size(640, 960));
}

}  // namespace
}  // namespace bz
