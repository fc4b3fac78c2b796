// The coin and wobblet shops on a stand-in scene: their layout rules, the store and offer-wall
// calls, the parent's menus locked while open, taking back an unaffordable item choice, buying
// wobblets with and without enough coins, asking friends, and the lack popups opening them.
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/HttpClient.h"
#include "src/bridge/calls/Social.h"
#include "src/net/NetHooks.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/ListObjects.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupShop.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiTables.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

class ShopPopupTest : public UiServicesTest {
 protected:
  void SetUp() override {
    UiServicesTest::SetUp();
    resetNetHooks();
    // Only the tag is recorded and nothing is sent. The lambda captures this, so it must not
    // outlive the fixture; TearDown resets the hooks.
    netHooks().send = [this](bz::HttpRequest* r) { sentTags.push_back(r->tag()); };
    popupCommonHooksInstall();
    // Packs hold 100, 200 and so on up to 600 coins. Only pack 0 passes 1 as its last argument,
    // which the layout test sees as a sale tag in place of the saving badge.
    for (int i = 0; i < 6; ++i)
      coinShopList->addObject(InappObject::create("pack", 0.99f, 100 * (i + 1), i == 0 ? 1 : 0));
    // The prices straddle the 24 coins of the buying test: offer 0 at 10 is affordable, offer 1 at
    // 25 is one coin short.
    for (int price : {10, 25, 60}) wobbletShopList->addObject(ItemObject::create(90, 0, 0, 0, price));
  }
  // Handlers set by the tests capture local vectors by reference, so they are cleared here before
  // another test could call into a dead stack frame.
  void TearDown() override {
    setItemShopItemPress(nullptr);
    setLackPopupHook(nullptr);
    setInvitePopupFactory(nullptr);
    resetNetHooks();
    UiServicesTest::TearDown();
  }

  template <typename P>
  P* openOn(int kind) {
    scene = runScene(kind);
    P* popup = P::show(scene);
    // Gives the popup time to finish opening, so that the taps that follow meet a settled popup.
    fixture.stepSeconds(0.3f);
    return popup;
  }
  template <typename P>
  void tap(P* popup, int tag) {
    // The press goes through a touch at the button's place, not a direct callback, so the locks of
    // a closing popup apply. A failed ASSERT here leaves only this helper, and the calling test
    // goes on.
    bz::MenuItem* item = popup->getButton(tag);
    ASSERT_NE(item, nullptr) << tag;
    fixture.tap(worldCentre(item));
  }
  template <typename T>
  static std::vector<T*> childrenOf(const bz::Node* parent) {
    // Looks at direct children only and keeps their order, which callers rely on when they index
    // the result. The cast also accepts derived classes, so PopupFrame finds either shop.
    std::vector<T*> found;
    for (bz::Node* child : parent->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    }
    return found;
  }
  static int spritesWithTexture(const bz::Node* parent, const std::string& key) {
    int n = 0;
    for (bz::Node* child : parent->getChildren()) {
      auto* s = dynamic_cast<bz::Sprite*>(child);
      // Textures are compared by pointer through the shared cache, so a sprite counts only if it
      // uses the cached texture of that very key. A sprite without a texture counts as 0.
      n += s && s->getTexture() && s->getTexture() == bz::TextureCache::shared().textureForKey(key);
    }
    return n;
  }

  FakeSceneLayer* scene = nullptr;
  // Grows through a whole test and is not emptied between popups, so later size checks include
  // earlier requests.
  std::vector<std::string> sentTags;
};

