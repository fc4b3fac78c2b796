// Touch dispatch (priority, swallowing, one finger), menus, the back key, and screen-to-design
// conversion.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

// A layer that records what it hears and claims touches when told to.
class Probe : public Layer {
 public:
  // The log belongs to the test and can be shared by several probes, so an expected list also
  // shows the order in which the probes were asked.
  static Probe* create(std::vector<std::string>* log, const std::string& name) {
    auto* p = autoreleased(new Probe());
    p->log_ = log;
    p->name_ = name;
    return p;
  }
  bool onTouchBegan(Touch* touch) override {
    log_->push_back(name_ + ".began");
    last = touch->getLocation();
    // True claims the touch, and only a probe that claimed it hears the moves and the lift. One
    // that declines leaves a single "began" in the log.
    return claims;
  }
  void onTouchMoved(Touch*) override { log_->push_back(name_ + ".moved"); }
  void onTouchEnded(Touch* touch) override {
    log_->push_back(name_ + ".ended");
    last = touch->getLocation();
    // Removal can drop the last reference to this probe, so it has to stay the last statement,
    // with no member used after it.
    if (removeOnEnd) removeFromParent();
  }
  void onTouchCancelled(Touch*) override { log_->push_back(name_ + ".cancelled"); }
  void onKeyBackClicked() override {
    log_->push_back(name_ + ".back");
    auto fn = onBack;  // the handler may replace itself
    // The callback may remove the probe from its parent, so nothing here touches a member after
    // the call.
    if (fn) fn(this);
  }

  bool claims = true;
  bool removeOnEnd = false;
  std::function<void(Probe*)> onBack;
  Vec2 last;

 private:
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    // The scene comes from the autorelease pool and run() hands it to the director, which keeps it
    // while it is running. That is why a plain pointer is enough for tests that don't replace the
    // scene.
    scene_ = Scene::create();
    fx_.run(scene_);
  }
  // The parent keeps the probe alive, so the returned pointer is good only as long as the probe
  // stays in the tree.
  Probe* probe(const std::string& name, Node* parent, int z = 0) {
    Probe* p = Probe::create(&log_, name);
    p->setTouchEnabled(true);
    parent->addChild(p, z);
    return p;
  }
  // A 40 x 40 button centred at `centre` (world points), in a menu placed at the origin.
  MenuItemSprite* button(Menu* menu, Vec2 centre, int tag) {
    auto* item = MenuItemSprite::create(
        Sprite::create("btn.png", Rect(0, 0, 40, 40)), Sprite::create("btn_on.png", Rect(0, 0, 40, 40)),
        Sprite::create("btn_off.png", Rect(0, 0, 40, 40)), [this, tag](Ref*) { activated_.push_back(tag); });
    item->setPosition(centre);
    // The same number is the node's tag and the value the callback adds to activated_, so a test
    // can tell which button fired and how often.
    menu->addChild(item, 0, tag);
    return item;
  }
  Menu* menu(Node* parent, int z = 1) {
    Menu* m = Menu::create();
    m->setPosition(0, 0);
    parent->addChild(m, z);
    return m;
  }

  HeadlessFixture fx_;
  Scene* scene_ = nullptr;
  std::vector<std::string> log_;
  std::vector<int> activated_;
};

// One row of the table: how the popup is set up, where the tap lands, and what the probes and the
// button should report. The popup fields mean nothing when withPopup is false.
struct RoutingCase {
  const char* name;
  bool withPopup;
  int popupPriority;
  bool popupSwallows;
  bool popupClaims;
  Vec2 point;
  std::vector<std::string> log;
  std::vector<int> activated;
};

