// The desktop frame loop: mouse to touches in design points, back keys, minimise and restore,
// resizing, counted runs with a screenshot.
#include <unistd.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/desktop/DesktopRunner.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/gl/support/OffscreenGl.h"

namespace bz {
namespace {

// Records each touch with its design position and counts back presses, so that tests can compare
// exactly what reached the scene and in which order.
class InputLog : public Layer {
 public:
  struct Event {
    std::string kind;
    Vec2 at;
  };
  static InputLog* create() {
    auto* layer = new InputLog();
    // The creator keeps no reference of its own; adding the layer to a scene is what keeps it
    // alive.
    layer->autorelease();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    return layer;
  }
  bool onTouchBegan(Touch* t) override {
    events.push_back({"began", t->getLocation()});
    // Accepts the touch. The tests rely on the moves and the end or cancellation that follow being
    // reported here too.
    return true;
  }
  void onTouchMoved(Touch* t) override { events.push_back({"moved", t->getLocation()}); }
  void onTouchEnded(Touch* t) override { events.push_back({"ended", t->getLocation()}); }
  void onTouchCancelled(Touch* t) override { events.push_back({"cancelled", t->getLocation()}); }
  void onKeyBackClicked() override { ++backs; }

  std::vector<Event> events;
  int backs = 0;
};

// Events are built by hand and given straight to the runner, so no real mouse is needed. Fields
// not set here stay zero.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  // SDL marks the repeats of a key held down with a non-zero value here.
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// The game's set-up: the 320 x 480 design, no border, artwork at 2x, in a 640 x 960 window.
class DesktopRunnerTest : public ::testing::Test {
 protected:
  // The order matters. The director is reset and given its design size first, then the runner
  // takes over the window and passes on its size, and only then does a scene start, so the scene
  // begins with the final geometry.
  DesktopRunnerTest() : gl_(640, 960) {
    Director* d = Director::getInstance();
    d->reset();
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::NoBorder);
    d->setContentScaleFactor(2);
    // Without a GL context runner_ and log_ stay null. That is why each test begins with
    // BZ_REQUIRE_GL before it touches them.
    if (!gl_.ok()) return;
    runner_ = std::make_unique<DesktopRunner>(gl_.window(), gl_.renderer());
    runner_->setBackgroundHandler([this] { ++backgrounds_; });
    runner_->setForegroundHandler([this] { ++foregrounds_; });
    runner_->syncFrameSize();
    Scene* scene = Scene::create();
    // A plain full-screen colour gives the screenshot test a known pixel value and a single draw
    // call.
    scene->addChild(LayerColor::create({255, 128, 0, 255}));
    log_ = InputLog::create();
    scene->addChild(log_);
    d->runWithScene(scene);
  }
  ~DesktopRunnerTest() override {
    // The runner works on the window and renderer held by gl_, so it goes first. Members are
    // destroyed only after this body, which leaves the context usable for the director's reset.
    runner_.reset();
    Director::getInstance()->reset();  // while the GL context is alive
  }

  testing::OffscreenGl gl_;
  std::unique_ptr<DesktopRunner> runner_;
  // Not owned here: the layer belongs to the running scene and is valid only until the director is
  // reset.
  InputLog* log_ = nullptr;
  int backgrounds_ = 0, foregrounds_ = 0;
};

// Eight events go in and three must come out. The 640 x 960 window has two pixels to a design
// point and y is flipped: (320, 480) becomes (160, 480 - 240) = (160, 240), and the bottom right
// (640, 960) becomes (320, 0).
TEST_F(DesktopRunnerTest, TheMouseIsTheOneFingerInDesignPoints) {
  BZ_REQUIRE_GL(gl_);
  DesktopRunner& r = *runner_;
  r.handleEvent(mouseMotion(10, 10));  // hovering is not touching
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 480, SDL_BUTTON_RIGHT));
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 480));
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));  // still the first finger
  r.handleEvent(mouseMotion(0, 0));
  // Releasing the other button must not lift the finger, or the real release after it would go
  // unreported.
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 640, 960, SDL_BUTTON_RIGHT));
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 640, 960));
  r.handleEvent(mouseMotion(50, 50));
  ASSERT_EQ(log_->events.size(), 3u);
  EXPECT_EQ(log_->events[0].kind, "began");
  EXPECT_EQ(log_->events[0].at, Vec2(160, 240)) << "window centre is design centre";
  EXPECT_EQ(log_->events[1].kind, "moved");
  EXPECT_EQ(log_->events[1].at, Vec2(0, 480)) << "window top-left is design top-left (y up)";
  EXPECT_EQ(log_->events[2].kind, "ended");
  EXPECT_EQ(log_->events[2].at, Vec2(320, 0));
  EXPECT_FALSE(r.touching());
}

TEST_F(DesktopRunnerTest, EscapeBackspaceAndTheBackButtonAreTheBackKey) {
  BZ_REQUIRE_GL(gl_);
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) runner_->handleEvent(key(k));
  runner_->handleEvent(key(SDLK_ESCAPE, true));  // held down: one press only
  runner_->handleEvent(key(SDLK_SPACE));
  // Three different keys count once each; the repeat and the space bar add nothing.
  EXPECT_EQ(log_->backs, 3);
}

