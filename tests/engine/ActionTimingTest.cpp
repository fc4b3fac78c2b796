// Easing curves, action end states, and how composite actions share time across frame boundaries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Contract.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

// --- Easing curves -------------------------------------------------------------------------------

struct CurveCase {
  const char* name;
  // A std::function, so that plain curves and lambdas that fix the exponent of a power curve fit
  // in one table.
  std::function<float(float)> curve;
  float t;
  float expected;
};

TEST(EaseCurves, PinnedEndsAndKnownMidpoints) {
  // The exponential value is (2^5 - 1) / (2^10 - 1), a form that gives exactly 0 and 1 at the
  // ends. powerOut takes the root: 0.25 to the power 1/2 is 0.5, whereas mirroring powerIn would
  // give 0.4375. powerInOut mirrors its halves: 0.25 gives 0.5 squared over 2, or 0.125, and 0.75
  // gives 1 - 0.125.
  const std::vector<CurveCase> cases = {
      {"exponentialIn", ease::exponentialIn, 0.5f, 31.f / 1023.f},
      {"exponentialOut", ease::exponentialOut, 0.5f, 1.f - 31.f / 1023.f},
      {"exponentialInOut", ease::exponentialInOut, 0.5f, 0.5f},
      {"sineIn", ease::sineIn, 0.5f, 0.2928932f},
      {"sineOut", ease::sineOut, 0.5f, 0.7071068f},
      {"sineInOut", ease::sineInOut, 0.5f, 0.5f},
      {"backIn", ease::backIn, 0.5f, -0.0876975f},
      {"backOut", ease::backOut, 0.5f, 1.0876975f},
      {"backInOut", ease::backInOut, 0.5f, 0.5f},
      {"powerIn 2", [](float t) { return ease::powerIn(t, 2); }, 0.5f, 0.25f},
      {"powerOut 2", [](float t) { return ease::powerOut(t, 2); }, 0.25f, 0.5f},
      {"powerInOut 2 low", [](float t) { return ease::powerInOut(t, 2); }, 0.25f, 0.125f},
      {"powerInOut 2 high", [](float t) { return ease::powerInOut(t, 2); }, 0.75f, 0.875f},
      {"powerIn 3", [](float t) { return ease::powerIn(t, 3); }, 0.5f, 0.125f},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ends are compared exactly, unlike the midpoint. A curve that ended just under 1 would
    // leave an eased action short of its target.
    EXPECT_EQ(c.curve(0.f), 0.f);
    EXPECT_EQ(c.curve(1.f), 1.f);
    EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f);
  }
}

TEST(EaseCurves, BackOvershootsAndTheOthersStayInRange) {
  // A property driven by a back curve passes outside its start and target on the way, so code that
  // takes the eased value must accept numbers below 0 and above 1.
  EXPECT_LT(ease::backIn(0.2f), 0.f);
  EXPECT_GT(ease::backOut(0.8f), 1.f);
  EXPECT_LT(ease::backInOut(0.1f), 0.f);
  EXPECT_GT(ease::backInOut(0.9f), 1.f);
  for (auto curve : {ease::exponentialIn, ease::exponentialOut, ease::exponentialInOut, ease::sineIn, ease::sineOut,
                     ease::sineInOut}) {
    // Starting from 0 and never falling gives the lower bound as well, so the loop needs an
    // explicit check only for the upper one. The last step, 100 / 100, lands on exactly 1.
    float previous = 0;
    for (int i = 1; i <= 100; ++i) {
      float v = curve(static_cast<float>(i) / 100);
      EXPECT_GE(v, previous);
      EXPECT_LE(v, 1.f);
      previous = v;
    }
  }
}

// --- A node in a running scene, stepped with a chosen dt -----------------------------------------

class ActionsTest : public ::testing::Test {
 protected:
  // The scene is already running when the node is added, so actions started on the node get time
  // from the next step on. Subclasses pass another dt to choose where frame boundaries fall.
  explicit ActionsTest(float dt = 1.f / 60) : fx_(options(dt)) {
    scene_ = Scene::create();
    fx_.run(scene_);
    node_ = Node::create();
    node_->setPosition(10, 20);
    scene_->addChild(node_);
  }
  // Static because it is called while fx_ is still being initialised, before the constructor body
  // runs.
  static HeadlessFixture::Options options(float dt) {
    HeadlessFixture::Options o;
    o.dt = dt;
    return o;
  }