// A game layer under a menu, and sometimes a popup layer above them both.
TEST_F(InputTest, PriorityAndSwallowingBetweenALayerAMenuAndALayerAbove) {
  // The button covers 80 to 120 on both axes, so the first point hits it and the second misses.
  // The rows using the second point show what happens once the menu has declined.
  const Vec2 onButton(100, 100), offButton(250, 400);
  // clang-format off (a table: one case a line)
  const std::vector<RoutingCase> cases = {
      {"button: the menu goes first and swallows", false, 0, true, true, onButton, {}, {1}},
      {"elsewhere: the menu declines, the layer gets it",
       false,
       0,
       true,
       true,
       offButton,
       {"game.began", "game.ended"},
       {}},
      {"a swallowing popup in front takes everything",
       true,
       -200,
       true,
       true,
       onButton,
       {"popup.began", "popup.ended"},
       {}},
      {"a popup that declines lets the button work", true, -200, true, false, onButton, {"popup.began"}, {1}},
      {"a non-swallowing popup shares the touch",
       true,
       -200,
       false,
       true,
       onButton,
       {"popup.began", "popup.ended"},
       {1}},
      {"a popup at layer priority, added later, is asked before the layer",
       true,
       0,
       true,
       true,
       offButton,
       {"popup.began", "popup.ended"},
       {}},
      {"...and when it declines the layer still gets it",
       true,
       0,
       true,
       false,
       offButton,
       {"popup.began", "game.began", "game.ended"},
       {}},
  };
  // clang-format on
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Scene> scene = Scene::create();
    // Every row gets a scene of its own, so no probe or button of the previous row is left to
    // answer. The switch happens inside a frame, hence the step, and the logs are cleared after
    // it.
    fx_.director().replaceScene(scene.get());
    fx_.step();
    log_.clear();
    activated_.clear();
    probe("game", scene.get(), 0);
    button(menu(scene.get()), {100, 100}, 1);
    if (c.withPopup) {
      Probe* popup = probe("popup", scene.get(), 10);
      // Lower numbers are asked first. -200 puts the popup ahead of the menu, while 0 makes it
      // level with the game layer, where the one added later goes first.
      popup->setTouchPriority(c.popupPriority);
      popup->setSwallowsTouches(c.popupSwallows);
      popup->claims = c.popupClaims;
    }
    fx_.tap(c.point);
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(activated_, c.activated);
  }
}

TEST_F(InputTest, OnlyOneFingerIsFollowed) {
  Probe* layer = probe("layer", scene_);
  EXPECT_TRUE(fx_.touchDown({10, 10}, 1));
  EXPECT_FALSE(fx_.touchDown({20, 20}, 2));
  // Finger 2 was turned away on touch down, so its move and lift are dropped as well. Otherwise
  // the log would hold a second "moved", and the touch would seem to end at (30, 30).
  fx_.touchMove({30, 30}, 2);
  fx_.touchUp({30, 30}, 2);
  fx_.touchMove({12, 12}, 1);
  fx_.touchUp({14, 14}, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"layer.began", "layer.moved", "layer.ended"}));
  EXPECT_EQ(layer->last, Vec2(14, 14));
  EXPECT_TRUE(fx_.touchDown({20, 20}, 2));  // free again once the first finger lifted
}