TEST_F(DesktopRunnerTest, MinimisingIsTheBackgroundAndRestoringTheForeground) {
  BZ_REQUIRE_GL(gl_);
  DesktopRunner& r = *runner_;
  // A finger is put down first, so that going to the background has a touch to cancel.
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 480));
  r.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  r.handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN));  // the same trip to the background
  EXPECT_TRUE(r.inBackground());
  EXPECT_EQ(backgrounds_, 1);
  ASSERT_EQ(log_->events.size(), 2u);
  EXPECT_EQ(log_->events[1].kind, "cancelled") << "a finger down when the window goes is taken away";

  // This release belongs to the touch already cancelled. Passing it on would end the same touch
  // twice.
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 320, 480));
  r.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 480));
  r.handleEvent(key(SDLK_ESCAPE));
  EXPECT_EQ(log_->events.size(), 2u) << "no input while in the background";
  EXPECT_EQ(log_->backs, 0);

  // Coming back can also be announced by two events, and the handler must run for the first one
  // only.
  r.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
  r.handleEvent(windowEvent(SDL_WINDOWEVENT_SHOWN));
  EXPECT_FALSE(r.inBackground());
  EXPECT_EQ(foregrounds_, 1);
  r.handleEvent(windowEvent(SDL_WINDOWEVENT_SHOWN));
  EXPECT_EQ(foregrounds_, 1) << "shown while already in front is no new trip";
}

TEST_F(DesktopRunnerTest, AResizedWindowKeepsTheDesignCentredAndTouchesTrue) {
  BZ_REQUIRE_GL(gl_);
  // The size is changed through SDL itself, and the matching event is then handed over by hand,
  // since no event loop is running here.
  SDL_SetWindowSize(gl_.window().sdlWindow(), 400, 960);
  Size drawable = gl_.window().drawableSize();
  if (drawable.width != 400) GTEST_SKIP() << "this video driver does not resize windows";
  runner_->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
  EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(400, 960));
  EXPECT_EQ(gl_.renderer().framebufferWidth(), 400);
  ViewportFit fit = gl_.renderer().currentFit();
  // The border-free fit takes the larger of 400 / 320 = 1.25 and 960 / 480 = 2. At 2 the design is
  // 640 pixels wide, so (400 - 640) / 2 = -120 is cut from each side.
  EXPECT_FLOAT_EQ(fit.scaleX, 2);
  EXPECT_FLOAT_EQ(fit.origin.x, -120) << "the sides are cropped evenly";
  runner_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 480));
  ASSERT_EQ(log_->events.size(), 1u);
  // The window x of 200 is moved by the cropped 120 and halved: (200 + 120) / 2 = 160, still the
  // design centre.
  EXPECT_EQ(log_->events[0].at, Vec2(160, 240));
}

TEST_F(DesktopRunnerTest, TheRendererUsesTheDirectorsFit) {
  BZ_REQUIRE_GL(gl_);
  // A taller shape than the design, so the two fits could differ: the scale is 1136 / 480, about
  // 2.37, and the sides overhang by about 59 pixels each.
  Director::getInstance()->setFrameSize(640, 1136);
  ViewportFit fromDirector = DesktopRunner::directorFit();
  ViewportFit own = fitNoBorder({320, 480}, {640, 1136});
  EXPECT_FLOAT_EQ(fromDirector.scaleX, own.scaleX);
  EXPECT_FLOAT_EQ(fromDirector.scaleY, own.scaleY);
  EXPECT_NEAR(fromDirector.origin.x, own.origin.x, 1e-3);
  EXPECT_NEAR(fromDirector.origin.y, own.origin.y, 1e-3);
}

TEST_F(DesktopRunnerTest, ACountedRunSavesItsLastFrame) {
  BZ_REQUIRE_GL(gl_);
  // The process id keeps test runs going on at the same time from writing to one another's
  // picture.
  const std::string path = ::testing::TempDir() + "runner_shot_" + std::to_string(::getpid()) + ".png";
  // Removes a leftover, so that a picture found afterwards must come from this run.
  std::remove(path.c_str());
  // The director keeps a running total, so only the difference says how many frames this run took.
  uint64_t before = Director::getInstance()->getTotalFrames();
  RunConfig config;
  config.frames = 3;
  config.screenshotPath = path;
  EXPECT_EQ(runner_->run(config), 0);
  EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 3u);
  EXPECT_EQ(runner_->stats().frames, 3);
  EXPECT_EQ(runner_->stats().maxDrawCalls, 1) << "one colour layer";
  Image shot;
  ASSERT_TRUE(shot.initWithImageFile(path));
  EXPECT_EQ(shot.width(), 640);
  EXPECT_EQ(shot.height(), 960);
  // Rows of 640 pixels and four bytes a pixel: row 480, column 320 starts at byte (307200 + 320) *
  // 4 = 1230080.
  const uint8_t* centre = shot.rgba().data() + (480 * 640 + 320) * 4;
  // The alpha is set to 255 by hand, so only the colour is compared.
  EXPECT_TRUE(testing::rgbNear({centre[0], centre[1], centre[2], 255}, {255, 128, 0, 255}));
}

TEST_F(DesktopRunnerTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  BZ_REQUIRE_GL(gl_);
  RunConfig config;
  config.frames = 1;
  config.screenshotPath = "/nonexistent-dir/shot.png";
  // The frame itself can be drawn, so the exit code of 1 comes from the failed save.
  EXPECT_EQ(runner_->run(config), 1);
}

TEST_F(DesktopRunnerTest, ClosingTheWindowEndsAnOpenEndedRun) {
  BZ_REQUIRE_GL(gl_);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Queued before the run begins, because an empty RunConfig sets no frame count and nothing else
  // here would end the loop.
  SDL_PushEvent(&quit);
  EXPECT_EQ(runner_->run(RunConfig{}), 0);
  EXPECT_TRUE(runner_->quitRequested());
}

}  // namespace
}  // namespace bz