  HeadlessFixture fx_;
  // Plain pointers that own nothing: node_ lives as long as its parent holds it.
  Scene* scene_ = nullptr;
  Node* node_ = nullptr;
};

struct EndCase {
  const char* name;
  // A factory, so that the action is created only when its case runs and does not have to survive,
  // without an owner, the frames stepped by earlier cases.
  std::function<FiniteTimeAction*()> make;
  // Optional, and null when the default node will do. It sets the state from which a relative
  // action starts, so it has to run before the action does.
  std::function<void(Node*)> prepare;
  std::function<void(const Node*)> expectEnd;
};

// Each action takes 0.1 s: six frames of 1/60 s. After five it must still run; after the sixth
// it must be gone with its property exactly on the target.
TEST_F(ActionsTest, EveryActionEndsExactlyOnItsTargetInTheFrameItsDurationIsReached) {
  // Expected values are exact, not near. Rotation is not wrapped into one turn: 45 - 360 must read
  // -315, and a RotateTo from 10 to 350 must read 350 although the short way passes through 0 to
  // -10.
  const std::vector<EndCase> cases = {
      {"MoveTo",
       [] {
         return MoveTo::create(0.1f, {100.3f, -50.7f});
       },
       nullptr, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, -50.7f)); }},
      {"MoveBy",
       [] {
         // The sum is written out in float so that it rounds the same way as start plus offset; a
         // decimal literal for the total might differ in the last bit.
         return MoveBy::create(0.1f, {33.3f, 7.1f});
       },
       nullptr, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.f + 33.3f, 20.f + 7.1f)); }},
      {"ScaleTo uniform", [] { return ScaleTo::create(0.1f, 1.2f); }, nullptr,
       [](const Node* n) {
         EXPECT_EQ(n->getScaleX(), 1.2f);
         EXPECT_EQ(n->getScaleY(), 1.2f);
       }},
      {"ScaleTo x y", [] { return ScaleTo::create(0.1f, 1.2f, 0.8f); }, nullptr,
       [](const Node* n) {
         EXPECT_EQ(n->getScaleX(), 1.2f);
         EXPECT_EQ(n->getScaleY(), 0.8f);
       }},
      {"ScaleBy", [] { return ScaleBy::create(0.1f, 2.f, 3.f); }, [](Node* n) { n->setScale(0.5f); },
       [](const Node* n) {
         // ScaleBy multiplies the scale found at the start: 0.5 * 2 is 1 and 0.5 * 3 is 1.5.
         EXPECT_EQ(n->getScaleX(), 1.f);
         EXPECT_EQ(n->getScaleY(), 1.5f);
       }},
      {"RotateTo the short way", [] { return RotateTo::create(0.1f, 350.f); }, [](Node* n) { n->setRotation(10); },
       [](const Node* n) { EXPECT_EQ(n->getRotation(), 350.f); }},
      {"RotateBy", [] { return RotateBy::create(0.1f, -360.f); }, [](Node* n) { n->setRotation(45); },
       [](const Node* n) { EXPECT_EQ(n->getRotation(), -315.f); }},
      {"FadeIn", [] { return FadeIn::create(0.1f); }, [](Node* n) { n->setOpacity(0); },
       [](const Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
      {"FadeOut", [] { return FadeOut::create(0.1f); }, nullptr, [](const Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"FadeTo", [] { return FadeTo::create(0.1f, 200); }, nullptr,
       [](const Node* n) { EXPECT_EQ(n->getOpacity(), 200); }},
      {"TintTo", [] { return TintTo::create(0.1f, 255, 0, 0); }, nullptr,
       [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 0, 0)); }},
      {"TintBy clamps", [] { return TintBy::create(0.1f, -300, 10, -55); },
       [](Node* n) {
         // Each channel is chosen for one outcome: 100 - 300 stops at 0, 250 + 10 stops at 255,
         // and 100 - 55 gives 45 unclamped.
         n->setColor({100, 250, 100});
       },
       [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B(0, 255, 45)); }},
      {"JumpBy lands",
       [] {
         // The height of 10 must have vanished at the end: two jumps later the node is at 10 + 30
         // and back on y = 20.
         return JumpBy::create(0.1f, {30, 0}, 10, 2);
       },
       nullptr, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 20)); }},
      {"JumpTo lands",
       [] {
         return JumpTo::create(0.1f, {-5, 5}, 10, 1);
       },
       nullptr, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-5, 5)); }},
      {"Blink restores visibility", [] { return Blink::create(0.1f, 3); }, nullptr,
       [](const Node* n) { EXPECT_TRUE(n->isVisible()); }},
      {"eased back-out MoveTo",
       [] {
         // This curve runs past the target before it returns, so the end also shows that nothing
         // of the overshoot remains.
         return EaseBackOut::create(MoveTo::create(0.1f, {1, 2}));
       },
       nullptr, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
      {"eased exponential-in ScaleTo", [] { return EaseExponentialIn::create(ScaleTo::create(0.1f, 0.25f)); }, nullptr,
       [](const Node* n) { EXPECT_EQ(n->getScale(), 0.25f); }},
      {"eased power in-out FadeTo", [] { return EaseInOut::create(FadeTo::create(0.1f, 7), 3); }, nullptr,
       [](const Node* n) { EXPECT_EQ(n->getOpacity(), 7); }},
      {"Sequence of halves",
       [] {
         // Each half takes three frames, and both offsets add to the start: (10 + 5, 20 + 5).
         return Sequence::create(MoveBy::create(0.05f, {5, 0}), MoveBy::create(0.05f, {0, 5}));
       },
       nullptr, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15, 25)); }},
      {"DelayTime then Hide", [] { return Sequence::create(DelayTime::create(0.1f), Hide::create()); }, nullptr,
       [](const Node* n) { EXPECT_FALSE(n->isVisible()); }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new node for each case, so that a hidden, tinted or rotated node from one case cannot
    // affect the next. The position repeats the fixture's, on which the expected sums rely.
    Node* n = Node::create();
    n->setPosition(10, 20);
    scene_->addChild(n);
    if (c.prepare) c.prepare(n);
    n->runAction(c.make());
    // Five frames make about 0.083 s. Six float steps of 1/60 need not add up to exactly 0.1f, so
    // the finish must not slip to a seventh frame through rounding.
    fx_.step(5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    fx_.step(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    c.expectEnd(n);
  }
}

TEST_F(ActionsTest, JumpRisesAboveThePathAndBlinkHidesMidway) {
  // Both actions run side by side on one node. A single blink hides the node in the first half of
  // its time and shows it in the second, hence hidden at 0.25 s and visible at 0.75 s.
  node_->runAction(JumpBy::create(1.f, {0, 0}, 10, 1));
  node_->runAction(Blink::create(1.f, 1));
  fx_.stepSeconds(0.25f);
  EXPECT_NEAR(node_->getPositionY(), 20 + 7.5f, 1e-3f);  // 4h * 0.25 * 0.75
  EXPECT_FALSE(node_->isVisible());
  fx_.stepSeconds(0.5f);
  EXPECT_NEAR(node_->getPositionY(), 20 + 7.5f, 1e-3f);
  EXPECT_TRUE(node_->isVisible());
}

// --- Time across frame boundaries ----------------------------------------------------------------

class TimingTest : public ActionsTest {
 protected:
  // Coarse frames of 0.1 s make durations such as 0.25 s end in the middle of a frame, which is
  // where time can get lost between parts.
  TimingTest() : ActionsTest(0.1f) {}
};

TEST_F(TimingTest, SequenceHandsTheRestOfAFrameToTheNextPart) {
  node_->setPosition(0, 0);
  node_->runAction(Sequence::create(MoveBy::create(0.25f, {100, 0}), MoveBy::create(0.25f, {0, 100})));
  fx_.step(2);
  // 0.2 s of 0.25 s is 80 percent of the way.
  EXPECT_NEAR(node_->getPositionX(), 80, 1e-3f);
  EXPECT_EQ(node_->getPositionY(), 0);
  fx_.step(1);  // 0.3 s: the first part ends at 0.25, the second gets the remaining 0.05
  // Exact, because the first part must be finished on its target before the second starts. The
  // 0.05 s left over is a fifth of the second part, hence 20 on y.
  EXPECT_EQ(node_->getPositionX(), 100);
  EXPECT_NEAR(node_->getPositionY(), 20, 1e-3f);
  fx_.step(2);
  EXPECT_EQ(node_->getPosition(), Vec2(100, 100));
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, CallbacksInASequenceFireInTheFrameTheirTimeIsReached) {
  std::vector<uint64_t> frames;
  auto mark = [&] { frames.push_back(fx_.director().getTotalFrames()); };
  node_->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create(mark), DelayTime::create(0.25f),
                                    CallFunc::create(mark), CallFunc::create(mark)));
  // One step more than the 0.5 s needed. If the second delay started at the frame's end, 0.3 s,
  // instead of at 0.25 s, the last two marks would land in frame 5; a callback firing twice would
  // add an entry.
  fx_.step(6);
  // Frames are counted from 0, so the frame stepping 0.2 -> 0.3 s is frame 2.
  EXPECT_EQ(frames, (std::vector<uint64_t>{2, 4, 4}));
}

