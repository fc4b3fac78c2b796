// The item shop view: choosing items, the free first use, the new-item board, starting a game and
// the answers that reach the shop.
#include <string>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/net/NetworkManager.h"
#include "src/net/PacketType.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupShop.h"
#include "tests/scenes/shopresult/ShopResultTestSupport.h"

namespace {

// Checks the scene's slots and the global choice together, so that one drifting from the other
// fails. slotItem is 0-based with -1 for empty: item 3 has to appear in select_item as 4.
void expectSlots(const ShopResultScene* s, int a, int b, int c) {
  EXPECT_EQ(s->slotItem[0], a);
  EXPECT_EQ(s->slotItem[1], b);
  EXPECT_EQ(s->slotItem[2], c);
  // The choice the game takes over: 1-based positions, 0 empty.
  EXPECT_EQ(appUserInfo.select_item[0], a + 1);
  EXPECT_EQ(appUserInfo.select_item[1], b + 1);
  EXPECT_EQ(appUserInfo.select_item[2], c + 1);
}

// Looks at direct children only and returns the first of the type, or nullptr.
template <typename T>
T* childOfType(bz::Node* parent) {
  for (bz::Node* child : parent->getChildren()) {
    if (auto* t = dynamic_cast<T*>(child)) return t;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- choosing items

TEST_F(ShopResultTest, ItemsFillTheSlotsInOrderAFourthReplacesTheThirdAndAChosenOneIsRemoved) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  tapItem(0);
  tapItem(1);
  tapItem(2);
  expectSlots(s, 0, 1, 2);
  EXPECT_TRUE(s->checkMarks[2]->isVisible());
  EXPECT_FALSE(s->checkMarks[0]->isVisible());
  EXPECT_TRUE(audioPlayed(SOUND_ITEM_SELECT));

  // All three slots are taken, so item 3 pushes item 2 out of the last one. The price follows:
  // item 2 no longer counts, and 100 + 200 + 400 remain.
  tapItem(3);
  expectSlots(s, 0, 1, 3);
  EXPECT_TRUE(s->slotIcons[2]->isVisible());
  EXPECT_EQ(ITEM_getSelectItemPrice(), 100 + 200 + 400);

  // A second tap on a chosen item takes it out without moving the others up. Item 3 stays in slot
  // 2 and slot 1 becomes a gap.
  tapItem(1);
  expectSlots(s, 0, -1, 3);
  EXPECT_FALSE(s->slotIcons[1]->isVisible());
  EXPECT_EQ(ITEM_getSelectItemPrice(), 100 + 400);

  // The freed slot is the first empty one again.
  tapItem(4);
  expectSlots(s, 0, 4, 3);
}

TEST_F(ShopResultTest, SlotButtonsEmptyTheirSlotAndAnEmptySlotChangesNothing) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  tapItem(2);
  tapItem(4);
  tapSlot(0);
  expectSlots(s, -1, 4, -1);
  // Items 2 and 4 went into slots 0 and 1, so slot 2 has been empty from the start.
  tapSlot(2);
  expectSlots(s, -1, 4, -1);
  EXPECT_FALSE(s->slotIcons[0]->isVisible());
  EXPECT_TRUE(s->slotIcons[1]->isVisible());
}

TEST_F(ShopResultTest, ALockedItemCannotBeChosenAndAStaleGridStartsTheChoiceOver) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);  // level 10, item 5 opens at 30
  EXPECT_FALSE(s->itemButtons[5]->isEnabled());
  EXPECT_TRUE(s->itemButtons[4]->isEnabled());
  tapItem(0);
  tapItem(1);
  // Names the item by its code, which gets past the disabled button. A press on a locked item
  // means the grid no longer fits the player's level, so the scene drops the whole choice, items 0
  // and 1 included, rather than refusing item 5 alone.
  s->pressItemByCode(5);
  expectSlots(s, -1, -1, -1);
  EXPECT_FALSE(s->slotIcons[0]->isVisible());
}