TEST_F(ShopPopupTest, CoinShopLayoutFollowsThePurchaseHistory) {
  for (int inapp : {0, 1}) {
    SCOPED_TRACE(inapp);
    appInfo.inapp_yn = inapp;
    // Created but not shown, so no scene holds it; the RefPtr keeps it alive while its layout is
    // read.
    bz::RefPtr<Popup_CoinShop> popup(Popup_CoinShop::create());
    const bz::Layer* page = popup->getContentLayer();

    int hints = 0;
    for (bz::Label* label : childrenOf<bz::Label>(page)) hints += label->getString() == getText(TEXT_NO_ADS_HINT);
    EXPECT_EQ(hints, inapp ? 0 : 1);
    const char* ribbon = uiFileNameGet(UI_REMOVE_ADS_TEXT, getLanguage());
    ASSERT_NE(ribbon, nullptr);
    // With inapp_yn at 0 each of the six packs has its ribbon; at 1 the ribbons and the hint are
    // gone and the buttons move up by 10.
    EXPECT_EQ(spritesWithTexture(page, ribbon), inapp ? 0 : 6);

    for (int i = 0; i < Popup_CoinShop::kPackCnt; ++i) {
      bz::MenuItem* buy = popup->getButton(i);
      ASSERT_NE(buy, nullptr);
      // Integer division picks the row: packs 0 to 2 get 257, packs 3 to 5 get 117.
      const float y0 = 257.f - 140.f * static_cast<float>(i / 3);
      // Placed by its drawn (scaled) size: the button stays on its own card.
      EXPECT_FLOAT_EQ(buy->getScale(), 0.6f);
      // Half the drawn height turns a bottom edge into a centre. For pack 4 with inapp_yn at 1
      // that edge is 117 - 37 + 10 = 90.
      EXPECT_FLOAT_EQ(buy->getPositionY(), y0 - 37 + 0.6f * buy->getContentSize().height / 2 + (inapp ? 10 : 0));
      EXPECT_FLOAT_EQ(buy->getPositionX(), 26 + 94 * (i % 3) + 10 + 0.6f * buy->getContentSize().width / 2);
      // For column 1 the card runs from 120 to 214 and the button starts at 130, so its drawn
      // width may be at most 84.
      EXPECT_LE(buy->getPositionX() + 0.6f * buy->getContentSize().width / 2, 26 + 94 * (i % 3) + 94);
    }
  }

  // Pack 0 (a bargain) carries the sale tag and no saving badge; pack 3 shows the badge cell at 114.
  bz::RefPtr<Popup_CoinShop> popup(Popup_CoinShop::create());
  // inapp_yn is still 1 from the last pass of the loop, so the popup is built without ribbons.
  EXPECT_EQ(spritesWithTexture(popup->getContentLayer(), "sale_01.png"), 1);
  for (int i : {0, 3}) {
    bz::Node* pack = popup->getPackPicture(i);
    ASSERT_NE(pack, nullptr);
    std::vector<NumberSprite*> numbers = childrenOf<NumberSprite>(pack);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->shownValue, 100 * (i + 1));
    EXPECT_EQ(numbers[0]->getPosition(), bz::Vec2(32, -10));
    std::vector<bz::Sprite*> badges;
    for (bz::Sprite* s : childrenOf<bz::Sprite>(pack)) {
      if (s->getTexture() == bz::TextureCache::shared().textureForKey("inappsave_01.png")) badges.push_back(s);
    }
    if (i == 0) {
      EXPECT_TRUE(badges.empty());
      continue;
    }
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0]->getTextureRect(), bz::Rect(0, 0, 38, 46));
    // Cells are 38 wide, so 114 is the start of the cell with index 3, laid over the sheet's first
    // cell.
    EXPECT_EQ(badges[1]->getTextureRect(), bz::Rect(114, 0, 38, 46));
    EXPECT_EQ(badges[1]->getPosition(), bz::Vec2(50, 40));
  }

  // Before the catalogue arrives the shop still opens.
  coinShopList->removeAllObjects();
  bz::RefPtr<Popup_CoinShop> early(Popup_CoinShop::create());
  // The last pack's picture is still built from an empty list and shows 0, so a missing entry must
  // not be dereferenced.
  EXPECT_EQ(childrenOf<NumberSprite>(early->getPackPicture(5))[0]->shownValue, 0);
}

TEST_F(ShopPopupTest, CoinShopBuysThroughTheStoreAndLocksTheSceneWhileOpen) {
  auto* popup = openOn<Popup_CoinShop>(SCENE_KIND_HUB);
  EXPECT_EQ(popup->getZOrder(), POPUP_Z);
  EXPECT_EQ(popup->getContentLayer()->getPosition(), bz::Vec2(0, 0));
  EXPECT_FALSE(scene->menu->isEnabled()) << "the parent's lockable menu is off";

  for (int pack = 0; pack < Popup_CoinShop::kPackCnt; ++pack) tap(popup, pack);
  const std::vector<bz::JavaStandIn::Call> buys = activity->callsTo("coinPurchase");
  ASSERT_EQ(buys.size(), 6u);
  // The Java side receives the zero-based pack index, in the order of the taps.
  for (int pack = 0; pack < 6; ++pack) EXPECT_EQ(buys[pack].args, std::vector<bz::JavaArg>{pack});
  EXPECT_FALSE(popup->isClosing()) << "the purchase answer comes later";
  EXPECT_EQ(audioCalls("button.ogg"), 0);

  tap(popup, Popup_CoinShop::TAG_FREE_COINS);
  EXPECT_EQ(activity->callsTo("tapJoyClick").size(), 1u);

  tap(popup, Popup_CoinShop::TAG_CLOSE);
  EXPECT_TRUE(popup->isClosing());
  EXPECT_TRUE(scene->menu->isEnabled());
  // The menu is unlocked as soon as closing begins, but the popup stays a child of the scene until
  // this time has passed.
  fixture.stepSeconds(0.3f);
  EXPECT_TRUE(childrenOf<Popup_CoinShop>(scene).empty());
  EXPECT_FALSE(isButtonLock());
  // A real touch shows that the scene answers again, which the enabled flag alone would not prove.
  tapSceneButton();
  EXPECT_EQ(scene->presses, 1);
}

