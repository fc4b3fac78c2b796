// The popup frame: the lock on the scene below (held while any popup is open), the back key going
// to the popup only, the entry and exit animations, taps during the exit, and the message panel.
#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "src/ui/popup/PopupCommon.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

using PopupFrameTest = UiServicesTest;

// A popup built the way the shops and the options popup build theirs: the page waits off screen
// until openPopup, a second page can replace the first, and its buttons use the animated style.
class TestPagedPopup : public PopupFrame {
 public:
  // Prepares the frame before setting page 0, leaving the page off screen. The popup is
  // autoreleased, so the caller has to add it to a parent at once, and openPopup comes after that
  // because it switches off the parent's menus.
  static TestPagedPopup* create() {
    auto* popup = bz::autoreleased(new TestPagedPopup());
    popup->framePrepare();
    popup->pageSet(popup->makePage(), 0);
    return popup;
  }
  void openPopup() { frameOpen(); }
  // Builds a new page for each change; the state is just a number that getPageState gives back.
  void changeState(int state) { pageChange(makePage(), state); }
  void buttonCallback(bz::Ref* sender) {
    // The action runs after the button's bounce and not at the tap. It captures `this`, so it
    // depends on the pending action ending with the popup.
    buttonPressAnimated(sender, [this] { ++acted; });
  }
  // Counts finished actions and not taps, which lets a test tell the two apart.
  int acted = 0;

 private:
  bz::Layer* makePage() {
    bz::Layer* page = bz::Layer::create();
    bz::MenuItemSprite* button =
        popupButton("button_01.png", "button_02.png", 7, popupButtonCallback(&TestPagedPopup::buttonCallback));
    button->setPosition(160, 200);
    bz::Menu* menu = bz::Menu::create(button);
    // With the menu at the origin, the button's 160, 200 are coordinates of the page itself.
    menu->setPosition(0, 0);
    page->addChild(menu);
    return page;
  }
};

TEST_F(PopupFrameTest, PopupLocksTheSceneUntilItIsGone) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  tapSceneButton();
  // Shows that the tap does reach the scene's button without a popup, so the unchanged count
  // further down means it was locked and not missed.
  ASSERT_EQ(hub->presses, 1);

  Popup_Common* popup = popupCommonAdd(hub, POPUP_COMMON_TEXT, "Hello");
  EXPECT_TRUE(isButtonLock());
  fixture.stepSeconds(0.4f);
  tapSceneButton();
  fixture.backKey();  // the scene ignores it; the popup closes
  EXPECT_EQ(hub->presses, 1);
  EXPECT_EQ(hub->backKeys, 0);
  EXPECT_TRUE(popup->isClosing());
  EXPECT_TRUE(isButtonLock());  // still there while it slides out

  // Longer than the exit, so the popup is freed and its hold on the lock ends with it.
  fixture.stepSeconds(0.25f);
  EXPECT_EQ(Popup_Root::openCount(), 0);
  EXPECT_FALSE(isButtonLock());
  tapSceneButton();
  fixture.backKey();
  // One more press and one back key, both from after the popup went; those made while it was open
  // were dropped and not kept for later.
  EXPECT_EQ(hub->presses, 2);
  EXPECT_EQ(hub->backKeys, 1);
}

TEST_F(PopupFrameTest, LockHoldsUntilTheLastOfTwoPopupsCloses) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  Popup_Common* first = popupCommonAdd(hub, POPUP_COMMON_TEXT, "one");
  Popup_Common* second = popupCommonAdd(hub, POPUP_COMMON_NETWORK_ERROR, POPUP_Z_NETWORK_ERROR);
  fixture.stepSeconds(0.4f);

  // Closes the lower popup first: the lock depends on how many are open, not on the order in which
  // they close.
  first->closePopup();
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(Popup_Root::openCount(), 1);
  EXPECT_EQ(appInfo.popup_lock, 1);
  tapSceneButton();
  EXPECT_EQ(hub->presses, 0);

  second->closePopup();
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(appInfo.popup_lock, 0);
  tapSceneButton();
  EXPECT_EQ(hub->presses, 1);
}

// No popup is closed here. They are destroyed along with the old scene, and that alone has to
// bring the open count back to 0.
TEST_F(PopupFrameTest, PopupsThatGoWithTheirSceneReleaseTheLock) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  popupCommonAdd(hub, POPUP_COMMON_TEXT, "a");
  popupCommonAdd(hub, POPUP_COMMON_TEXT, "b");
  fixture.director().replaceScene(makeFakeScene(SCENE_KIND_TITLE));
  // Gives the director time to swap the scenes and to let the old one go.
  fixture.step(2);
  EXPECT_EQ(Popup_Root::openCount(), 0);
  EXPECT_FALSE(isButtonLock());
}