TEST_F(ShopResultTest, OpeningTheShopRestoresTheLastChoiceWithoutTheSelectionSound) {
  appUserInfo.select_item[0] = 2;
  appUserInfo.select_item[2] = 4;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  // The stored values are 1-based, so 2 and 4 stand for items 1 and 3. The gap closes on
  // restoring: the choice kept in entry 2 comes back in slot 1.
  EXPECT_EQ(s->slotItem[0], 1);
  EXPECT_EQ(s->slotItem[1], 3);
  EXPECT_EQ(ITEM_getSelectItemPrice(), 200 + 400);
  EXPECT_FALSE(audioPlayed(SOUND_ITEM_SELECT));
}

TEST_F(ShopResultTest, InputIsIgnoredWhileAPopupIsUp) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  popupCommonAdd(s, POPUP_COMMON_TEXT, "hello", 10);
  tapItem(0);
  s->gameStart(s->playButton);
  // Long enough for a wrongly started game to fly its heart and send its request, without which
  // the zero count below would prove nothing.
  wait(2);
  expectSlots(s, -1, -1, -1);
  EXPECT_FALSE(s->gameStarting);
  EXPECT_EQ(sentCount("PacketType_setGame"), 0);
}

TEST_F(ShopResultTest, OfflineItemsAskForALogInAndPlayStartsAtOnce) {
  appInfo.isOfflinePlay = 1;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  tapItem(0);
  EXPECT_EQ(inviteKinds, std::vector<int>{1});
  expectSlots(s, -1, -1, -1);
  s->gameStart(s->playButton);
  EXPECT_EQ(runningKind(), SCENE_KIND_PLAY);
  // An offline start makes no request, so there is no answer to wait for before the play scene.
  EXPECT_TRUE(sent.empty());
}

TEST_F(ShopResultTest, OfflineAChoiceLeftFromOnlinePlayNeitherBlocksNorFollowsTheGame) {
  appInfo.isOfflinePlay = 1;
  // With no coins, even one item left in the choice would stop the start with a popup; the stored
  // 2 alone means item 1 at 200.
  appUserInfo.coin = 0;
  appUserInfo.select_item[0] = 2;
  appUserInfo.select_item[1] = 5;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  expectSlots(s, -1, -1, -1);
  s->gameStart(s->playButton);
  EXPECT_TRUE(commonPopups().empty());
  EXPECT_EQ(runningKind(), SCENE_KIND_PLAY);
}

// ---------------------------------------------------------------- free first use

TEST_F(ShopResultTest, AFreeItemIsOfferedAloneCostsNothingAndIsSpentOnlyByAStartedGame) {
  appUserInfo.lv = 3;  // item 2 opens at 3, and the level was just reached
  appUserInfo.exp_percent = 0;
  // 0 marks the free use of item 2 as not yet spent. The key has to be set before the shop opens,
  // because opening it decides on the offer.
  persistedSetInt(itemOpenKey(2), 0);
  // An earlier choice of items 0 and 1, which has to give way: the free item ends up alone in slot
  // 0.
  appUserInfo.select_item[0] = 1;
  appUserInfo.select_item[1] = 2;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  ASSERT_TRUE(appUserInfo.free_item);
  EXPECT_EQ(appUserInfo.free_item_index, 2);
  expectSlots(s, 2, -1, -1);
  EXPECT_EQ(ITEM_getSelectItemPrice(), 0);
  ASSERT_EQ(commonPopups().size(), 1u);
  EXPECT_STREQ(commonPopups()[0]->getMessageText(), getText(TEXT_FREE_ITEM));

  commonPopups()[0]->closePopup();
  wait(0.5f);
  s->gameStart(s->playButton);
  // Covers the heart's flight, after which the request goes out.
  wait(1.5f);
  ASSERT_EQ(sentCount("PacketType_setGame"), 1);
  EXPECT_EQ(persistedInt(itemOpenKey(2)), 0);  // no answer yet
  // Hands in the accepting answer directly. The free use is spent here and not when the request is
  // sent, so a start that gets no answer does not cost the player the item.
  s->callfunc_network(PacketType_setGame, 0);
  EXPECT_EQ(persistedInt(itemOpenKey(2)), 1);
  EXPECT_EQ(runningKind(), SCENE_KIND_PLAY);

  // Never free again.
  appUserInfo.select_item[0] = 0;
  // Level and experience still fit the unlock, so it is the key, now 1, that withholds the offer.
  start(SHOP_VIEW_SHOP);
  EXPECT_FALSE(appUserInfo.free_item);
}