TEST_F(InputTest, AHandlerRemovedMidTouchHearsNothingMoreAndNothingBreaks) {
  Probe* first = probe("first", scene_);
  // Swallowing is off on both probes so that they follow the same finger. If "second" swallowed
  // the touch, "first" would not hear of it at all.
  first->setSwallowsTouches(false);
  first->removeOnEnd = true;
  probe("second", scene_, 1)->setSwallowsTouches(false);  // asked first: registered later
  fx_.touchDown({5, 5});
  // Index 1 is "second" both by z (0, then 1) and by order of adding.
  scene_->getChildren()[1]->removeFromParent();  // "second" leaves while the finger is down
  fx_.touchMove({6, 6});
  fx_.touchUp({6, 6});  // "first" removes (and frees) itself while being told
  fx_.step();
  // "second" had claimed the touch but hears nothing after its removal, not even a cancel. "first"
  // hears the lift once, although it leaves the tree during that very call.
  EXPECT_EQ(log_, (std::vector<std::string>{"second.began", "first.began", "first.moved", "first.ended"}));
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// --- Menus ---------------------------------------------------------------------------------------

TEST_F(InputTest, PressShowsSelectedAndReleaseInsideActivatesOnce) {
  Menu* m = menu(scene_);
  // 40 x 40 around (100, 100) covers 80 to 120 on both axes, so the press at (110, 90) and the
  // lift at (118, 118) are both inside.
  MenuItemSprite* item = button(m, {100, 100}, 1);
  fx_.step();
  EXPECT_TRUE(item->getNormalImage()->isVisible());

  EXPECT_TRUE(fx_.touchDown({110, 90}));
  EXPECT_TRUE(item->isSelected());
  // drawIndexOf looks at the last frame drawn, so a frame has to run before the change of picture
  // can be seen. -1 means the node was not drawn.
  fx_.step();
  // Only the selected picture is drawn while pressed.
  EXPECT_EQ(fx_.drawIndexOf(item->getNormalImage()), -1);
  EXPECT_NE(fx_.drawIndexOf(item->getSelectedImage()), -1);
  EXPECT_TRUE(activated_.empty());  // nothing happens before the finger lifts
  fx_.touchUp({118, 118});          // the edge still counts as inside
  EXPECT_EQ(activated_, (std::vector<int>{1}));
  EXPECT_FALSE(item->isSelected());
}

TEST_F(InputTest, ReleaseOutsideActivatesNothingAndSlidingOntoAnotherItemSelectsIt) {
  Menu* m = menu(scene_);
  MenuItemSprite* a = button(m, {100, 100}, 1);
  MenuItemSprite* b = button(m, {200, 100}, 2);
  fx_.touchDown({100, 100});
  // The buttons cover 80 to 120 and 180 to 220 across, so x = 160 lies in the gap and a lift there
  // finds no item.
  fx_.touchMove({160, 100});
  EXPECT_FALSE(a->isSelected());
  fx_.touchUp({160, 100});
  EXPECT_TRUE(activated_.empty());

  fx_.touchDown({100, 100});
  fx_.touchMove({200, 100});
  // What counts is the item under the finger at the lift, not the one pressed first: the touch
  // began on a, yet only 2 is reported.
  EXPECT_TRUE(b->isSelected());
  fx_.touchUp({200, 100});
  EXPECT_EQ(activated_, (std::vector<int>{2}));
}

TEST_F(InputTest, DisabledItemsMenusAndHiddenMenusIgnoreTouches) {
  Menu* m = menu(scene_);
  MenuItemSprite* item = button(m, {100, 100}, 1);
  item->setEnabled(false);
  fx_.step();
  EXPECT_NE(fx_.drawIndexOf(item->getDisabledImage()), -1);
  // tap returns whether anyone claimed the touch. A disabled item doesn't claim it, so a layer
  // behind the menu could still have it.
  EXPECT_FALSE(fx_.tap({100, 100}));
  item->setEnabled(true);

  m->setEnabled(false);
  EXPECT_FALSE(fx_.tap({100, 100}));
  m->setEnabled(true);

  Node* holder = Node::create();
  scene_->addChild(holder);
  Menu* hidden = menu(holder, 5);
  button(hidden, {300, 300}, 9);
  // The menu keeps its own visible flag and only its parent is hidden, so the menu has to take its
  // ancestors into account before it claims a touch.
  holder->setVisible(false);
  EXPECT_FALSE(fx_.tap({300, 300}));

  // Disabled between press and release (a popup opened meanwhile): no activation.
  fx_.touchDown({100, 100});
  m->setEnabled(false);
  fx_.touchUp({100, 100});
  EXPECT_TRUE(activated_.empty());
  // The selection is undone too, or the button would still look pressed when the menu is enabled
  // again.
  EXPECT_FALSE(item->isSelected());
}

TEST_F(InputTest, AnActivationThatRemovesItsOwnMenuIsSafe) {
  Layer* popup = Layer::create();
  scene_->addChild(popup);
  Menu* m = menu(popup);
  // The callback removes the popup, and with it the menu and the very item whose callback is
  // running. The menu must not rely on either of them still being in the tree when the callback
  // returns.
  auto* close = MenuItemSprite::create(Sprite::create("x.png", Rect(0, 0, 20, 20)), nullptr,
                                       [popup](Ref*) { popup->removeFromParent(); });
  close->setPosition(50, 50);
  m->addChild(close);
  fx_.tap({50, 50});
  fx_.step();
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  EXPECT_FALSE(fx_.tap({50, 50}));
}

TEST_F(InputTest, AScaledButtonTakesTouchesOverItsScaledArea) {
  Menu* m = menu(scene_);
  MenuItemSprite* item = button(m, {100, 100}, 1);
  item->setScale(1.5f);  // 60 x 60 around the centre
  // Scaled, the button reaches 100 + 30 = 130 and takes (128, 128). At scale 1 it ends at 120, so
  // the same tap misses.
  EXPECT_TRUE(fx_.tap({128, 128}));
  item->setScale(1);
  EXPECT_FALSE(fx_.tap({128, 128}));
}

// --- Back key ------------------------------------------------------------------------------------

TEST_F(InputTest, BackKeyReachesEveryLayerThatEnabledItInEnteringOrder) {
  Probe* sceneLayer = probe("scene", scene_);
  // The popup sits inside the scene layer and "inner" inside the popup, so removing the popup
  // takes "inner" along. "quiet" and "other" are direct children of the scene and stay.
  Probe* popup = probe("popup", sceneLayer, 10);
  probe("quiet", scene_, 20);  // never enables the key
  Probe* inner = probe("inner", popup, 20);
  Probe* other = probe("other", scene_, 30);
  for (Probe* p : {sceneLayer, popup, inner, other}) p->setKeypadEnabled(true);
  fx_.backKey();
  EXPECT_EQ(log_, (std::vector<std::string>{"scene.back", "popup.back", "inner.back", "other.back"}));

  // The popup closes itself (and its child) on the key; a layer after them still hears this press.
  log_.clear();
  popup->onBack = [](Probe* p) { p->removeFromParent(); };
  fx_.backKey();
  EXPECT_EQ(log_, (std::vector<std::string>{"scene.back", "popup.back", "other.back"}));

  // A layer opened by the key waits for the next press.
  log_.clear();
  sceneLayer->onBack = [this](Probe* p) {
    probe("fresh", p, 30)->setKeypadEnabled(true);
    // The handler clears itself so that only one press opens "fresh". onKeyBackClicked runs a
    // copy, so the lambda isn't destroyed while it is executing.
    p->onBack = nullptr;
  };
  fx_.backKey();
  fx_.backKey();
  // "fresh" is a child of the scene layer but comes after "other", because the order follows the
  // time of entering and not the place in the tree.
  EXPECT_EQ(log_, (std::vector<std::string>{"scene.back", "other.back", "scene.back", "other.back", "fresh.back"}));

  // Turning the key off for a layer leaves its children alone: "fresh" still hears the next press.
  sceneLayer->setKeypadEnabled(false);
  log_.clear();
  fx_.backKey();
  EXPECT_EQ(log_, (std::vector<std::string>{"other.back", "fresh.back"}));
}

// --- Screen pixels to design points --------------------------------------------------------------

TEST(ScreenConversion, TouchesArriveInDesignPointsWithTheOriginBottomLeft) {
  HeadlessFixture::Options o;
  o.frameSize = Size(640, 1136);  // taller than the design: the sides are cropped
  HeadlessFixture fx(o);
  Director& d = fx.director();
  EXPECT_EQ(d.getWinSize(), Size(320, 480));
  // The scale is the larger of 640 / 320 = 2 and 1136 / 480 = 2.367. That leaves 640 / 2.367 =
  // 270.4 points visible across, with 24.8 cropped on either side.
  EXPECT_NEAR(d.getVisibleSize().width, 640 / (1136.f / 480), 1e-3f);
  EXPECT_NEAR(d.getVisibleSize().height, 480, 1e-3f);

  std::vector<std::string> log;
  Scene* scene = Scene::create();
  fx.run(scene);
  Probe* p = Probe::create(&log, "p");
  p->setTouchEnabled(true);
  scene->addChild(p);

  d.handleTouchBegan(0, 320, 568);  // the frame's centre
  EXPECT_NEAR(p->last.x, 160, 1e-3f);
  EXPECT_NEAR(p->last.y, 240, 1e-3f);
  // Pixels count down from the top and design points up from the bottom, so pixel (0, 0) becomes
  // about (24.8, 480). The x is not 0 because the left side is cropped.
  d.handleTouchEnded(0, 0, 0);  // top-left pixel: the visible area's top-left corner
  EXPECT_NEAR(p->last.x, d.getVisibleOrigin().x, 1e-3f);
  EXPECT_NEAR(p->last.y, 480, 1e-3f);

  // A broken event from the platform cancels instead of delivering garbage.
  d.handleTouchBegan(1, 10, 10);
  // The layer has claimed finger 1 and still has to learn that the touch is over, so a lift
  // without a usable position can't simply be dropped.
  d.handleTouchEnded(1, std::numeric_limits<float>::quiet_NaN(), 0);
  EXPECT_EQ(log.back(), "p.cancelled");
}

}  // namespace
}  // namespace bz