TEST_F(PopupFrameTest, DimsAndSlidesInThenOutAndReenablesTheParentsMenus) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  // Switched off by hand, so that the check after closePopup shows the menus being switched on
  // again.
  hub->menu->setEnabled(false);  // as a shop's entry leaves them
  Popup_Common* popup = popupCommonAdd(hub, POPUP_COMMON_TEXT, "x");
  bz::LayerColor* dim = popup->getDimLayer();
  bz::Layer* page = popup->getContentLayer();
  ASSERT_NE(dim, nullptr);
  ASSERT_NE(page, nullptr);
  // The dimming has to be the first child so that it is drawn beneath the page.
  EXPECT_EQ(popup->getChildren().front(), dim);
  EXPECT_FLOAT_EQ(dim->getScale(), appGraphicInfo.fillScale);
  EXPECT_EQ(dim->getColor(), bz::Color3B::black());
  EXPECT_EQ(dim->getOpacity(), 0);
  EXPECT_FLOAT_EQ(page->getPositionX(), -320);

  fixture.step(3);
  const float early = page->getPositionX();
  EXPECT_GT(early, -320);
  // -160 is half of the way from -320 to 0, so after three frames the page is already past the
  // middle.
  EXPECT_GT(early, -160) << "an ease-out covers most of the way early";
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(dim->getOpacity(), 200);
  EXPECT_EQ(page->getPosition(), bz::Vec2(0, 0));

  popup->closePopup();
  // The menus come back as soon as the close is asked for, before any frame of the exit has run.
  EXPECT_TRUE(hub->menu->isEnabled());
  fixture.step(3);
  // The same midpoint serves for the exit: after three frames the page has not got that far.
  EXPECT_GT(page->getPositionX(), -160) << "an ease-in starts slowly";
  EXPECT_LT(dim->getOpacity(), 200);
  fixture.stepSeconds(0.2f);
  EXPECT_EQ(hub->getChildrenCount(), 1u);  // only the scene's menu is left
}

TEST_F(PopupFrameTest, SecondTapDuringTheExitDoesNothing) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  int retries = 0;
  setPacketRequestHook([&retries](int) { ++retries; });
  Popup_Common* popup = popupCommonAdd(hub, POPUP_COMMON_NETWORK_ERROR, POPUP_Z_NETWORK_ERROR);
  fixture.stepSeconds(0.4f);

  bz::MenuItem* retry = popupButtonWithTag(popup, POPUP_COMMON_TAG_RIGHT);
  // Taken while the popup is at rest, so both taps land on the same point of the screen.
  const bz::Vec2 at = worldCentre(retry);
  fixture.tap(at);
  fixture.step();
  // Makes sure that the second tap would hit the button if it still took taps. Without this, a
  // count of 1 could just mean that the button had moved away.
  EXPECT_LT(worldCentre(retry).distance(at), 5.f) << "the button is still under the finger";
  fixture.tap(at);
  popup->closePopup();  // and a second close request changes nothing either
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(retries, 1);
  // The ignored tap makes no click either.
  EXPECT_EQ(audioCalls("button.ogg"), 1);
  // The hook refers to the local counter, so it must not outlive this test.
  setPacketRequestHook(nullptr);
}

TEST_F(PopupFrameTest, ShopStyleEntryLocksTheParentsMenusUntilItCloses) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  TestPagedPopup* shop = TestPagedPopup::create();
  hub->addChild(shop, POPUP_Z);
  bz::Layer* page = shop->getContentLayer();
  // Waits as long as an entry would take, to show that being added to the hub does not start the
  // slide.
  fixture.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(page->getPositionX(), -320) << "waits for openPopup";
  EXPECT_TRUE(hub->menu->isEnabled());

  shop->openPopup();
  // Off at once, without a frame in between, so no tap can reach the parent while the page slides
  // in.
  EXPECT_FALSE(hub->menu->isEnabled());
  fixture.stepSeconds(0.2f);
  EXPECT_EQ(page->getPosition(), bz::Vec2(0, 0));

  shop->closePopup();
  EXPECT_TRUE(hub->menu->isEnabled());
  fixture.stepSeconds(0.25f);
  EXPECT_EQ(Popup_Root::openCount(), 0);
  tapSceneButton();
  EXPECT_EQ(hub->presses, 1);
}

TEST_F(PopupFrameTest, PageChangeSlidesTheOldPageOutAndTheNewOneIn) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  TestPagedPopup* popup = TestPagedPopup::create();
  hub->addChild(popup, POPUP_Z);
  popup->openPopup();
  fixture.stepSeconds(0.3f);
  // Without this reference the old page would be freed when its slide ends, and getParent below
  // would read freed memory.
  bz::RefPtr<bz::Layer> mainPage(popup->getContentLayer());  // kept to look at after removal

  popup->changeState(1);
  // The new page counts as the content as soon as the change starts, while the old one is still
  // sliding out. It enters from the right, at 320, where the first page came from -320.
  bz::Layer* subPage = popup->getContentLayer();
  EXPECT_NE(subPage, mainPage.get());
  EXPECT_EQ(popup->getPageState(), 1);
  EXPECT_FLOAT_EQ(subPage->getPositionX(), 320);
  fixture.stepSeconds(0.35f);
  EXPECT_EQ(subPage->getPosition(), bz::Vec2(0, 0));
  EXPECT_EQ(mainPage->getParent(), nullptr) << "the old page is removed once it is out";
  EXPECT_EQ(popup->getChildrenCount(), 2u);  // the dimming and the new page
}