TEST_F(ShopResultTest, AStartRefusedForWantOfWobbletsKeepsTheFreeUse) {
  appUserInfo.lv = 3;
  appUserInfo.exp_percent = 0;
  // Without a life the start ends before any request is sent, so nothing may mark the free use as
  // spent.
  appUserInfo.life = 0;
  persistedSetInt(itemOpenKey(2), 0);
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  // The free-item popup has to go first. While it is up gameStart is ignored, and the check at the
  // end would pass without a start having been tried.
  commonPopups()[0]->closePopup();
  wait(0.5f);
  s->gameStart(s->playButton);
  wait(0.5f);
  EXPECT_EQ(persistedInt(itemOpenKey(2)), 0);
}

TEST_F(ShopResultTest, AFreeItemTakenOutOfItsSlotStaysFreeForALaterGame) {
  appUserInfo.lv = 3;
  appUserInfo.exp_percent = 0;
  persistedSetInt(itemOpenKey(2), 0);
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  commonPopups()[0]->closePopup();
  wait(0.5f);
  tapItem(2);  // out again
  tapItem(0);
  expectSlots(s, 0, -1, -1);
  s->gameStart(s->playButton);
  wait(1.5f);
  ASSERT_EQ(sentCount("PacketType_setGame"), 1);
  s->callfunc_network(PacketType_setGame, 0);
  // The accepted game took item 0 only. The free use belongs to item 2 being in a slot when the
  // game starts, not to its having been offered.
  EXPECT_EQ(persistedInt(itemOpenKey(2)), 0);
}

// ---------------------------------------------------------------- new-item board

TEST_F(ShopResultTest, TheNewItemBoardShowsOnceAtTheUnlockLevelAndHoldsTheShop) {
  struct Case {
    int lv;
    bool shown;
  };
  // The level has to match exactly: at 6 the board stays away although its key is still 0.
  for (const Case c : {Case{5, true}, Case{6, false}}) {
    SCOPED_TRACE(c.lv);
    appUserInfo.lv = c.lv;
    persistedSetInt(itemBoardKey(3), 0);  // item 3 opens at 5
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    EXPECT_EQ(s->openLayer != nullptr, c.shown);
    EXPECT_EQ(s->busy, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(appInfo.open_item_index, 3);
    wait(1.2f);
    EXPECT_GE(s->particleBursts, 3);  // sparkles run while it is open
    // While the board holds the shop, busy turns away both the choice and the start.
    tapItem(0);
    s->gameStart(s->playButton);
    expectSlots(s, -1, -1, -1);
    EXPECT_FALSE(s->gameStarting);

    // OK through a real tap: the board removes itself from inside its own button's callback.
    bz::Node* ok = s->openLayer->getChildren().back()->getChildren().front();
    // The tap lands on the button's anchor point. `ok` is found by child order, as the first child
    // of the board's last child, so adding nodes to the board in another order would send this tap
    // elsewhere.
    ASSERT_TRUE(fixture.tap(ok->convertToWorldSpaceAR({0, 0})));
    fixture.step();
    EXPECT_EQ(s->openLayer, nullptr);
    EXPECT_FALSE(s->busy);
    EXPECT_EQ(persistedInt(itemBoardKey(3)), 1);
    // Still level 5, but the key is now 1, so a second opening goes straight to the shop.
    EXPECT_EQ(start(SHOP_VIEW_SHOP)->openLayer, nullptr);
  }
}

// ---------------------------------------------------------------- starting a game

TEST_F(ShopResultTest, ThePriceMustBeCoveredCoinsExactlyEqualToItStart) {
  struct Case {
    int coins;
    bool starts;
  };
  // Items 0 and 1 cost 100 + 200 = 300, so 299 is one short and 300 is just enough.
  for (const Case c : {Case{299, false}, Case{300, true}}) {
    SCOPED_TRACE(c.coins);
    appUserInfo.coin = c.coins;
    // The flag is global and outlives the scene, so each pass has to clear what the one before
    // left.
    appInfo.coin_shop_from_items = 0;
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    tapItem(0);
    tapItem(1);
    s->gameStart(s->playButton);
    EXPECT_EQ(s->gameStarting, c.starts);
    // The flag records that a shortage came from the chosen items. Closing the coin shop later
    // depends on it to decide whether the choice survives.
    EXPECT_EQ(appInfo.coin_shop_from_items, c.starts ? 0 : 1);
    const std::vector<Popup_Common*> popups = commonPopups();
    ASSERT_EQ(popups.size(), c.starts ? 0u : 1u);
    if (!c.starts) {
      EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_NO_COIN);
    }
  }
  EXPECT_EQ(sentCount("PacketType_setGame"), 0);  // the started game's heart is still flying
}