TEST_F(TimingTest, SpawnEndsWithItsLongestPartAndEachPartEndsOnTime) {
  int calls = 0;
  node_->setPosition(0, 0);
  node_->runAction(Sequence::create(
      Spawn::create(MoveBy::create(0.2f, {100, 0}), FadeTo::create(0.5f, 0), CallFunc::create([&] { ++calls; })),
      MoveBy::create(0.1f, {0, 10})));
  fx_.step(1);
  EXPECT_EQ(calls, 1);
  fx_.step(1);
  EXPECT_EQ(node_->getPositionX(), 100);
  // The fade is 0.2 s into 0.5 s, so 255 * 0.6 = 153 is left. The finished move stays on its
  // target meanwhile.
  EXPECT_EQ(node_->getOpacity(), 153);
  fx_.step(3);
  EXPECT_EQ(node_->getOpacity(), 0);
  // The spawn ends exactly on this frame's boundary with no time left over, so the following move
  // gets its first time in the next frame.
  EXPECT_EQ(node_->getPositionY(), 0);
  fx_.step(1);
  EXPECT_EQ(node_->getPositionY(), 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, RepeatCarriesLeftoverTimeIntoTheNextRound) {
  node_->setPosition(0, 0);
  node_->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 3));
  fx_.step(3);  // one round done at 0.25, 0.05 into the second
  // The first round gives 10 and the 0.05 s carried over gives a fifth of the next 10. Each round
  // starts from where the previous one ended, which is why three rounds reach 30.
  EXPECT_NEAR(node_->getPositionX(), 12, 1e-4f);
  fx_.step(5);
  EXPECT_EQ(node_->getPositionX(), 30);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, RepeatForeverLosesNoTimeBetweenRounds) {
  int rounds = 0;
  node_->setPosition(0, 0);
  node_->runAction(
      RepeatForever::create(Sequence::create(MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++rounds; }))));
  // One second holds four rounds of 0.25 s. If each round waited for the next frame to begin, it
  // would take three frames and only three rounds would be done.
  fx_.step(10);
  EXPECT_EQ(rounds, 4);
  EXPECT_NEAR(node_->getPositionX(), 40, 1e-3f);
  fx_.step(90);  // ten seconds in all: forty rounds, not one less
  EXPECT_EQ(rounds, 40);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