TEST_F(ShopPopupTest, ClosingTheCoinShopTakesBackAnUnaffordableItemChoice) {
  struct Case {
    int sceneKind;
    bool fromItems;
    bool byBackKey;
    std::vector<int> pressed;
    bool cleared;
  };
  // Slots hold item numbers from 1, so {2, 0, 5} gives presses at positions 1 and 4 and the empty
  // slot gives none. On the hub the slots are emptied without the handler being called. Without
  // the flag the choice stays.
  const Case cases[] = {
      {SCENE_KIND_SHOP_RESULT, true, false, {1, 4}, true},
      {SCENE_KIND_SHOP_RESULT, true, true, {1, 4}, true},
      {SCENE_KIND_HUB, true, false, {}, true},
      {SCENE_KIND_SHOP_RESULT, false, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sceneKind << c.fromItems << c.byBackKey);
    std::vector<int> pressed;
    // The item shop's handler empties the slot of the item pressed.
    setItemShopItemPress([&pressed](int position) {
      pressed.push_back(position);
      for (int32_t& slot : appUserInfo.select_item) {
        if (slot == position + 1) slot = 0;
      }
    });
    appUserInfo.select_item[0] = 2;
    appUserInfo.select_item[1] = 0;
    appUserInfo.select_item[2] = 5;
    appInfo.coin_shop_from_items = c.fromItems;
    auto* popup = openOn<Popup_CoinShop>(c.sceneKind);
    if (c.byBackKey) {
      fixture.backKey();
    } else {
      tap(popup, Popup_CoinShop::TAG_CLOSE);
    }
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(appInfo.coin_shop_from_items, 0);
    EXPECT_EQ(appUserInfo.select_item[0] == 0, c.cleared);
    // A second close does not undo twice.
    appInfo.coin_shop_from_items = 1;
    // The last case makes this check bite: its slots still hold 2 and 5 and the flag is now
    // raised, so a second undo would press 1 and 4.
    popup->closePopup();
    EXPECT_EQ(pressed, c.pressed);
    appInfo.coin_shop_from_items = 0;
    // Lets the popup finish closing before the next case runs a new scene.
    fixture.stepSeconds(0.3f);
  }
}

TEST_F(ShopPopupTest, BuyingWobbletsChecksTheCoinsFirst) {
  appUserInfo.coin = 24;
  auto* popup = openOn<Popup_WobbletShop>(SCENE_KIND_HUB);
  std::vector<NumberSprite*> prices = childrenOf<NumberSprite>(popup->getContentLayer());
  ASSERT_EQ(prices.size(), 3u);
  EXPECT_EQ(prices[1]->shownValue, 25);
  EXPECT_EQ(prices[1]->getPosition(), bz::Vec2(227, 301));

  tap(popup, 1);  // 25 coins
  EXPECT_TRUE(popup->isClosing());
  EXPECT_TRUE(sentTags.empty());
  std::vector<Popup_Common*> lack = childrenOf<Popup_Common>(scene);
  ASSERT_EQ(lack.size(), 1u);
  EXPECT_EQ(lack[0]->getKind(), POPUP_COMMON_NO_COIN);
  EXPECT_EQ(lack[0]->getZOrder(), POPUP_Z);
  // Offer 0 costs 10 and 24 coins would pay for it, so only the closing state can stop this
  // purchase.
  tap(popup, 0);  // closing: a second offer is not bought
  EXPECT_TRUE(sentTags.empty());
  // Removed here so that the later check for no lack popup sees only what the second shop adds.
  lack[0]->destroyPopup();
  fixture.stepSeconds(0.3f);

  popup = Popup_WobbletShop::show(scene);
  fixture.stepSeconds(0.3f);
  tap(popup, 0);  // 10 coins
  EXPECT_TRUE(popup->isClosing());
  // The slot is one more than the index of the tapped offer.
  EXPECT_EQ(selectItemSlot, 1);
  EXPECT_EQ(sentTags, std::vector<std::string>{"PacketType_buyLifeShop"});
  EXPECT_TRUE(childrenOf<Popup_Common>(scene).empty());
  fixture.stepSeconds(0.3f);

  // An offer the catalogue does not hold is never sent.
  wobbletShopList->removeAllObjects();
  // Plenty of coins rules out the lack popup as the reason why nothing is sent.
  appUserInfo.coin = 1000;
  popup = Popup_WobbletShop::show(scene);
  fixture.stepSeconds(0.3f);
  tap(popup, 2);
  EXPECT_TRUE(popup->isClosing());
  EXPECT_EQ(sentTags.size(), 1u);
}