TEST_F(ShopResultTest, PlayLocksTheMenusFliesAWobbletAndThenAsksTheServer) {
  // A board unlike the expected one, so that the 6 columns and 6 x 6 = 36 blocks checked below can
  // only come from this start.
  bz::rules::setBoardGeometry(4, 4, 40.f, 0);
  persistedSetInt("blocktype", 1);
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  ASSERT_EQ(s->displayedLife, 3);
  const bz::Vec2 play = s->playButton->convertToWorldSpaceAR({0, 0});
  ASSERT_TRUE(fixture.tap(play));
  ASSERT_TRUE(s->gameStarting);
  ASSERT_NE(s->flyingHeart, nullptr);
  // Three hearts are shown, so index 2 is the last full one. It turns empty as soon as the flight
  // begins, before the server has agreed.
  EXPECT_FALSE(s->fullHearts[2]->isVisible());
  EXPECT_TRUE(s->emptyHearts[2]->isVisible());
  // The lock is put on the menus that hold the buttons, not on the buttons. An item's own enabled
  // state, which says whether its level is reached, survives the lock.
  EXPECT_FALSE(dynamic_cast<bz::Menu*>(s->playButton->getParent())->isEnabled());
  EXPECT_FALSE(dynamic_cast<bz::Menu*>(s->itemButtons[0]->getParent())->isEnabled());

  // The request waits for the flight: not yet out after 1.0 s, out by 1.5 s.
  wait(1.0f);
  EXPECT_EQ(sentCount("PacketType_setGame"), 0);
  EXPECT_FALSE(s->fullHearts[2]->isVisible());  // the display does not refill the spent heart
  wait(0.5f);
  EXPECT_EQ(sentCount("PacketType_setGame"), 1);
  EXPECT_EQ(bz::rules::BLOCK_WIDTH_CNT, 6);
  EXPECT_EQ(bz::rules::BLOCK_TOTAL_CNT, 36);
  EXPECT_FLOAT_EQ(bz::rules::BLOCK_SCALE_VALUE, 0.9f);
  EXPECT_EQ(persistedInt("blockcnt"), 5);
  EXPECT_EQ(persistedInt("gametype"), 1);
  EXPECT_EQ(persistedInt("blockWidthCnt"), 6);
  EXPECT_EQ(persistedInt("tutorial"), 1);

  // The answers as the server sends them: a refused start stays here, an accepted one plays.
  NetworkManager::getInstance()->callbackNetwork(PacketType_setGame, R"({"RESULT":{"state":1}})");
  EXPECT_EQ(runningKind(), SCENE_KIND_SHOP_RESULT);
  NetworkManager::getInstance()->callbackNetwork(PacketType_setGame, R"({"RESULT":{"state":0}})");
  // The accepted start copies the level into beforeUserInfo, the figure the result view later
  // compares with the level after the game.
  EXPECT_EQ(beforeUserInfo.lv, 10);
  EXPECT_EQ(runningKind(), SCENE_KIND_PLAY);
}