TEST_F(TimingTest, AHugeFrameDoesNotSpinThroughEveryRound) {
  int rounds = 0;
  node_->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(0.01f), CallFunc::create([&] { ++rounds; }))));
  // Calls the main loop directly to pass its own dt. At 0.01 s a round, 1e7 s would hold a billion
  // rounds.
  fx_.director().mainLoop(1e7f);
  EXPECT_GT(rounds, 0);
  // Upper bound on the rounds played in one frame. The lower bound above makes sure that the
  // action still advances.
  EXPECT_LE(rounds, 64);
}

TEST_F(TimingTest, EasedSequenceStillEndsOnEveryTarget) {
  node_->setPosition(0, 0);
  // One curve spans the whole 0.4 s, so the inner sequence receives eased progress instead of
  // plain time. Both parts must still finish exactly, including the first one after the second has
  // taken over.
  node_->runAction(
      EaseSineInOut::create(Sequence::create(MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.2f, {0, 10}))));
  fx_.step(4);
  EXPECT_EQ(node_->getPosition(), Vec2(10, 10));
}

// --- Callbacks that change what is running --------------------------------------------------------

TEST_F(TimingTest, ACallbackStoppingItsOwnSequenceEndsItThere) {
  node_->setPosition(0, 0);
  node_->runAction(
      Sequence::create(CallFunc::create([this] { node_->stopAllActions(); }), MoveBy::create(0.1f, {5, 0})));
  // An independent action, started after the sequence. The callback stops it as well before it has
  // moved the node, so y stays 0 as x does.
  node_->runAction(MoveBy::create(0.2f, {0, 10}));
  fx_.step(3);
  EXPECT_EQ(node_->getPosition(), Vec2(0, 0));
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, ANodeRemovingItselfFromASequenceIsFreedSafely) {
  // Taken before the node exists, so that returning to this count proves the node and its whole
  // sequence were released.
  long before = Ref::liveCount();
  Node* effect = Node::create();
  scene_->addChild(effect);
  // The node leaves the scene while its own sequence is being stepped. The move behind RemoveSelf
  // must not run on it.
  effect->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), MoveBy::create(0.1f, {1, 1})));
  fx_.step(3);
  EXPECT_EQ(scene_->getChildrenCount(), 1u);  // node_ only
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(TimingTest, AnActionStartedByACallbackBeginsInTheNextFrame) {
  node_->setPosition(0, 0);
  node_->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                                      node_->runAction(MoveBy::create(0.2f, {10, 0}));
                                    })));
  fx_.step(1);
  // The callback fires during the action step, and the new move gets no time from that frame. One
  // frame later it has 0.1 s of 0.2 s, half of 10.
  EXPECT_EQ(node_->getPositionX(), 0);
  fx_.step(1);
  EXPECT_NEAR(node_->getPositionX(), 5, 1e-4f);
}