TEST_F(PopupFrameTest, AnimatedButtonBouncesThenActsOnce) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  TestPagedPopup* popup = TestPagedPopup::create();
  hub->addChild(popup, POPUP_Z);
  popup->openPopup();
  fixture.stepSeconds(0.3f);

  // Two taps without a frame between them: the first switches the menu off, so there is one click
  // sound and, later, one action.
  tapPopupButton(popup, 7);
  tapPopupButton(popup, 7);  // its menu is off now
  EXPECT_EQ(popup->getLastTag(), 7);
  EXPECT_EQ(audioCalls("button.ogg"), 1);
  fixture.stepSeconds(0.1f);
  EXPECT_EQ(popup->acted, 0) << "acts after the bounce";
  // Sampled 0.1 seconds in, near the peak of 1.2. The tolerance is there because a frame need not
  // fall exactly on the peak.
  EXPECT_NEAR(popupButtonWithTag(popup, 7)->getScale(), 1.2f, 0.05f);
  fixture.stepSeconds(0.15f);
  EXPECT_EQ(popup->acted, 1);
  EXPECT_FLOAT_EQ(popupButtonWithTag(popup, 7)->getScale(), 1.0f);

  // A popup that goes during the bounce takes the pending action with it.
  TestPagedPopup* gone = TestPagedPopup::create();
  hub->addChild(gone, POPUP_Z);
  gone->openPopup();
  fixture.stepSeconds(0.3f);
  tapPopupButton(gone, 7);
  gone->destroyPopup();
  fixture.stepSeconds(0.3f);
  // The one still open is the first popup. `gone` was freed during its bounce and is not read
  // again.
  EXPECT_EQ(Popup_Root::openCount(), 1);
}

TEST_F(PopupFrameTest, PanelUsesOneMiddlePieceUpTo145AndTwoAbove) {
  struct Case {
    int height;
    bool twoPieces;
    float cut;  // height of the (last) cut piece
  };
  // Up to 145 one piece is cut to the height. Above that a whole piece comes first and the second
  // takes the rest: 146 leaves 1 and 200 leaves 55. A negative height counts as 0.
  const Case cases[] = {{80, false, 80}, {145, false, 145}, {146, true, 1}, {200, true, 55}, {-5, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    bz::RefPtr<bz::Sprite> top(getPopup(0, c.height));
    EXPECT_EQ(top->getAnchorPoint(), bz::Vec2(0.5f, 1));
    const int height = c.height < 0 ? 0 : c.height;
    // The division is on whole numbers: a height of 80 gives 240 + 60 = 300, and 145 gives 240 +
    // 92 = 332 because 185 / 2 drops the half. The negative case gives 260.
    EXPECT_EQ(top->getPosition(), bz::Vec2(160, static_cast<float>(240 + (height + 40) / 2)));

    const auto& middles = top->getChildren();
    ASSERT_EQ(middles.size(), c.twoPieces ? 2u : 1u);
    auto* first = dynamic_cast<bz::Sprite*>(middles.front());
    // With a single piece, front and back are the same sprite, so the checks on `last` cover both
    // layouts.
    auto* last = dynamic_cast<bz::Sprite*>(middles.back());
    ASSERT_TRUE(first && last);
    EXPECT_FLOAT_EQ(first->getPositionY(), 0);
    EXPECT_EQ(last->getTextureRect(), bz::Rect(0, 0, 295, c.cut));
    if (c.twoPieces) {
      // The first of two pieces must be uncut, so it is compared with a fresh sprite of the same
      // picture.
      const bz::Rect whole = bz::RefPtr<bz::Sprite>(bz::Sprite::create("popup_02.png"))->getTextureRect();
      EXPECT_EQ(first->getTextureRect(), whole);
      EXPECT_FLOAT_EQ(last->getPositionY(), -145);
    }
    for (bz::Node* piece : middles) EXPECT_EQ(piece->getAnchorPoint(), bz::Vec2(0.5f, 1));

    // The bottom piece hangs under the last middle piece.
    ASSERT_EQ(last->getChildrenCount(), 1u);
    EXPECT_EQ(last->getChildren()[0]->getAnchorPoint(), bz::Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(last->getChildren()[0]->getPositionY(), 0);
  }
}

}  // namespace