TEST_F(ShopResultTest, WithNoWobbletShownTheStartWaitsAFifthOfASecondAndSaysSo) {
  appUserInfo.life = 0;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  s->gameStart(s->playButton);
  EXPECT_EQ(s->flyingHeart, nullptr);
  // With no heart to fly the start still waits 0.2 s, so no popup may be there yet; the 0.3 s that
  // follow go past that delay.
  EXPECT_TRUE(commonPopups().empty());
  wait(0.3f);
  const std::vector<Popup_Common*> popups = commonPopups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_NO_WOBBLET);
  // A start that fails here has to drop its flag, or the player could not try again.
  EXPECT_FALSE(s->gameStarting);
  EXPECT_TRUE(sent.empty());
}

// ---------------------------------------------------------------- answers

TEST_F(ShopResultTest, AnswersShowTheirNoticeOnlyWhenTheyTellOfSuccess) {
  struct Case {
    int packet, state, reward;
    const char* text;  // nullptr: no popup
  };
  // Kept in a string of its own, because the table below stores bare pointers into it.
  const std::string purchase = getText(TEXT_PURCHASE_DONE);
  const Case cases[] = {
      {PacketType_receipt, 0, 0, purchase.c_str()},
      {PacketType_receipt, 1, 0, nullptr},
      {PacketType_buyLifeShop, 0, 0, purchase.c_str()},
      {PacketType_buyLifeShop, 2, 0, nullptr},
      {PacketType_fbSocial, 0, 30, "30"},
      {PacketType_fbSocial, 0, 0, nullptr},
      {PacketType_sendLife, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.packet) + "/" + std::to_string(c.state));
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    // The reward is read from the global state when the answer arrives, so it is set before the
    // call. 30 has to turn up in the notice; 0 means nothing was earned and nothing is shown.
    appInfo.free_coin_reward = c.reward;
    s->callfunc_network(c.packet, c.state);
    const std::vector<Popup_Common*> popups = commonPopups();
    ASSERT_EQ(popups.size(), c.text ? 1u : 0u);
    if (c.text) {
      // Searched for as a part, since the reward row gives only the number and not the sentence
      // around it.
      EXPECT_NE(std::string(popups[0]->getMessageText()).find(c.text), std::string::npos);
    }
  }
}

TEST_F(ShopResultTest, APurchaseAfterACoinShortageKeepsTheChoiceAClosedShopTakesItBack) {
  for (bool bought : {true, false}) {
    SCOPED_TRACE(bought);
    // 100 coins against a price of 300 bring about the shortage in both passes.
    appUserInfo.coin = 100;
    appInfo.coin_shop_from_items = 0;
    // The first pass leaves items 0 and 1 in the global choice. Opening the shop would restore
    // them, and the taps below would then take them out instead of choosing them.
    for (int32_t& v : appUserInfo.select_item) v = 0;
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    tapItem(0);
    tapItem(1);
    s->gameStart(s->playButton);
    ASSERT_EQ(appInfo.coin_shop_from_items, 1);
    commonPopups()[0]->closePopup();
    wait(0.5f);
    Popup_CoinShop* shop = Popup_CoinShop::show(s);
    wait(0.5f);
    // A successful receipt clears the flag while the coin shop is still open. When the shop then
    // closes, no shortage is pending and the choice stays.
    if (bought) {
      appUserInfo.coin = 5000;
      s->callfunc_network(PacketType_receipt, 0);
      EXPECT_EQ(appInfo.coin_shop_from_items, 0);
    }
    shop->closePopup();
    wait(0.5f);
    if (bought) {
      expectSlots(s, 0, 1, -1);
    } else {
      // The flag was still 1 when the shop closed, so the items that could not be paid for are
      // taken back.
      expectSlots(s, -1, -1, -1);
      EXPECT_FALSE(s->slotIcons[0]->isVisible());
    }
  }
}

// ---------------------------------------------------------------- other buttons and keys

TEST_F(ShopResultTest, ThePlusButtonsOpenTheShopsAndStayUsable) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  s->buttonClick(s->coinPlus);
  wait(0.3f);
  EXPECT_NE(childOfType<Popup_CoinShop>(s), nullptr);
  // The button must not stay disabled after its press, or the shop could be opened only once.
  EXPECT_TRUE(s->coinPlus->isEnabled());
  childOfType<Popup_CoinShop>(s)->closePopup();
  wait(0.5f);
  s->buttonClick(s->wobbletPlus);
  wait(0.3f);
  EXPECT_NE(childOfType<Popup_WobbletShop>(s), nullptr);
  EXPECT_TRUE(s->wobbletPlus->isEnabled());
}