TEST_F(TimingTest, AnActionStartedBeforeTheActionStepRunsInThatFrame) {
  node_->setPosition(0, 0);
  // Scheduled functions run before actions within a frame, so this move, unlike the one in the
  // test above, gets the time of the frame that starts it.
  node_->scheduleOnce([this](float) { node_->runAction(MoveBy::create(0.2f, {10, 0})); }, 0, "start");
  fx_.step(1);
  EXPECT_NEAR(node_->getPositionX(), 5, 1e-4f);
}

// Records calls for the three kinds of bound callback: no argument, the node, and the node with a
// data pointer.
class Receiver : public Node {
 public:
  static Receiver* create() { return autoreleased(new Receiver()); }
  void hit() { ++hits; }
  void hitNode(Node* n) { lastNode = n; }
  void hitData(Node* n, void* data) {
    lastNode = n;
    lastData = data;
  }
  int hits = 0;
  Node* lastNode = nullptr;
  void* lastData = nullptr;
};

TEST_F(TimingTest, BoundCallbacksReachALiveOwnerAndSkipAFreedOne) {
  auto* owner = Receiver::create();
  scene_->addChild(owner);
  int data = 0;
  node_->runAction(Sequence::create(CallFunc::create(owner, &Receiver::hit),
                                    CallFuncN::create(owner, &Receiver::hitNode),
                                    CallFuncND::create(owner, &Receiver::hitData, &data)));
  fx_.step(1);
  EXPECT_EQ(owner->hits, 1);
  // The node handed over is the one running the action, not the object the method is bound to.
  EXPECT_EQ(owner->lastNode, node_);
  EXPECT_EQ(owner->lastData, &data);

  // The button outlives the layer that asked for the callback.
  node_->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(owner, &Receiver::hit)));
  // The scene held the owner, and the pending callback must not keep it alive. From here on the
  // pointer may dangle, so the test does not use it again.
  owner->removeFromParent();
  fx_.step(3);  // must neither crash nor call into freed memory (ASan)
  // Skipping the callback must not stall the sequence, which still runs to its end.
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
  RefPtr<Node> held = Node::create();  // kept alive across frames while it has no parent
  Node* later = held.get();
  later->runAction(MoveBy::create(0.2f, {10, 0}));
  fx_.step(3);
  // Three frames would have been enough to finish the 0.2 s move. Time spent outside the scene is
  // not saved up either: the first frame after entering gives just 5.
  EXPECT_EQ(later->getPositionX(), 0);
  scene_->addChild(later);
  fx_.step(1);
  EXPECT_NEAR(later->getPositionX(), 5, 1e-4f);
  later->pause();
  fx_.step(3);
  EXPECT_NEAR(later->getPositionX(), 5, 1e-4f);
  // Progress is kept over the pause, so one more frame completes the move from 5 to 10.
  later->resume();
  fx_.step(1);
  EXPECT_EQ(later->getPositionX(), 10);
}