TEST_F(ShopPopupTest, AskingFriendsForWobblets) {
  std::vector<int> prompts;
  setInvitePopupFactory([&prompts](int kind) -> bz::Node* {
    prompts.push_back(kind);
    return bz::Layer::create();
  });

  // A guest is asked to log in, unless a prompt is open already.
  appInfo.guest = 1;
  auto* popup = openOn<Popup_WobbletShop>(SCENE_KIND_HUB);
  tap(popup, Popup_WobbletShop::TAG_REQUEST);
  EXPECT_EQ(prompts, std::vector<int>{3});
  // Raised by hand, because the factory above only records the kind and returns a bare layer.
  appInfo.invite_open = 1;
  tap(popup, Popup_WobbletShop::TAG_REQUEST);
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(activity->callsTo("sendRequestGiveMeWobblet").empty());
  EXPECT_EQ(appInfo.wobblet_request_sent, 0);

  // A logged-in player sends one request until the Java side reports it finished.
  appInfo.guest = 0;
  appInfo.invite_open = 0;
  tap(popup, Popup_WobbletShop::TAG_REQUEST);
  // The first tap raises wobblet_request_sent, and this one is swallowed while it stays up.
  // Clearing it below plays the part of the Java side's report.
  tap(popup, Popup_WobbletShop::TAG_REQUEST);
  EXPECT_EQ(activity->callsTo("sendRequestGiveMeWobblet").size(), 1u);
  appInfo.wobblet_request_sent = 0;
  tap(popup, Popup_WobbletShop::TAG_REQUEST);
  EXPECT_EQ(activity->callsTo("sendRequestGiveMeWobblet").size(), 2u);
  EXPECT_FALSE(popup->isClosing());

  fixture.backKey();
  EXPECT_TRUE(popup->isClosing());
  // The popup consumes the back key, so the scene beneath must not act on it as well.
  EXPECT_EQ(scene->backKeys, 0);
}

TEST_F(ShopPopupTest, LackPopupsOpenTheShopsOnTheSameParent) {
  shopPopupOpenersInstall();
  scene = runScene(SCENE_KIND_HUB);
  struct Case {
    int kind;
    bool coinShop;
  };
  for (const Case& c : {Case{POPUP_COMMON_NO_COIN, true}, Case{POPUP_COMMON_NO_WOBBLET, false}}) {
    SCOPED_TRACE(c.kind);
    Popup_Common* lack = popupCommonAdd(scene, c.kind);
    fixture.stepSeconds(0.4f);
    tapPopupButton(lack, POPUP_COMMON_TAG_RIGHT);
    fixture.stepSeconds(0.3f);
    EXPECT_EQ(childrenOf<Popup_CoinShop>(scene).size(), c.coinShop ? 1u : 0u);
    EXPECT_EQ(childrenOf<Popup_WobbletShop>(scene).size(), c.coinShop ? 0u : 1u);
    EXPECT_FALSE(scene->menu->isEnabled());
    // childrenOf returns its own vector, so destroying the popups does not disturb this loop while
    // the scene's child list changes.
    for (PopupFrame* shop : childrenOf<PopupFrame>(scene)) shop->destroyPopup();
    // Enabled by hand so that the next pass can show its own shop turning the menu off.
    scene->menu->setEnabled(true);
    fixture.step();
  }
  // TearDown above does not clear these openers, so the test takes them out itself.
  setShopPopupOpener(POPUP_COMMON_NO_COIN, nullptr);
  setShopPopupOpener(POPUP_COMMON_NO_WOBBLET, nullptr);
}

}  // namespace