TEST_F(ShopResultTest, TheBackButtonLeavesForTheHub) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  s->buttonClick(s->backButton);
  // Disabled at once, so a second press cannot ask for the hub again while the scene is changing.
  EXPECT_FALSE(s->backButton->isEnabled());
  EXPECT_EQ(runningKind(), SCENE_KIND_HUB);
}

TEST_F(ShopResultTest, TheBackKeyWaitsSixTenthsOfASecondAndIsHeldByPopups) {
  start(SHOP_VIEW_SHOP);
  fixture.backKey();
  fixture.step();
  // The key came in the first frames and is ignored.
  EXPECT_NE(scene(), nullptr);
  wait(0.6f);
  // The delay has now passed, so only the popup can be what holds the key this time.
  popupCommonAdd(scene(), POPUP_COMMON_TEXT, "hello", 10);
  fixture.backKey();
  fixture.step();
  EXPECT_NE(scene(), nullptr);
  commonPopups()[0]->closePopup();
  wait(0.5f);
  fixture.backKey();
  EXPECT_EQ(runningKind(), SCENE_KIND_HUB);
}

TEST_F(ShopResultTest, AStartTheServerRefusesGivesTheShopBack) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  s->gameStart(s->playButton);
  wait(1.5f);
  ASSERT_EQ(sentCount("PacketType_setGame"), 1);
  // Goes in as the server's text, so reading the state out of the JSON is tested along with the
  // scene's reaction.
  NetworkManager::getInstance()->callbackNetwork(PacketType_setGame, R"({"RESULT":{"state":1}})");
  EXPECT_FALSE(s->gameStarting);
  EXPECT_TRUE(dynamic_cast<bz::Menu*>(s->playButton->getParent())->isEnabled());
  EXPECT_TRUE(dynamic_cast<bz::Menu*>(s->itemButtons[0]->getParent())->isEnabled());
  EXPECT_FALSE(s->itemButtons[5]->isEnabled());  // still locked by level
  // The heart display catches up a little after the answer, not within the call.
  wait(0.2f);
  EXPECT_TRUE(s->fullHearts[2]->isVisible());  // the wobblet was not spent

  // The player can try again, or leave by the back key.
  ASSERT_TRUE(fixture.tap(s->playButton->convertToWorldSpaceAR({0, 0})));
  wait(1.5f);
  // A second request shows that neither the scene's own lock nor the busy state of the first
  // request is left behind.
  EXPECT_EQ(sentCount("PacketType_setGame"), 2);
  NetworkManager::getInstance()->callbackNetwork(PacketType_setGame, R"({"RESULT":{"state":1}})");
  fixture.backKey();
  EXPECT_EQ(runningKind(), SCENE_KIND_HUB);
}

TEST_F(ShopResultTest, AStartTheServerNeverAnswersIsFreedByTheWatchdog) {
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  s->gameStart(s->playButton);
  wait(1.5f);
  ASSERT_EQ(sentCount("PacketType_setGame"), 1);
  ASSERT_TRUE(appInfo.set_game_busy);
  ASSERT_TRUE(appInfo.loading_shown);
  // The request went out up to half a second before this wait, so 59 s more stay short of the
  // watchdog's limit and the 2 s after that go beyond it.
  wait(59);
  EXPECT_TRUE(appInfo.set_game_busy);
  wait(2);
  EXPECT_FALSE(appInfo.set_game_busy);
  // Both have to be released: the flag that marks a request as pending and the overlay shown with
  // it.
  EXPECT_FALSE(appInfo.loading_shown);
}

TEST_F(ShopResultTest, TheTitleAskedForByTheJavaSideFollowsAtTheNextFrame) {
  start(SHOP_VIEW_RESULT)->replaceTitle();
  EXPECT_EQ(runningKind(), SCENE_KIND_TITLE);
}