TEST_F(TimingTest, ClonesRunIndependentlyOnTwoNodes) {
  Node* other = Node::create();
  other->setPosition(0, 0);
  node_->setPosition(0, 0);
  scene_->addChild(other);
  // Held by a RefPtr because it is cloned and started again after the first run, when the node no
  // longer holds it.
  RefPtr<Sequence> original = Sequence::create(MoveBy::create(0.1f, {10, 0}), ScaleTo::create(0.1f, 2));
  node_->runAction(original.get());
  fx_.step(1);
  // Cloned halfway through the original. The clone starts from the beginning, so after the next
  // frame it has only moved while the original has also scaled.
  other->runAction(original->clone());
  fx_.step(1);
  EXPECT_EQ(node_->getPositionX(), 10);
  EXPECT_EQ(node_->getScale(), 2);
  EXPECT_EQ(other->getPositionX(), 10);
  EXPECT_EQ(other->getScale(), 1);
  // Starting an action object that is already running is refused rather than corrupting it.
  fx_.step(1);
  LoggedContracts loggedOnly;  // the release path, in every build
  // Both runs are over by now, so the same object may start again on node_. The second start, on
  // the other node, is the refused one, and the target must remain node_.
  node_->runAction(original.get());
  other->runAction(original.get());
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(original->getTarget(), node_);
}

TEST_F(TimingTest, StopActionByTagLeavesTheOthers) {
  auto* move = MoveBy::create(1, {10, 0});
  move->setTag(7);
  node_->runAction(move);
  node_->runAction(FadeOut::create(1));
  EXPECT_EQ(node_->getActionByTag(7), move);
  // The node may release the stopped action here, so the move pointer is not used afterwards.
  node_->stopActionByTag(7);
  EXPECT_EQ(node_->getActionByTag(7), nullptr);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

// --- Frame animation -----------------------------------------------------------------------------

TEST_F(TimingTest, AnimateShowsEachFrameForItsDelayAndCanRestoreTheFirstPicture) {
  std::vector<SpriteFrame*> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create("face.png", Rect(71.f * i, 0, 70, 70)));
  // Lies in another row than the three frames, so a restored picture cannot be mistaken for any of
  // them.
  const Rect still(0, 71, 70, 70);
  auto* sprite = Sprite::create("face.png", still);
  scene_->addChild(sprite);
  RefPtr<Animation> animation = Animation::createWithSpriteFrames(frames, 0.1f);
  sprite->runAction(Animate::create(animation.get()));
  fx_.step(1);
  // At exactly 0.1 s the second frame is already showing: a boundary belongs to the frame that
  // begins there.
  EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
  fx_.step(2);
  EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));  // the end shows the last frame
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

  // What gets restored is the picture shown when the action starts, so the sprite is first taken
  // off the last frame of the previous run.
  sprite->setTextureRect(still);
  animation->setRestoreOriginalFrame(true);
  animation->setLoops(2);
  sprite->runAction(Animate::create(animation.get()));
  fx_.step(4);  // 0.4 s of 0.6: the second loop's frame 1
  // The second loop begins at 0.3 s, and 0.1 s into it the second frame is due.
  EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
  fx_.step(2);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(sprite->getTextureRect(), still);
}

}  // namespace
}  // namespace bz
