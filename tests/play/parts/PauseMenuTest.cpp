// The pause menu: it slides in from above and out below, its three buttons call back with their
// tags after the press pulse, and touches beside the buttons do nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "src/play/parts/PauseMenuPopup.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/play/parts/PlayPartsTestSupport.h"

namespace {

class PauseMenuTest : public PlayPartsTest {
 protected:
  PauseMenuPopup* open(bz::Size screen = {320, 480}) {
    PauseMenuPopup* popup = PauseMenuPopup::create(screen, [this](int tag) { pressed.push_back(tag); });
    layer->addChild(popup, PauseMenuPopup::kZOrder);
    popup->openPopup();
    return popup;
  }
  std::vector<int> pressed;
};

TEST_F(PauseMenuTest, SlidesInFromAboveAndOutBelow) {
  const bz::Size screens[] = {{320, 480}, {320, 568}};
  for (bz::Size s : screens) {
    layer->removeAllChildren();
    PauseMenuPopup* popup = open(s);
    EXPECT_EQ(popup->getPosition(), bz::Vec2(160, 1.5f * s.height));
    frames(9);
    EXPECT_GT(popup->getPositionY(), s.height / 2);
    EXPECT_LT(popup->getPositionY(), 1.5f * s.height);
    frames(10);
    EXPECT_EQ(popup->getPosition(), bz::Vec2(160, s.height / 2));
    EXPECT_EQ(popup->getParent(), layer);

    popup->retain();  // keep it readable after it is removed
    popup->closePopup();
    popup->closePopup();  // only the first call acts
    frames(19);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FLOAT_EQ(popup->getPositionY(), -s.height / 2);
    popup->release();
  }
}

TEST_F(PauseMenuTest, ButtonsCallBackWithTheirTagsAfterThePulse) {
  PauseMenuPopup* popup = open();
  frames(20);
  const struct {
    int tag, normal, pressedUi;
    float y;
  } buttons[] = {{PauseMenuPopup::kResumeTag, 180, 181, 320},
                 {PauseMenuPopup::kRetryTag, 182, 183, 240},
                 {PauseMenuPopup::kExitTag, 178, 179, 160}};
  for (const auto& b : buttons) {
    bz::MenuItemSprite* item = popup->button(b.tag);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->convertToWorldSpaceAR({0, 0}), bz::Vec2(160, b.y));
    auto* normal = dynamic_cast<bz::Sprite*>(item->getNormalImage());
    auto* down = dynamic_cast<bz::Sprite*>(item->getSelectedImage());
    ASSERT_TRUE(normal && down);
    EXPECT_EQ(normal->getTextureRect(), uiRectGet(b.normal));
    EXPECT_EQ(down->getTextureRect(), uiRectGet(b.pressedUi));

    EXPECT_TRUE(fixture->tap({160, b.y}));
    frames(6);
    EXPECT_TRUE(pressed.empty());  // still pulsing
    EXPECT_GT(item->getScale(), 1);
    frames(7);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], b.tag);
    EXPECT_FLOAT_EQ(item->getScale(), 1);
    pressed.clear();
  }
  EXPECT_EQ(effectsPlayed("button.ogg"), 3);
}

TEST_F(PauseMenuTest, TouchesBesideTheButtonsAndAfterClosingDoNothing) {
  int belowTouches = 0;
  struct Below : bz::Layer {
    int* count = nullptr;
    bool onTouchBegan(bz::Touch*) override { return ++*count, true; }
  };
  auto* below = new Below();
  below->autorelease();
  below->count = &belowTouches;
  below->setTouchEnabled(true);
  layer->addChild(below, -1);

  PauseMenuPopup* popup = open();
  frames(20);
  EXPECT_TRUE(fixture->tap({20, 60}));  // claimed by the menu layer, not passed on
  frames(15);
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(belowTouches, 0);

  // A press, then closing before the pulse ends: the choice is dropped with the menu.
  fixture->tap({160, 240});
  popup->closePopup();
  fixture->tap({160, 320});
  frames(20);
  EXPECT_TRUE(pressed.empty());
}

}  // namespace
