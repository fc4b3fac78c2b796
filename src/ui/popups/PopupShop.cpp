/*
 * Builds and runs two shops that share one life cycle: show makes the popup, create fills its
 * single page, and only then is it attached to the parent and opened. Prices and amounts come from
 * coinShopList and wobbletShopList, read while the page is built. Every button carries a tag, and
 * one callback per shop turns that tag into an action. A coin pack goes to the store with the shop
 * left open, while a wobblet offer closes its shop first, then checks the player's coins and sends
 * a server request. Closing the coin shop may also undo an item selection, steered by flags in
 * appInfo.
 */
#include "src/ui/popups/PopupShop.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/bridge/calls/InAppController.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/net/NetworkManager.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupParts.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr int kUiBuy = 117, kUiBuyOn = 118;
constexpr int kUiClose = 188;
constexpr int kUiCoinTitle = 226, kUiWobbletTitle = 225;
constexpr int kUiNoAdsRibbon = 243;
// The first of six consecutive pictures, 210 to 215, one per pack; the offers below use 218 to 220
// in the same way.
constexpr int kUiFirstPack = 210;
constexpr int kUiFirstOffer = 218;
constexpr int kUiCoinIcon = 238;
constexpr float kBuyScale = 0.6f;
constexpr int kLoginPromptWobblets = 2;  // fbPleseLogin's prompt for asking friends
constexpr int kBadgeWidth = 38, kBadgeHeight = 46;
const bz::Color3B kWhite(255, 255, 255);

// A static inside a function is built on first use, so the press can be installed at any point of
// start-up. It is empty until then, and closePopup tests it before calling.
std::function<void(int)>& itemShopItemPress() {
  static std::function<void(int)> press;
  return press;
}

// The pressed picture also serves as the disabled one. The scale changes only how the button is
// drawn, not its content size, so whoever places it has to allow for kBuyScale.
bz::MenuItemSprite* buyButton(int tag, std::function<void(bz::Ref*)> callback) {
  bz::MenuItemSprite* item = popupButton(kUiBuy, kUiBuyOn, tag, std::move(callback));
  item->setDisabledImage(uiSpriteGet(kUiBuyOn));
  item->setScale(kBuyScale);
  return item;
}

// Looks through the menus that are direct children of the page and returns the first item with
// this tag; nullptr without a page or a match.
bz::MenuItem* menuButton(const bz::Layer* page, int tag) {
  if (!page) return nullptr;
  for (bz::Node* child : page->getChildren()) {
    if (auto* menu = dynamic_cast<bz::Menu*>(child)) {
      if (auto* item = menu->getChildByTag<bz::MenuItem>(tag)) return item;
    }
  }
  return nullptr;
}

// The catalogues arrive from the server; a shop opened before them shows empty offers.
template <typename T>
T* listEntry(bz::Array* list, int index) {
  // A missing list and an entry of another type both give nullptr, so callers need only one test.
  return list ? dynamic_cast<T*>(list->objectAtIndex(static_cast<size_t>(index))) : nullptr;
}
}  // namespace

void setItemShopItemPress(std::function<void(int itemPosition)> press) { itemShopItemPress() = std::move(press); }

void shopPopupOpenersInstall() {
  setShopPopupOpener(POPUP_COMMON_NO_WOBBLET,
                     [](bz::Node* parent, int zOrder) { Popup_WobbletShop::show(parent, zOrder); });
  setShopPopupOpener(POPUP_COMMON_NO_COIN, [](bz::Node* parent, int zOrder) { Popup_CoinShop::show(parent, zOrder); });
}

// --- Coin shop -------------------------------------------------------------------------------

Popup_CoinShop* Popup_CoinShop::create() {
  Popup_CoinShop* popup = bz::autoreleased(new Popup_CoinShop());
  popup->framePrepare();
  popup->build();
  return popup;
}

Popup_CoinShop* Popup_CoinShop::show(bz::Node* parent, int zOrder) {
  if (!parent) return nullptr;
  Popup_CoinShop* popup = create();
  // Attaching comes before opening, because opening locks the menus of the parent.
  parent->addChild(popup, zOrder);
  popup->openPopup();
  return popup;
}

void Popup_CoinShop::openPopup() { frameOpen(); }

void Popup_CoinShop::build() {
  const float w = winSize_.width;
  // Any non-zero value drops the hint and the ribbons below and raises the buy buttons by 10.
  const bool noAds = appInfo.inapp_yn != 0;
  bz::Layer* page = bz::Layer::create();
  popupPanelFrame(page, 433, 233, 144, 89, 64);
  popupPlace(page, uiSpriteGet(kUiCoinTitle), w / 2, 409, {0.5f, 0});
  popupPlace(page, uiSpriteGet(POPUP_UI_LINE), w / 2, 400, {0.5f, 0});
  if (!noAds) {
    bz::Label* hint = bz::Label::create(getText(TEXT_NO_ADS_HINT), POPUP_FONT, 13, bz::Size(300, 50),
                                        bz::TextHAlignment::Center, bz::TextVAlignment::Center);
    hint->setPosition(w / 2, 380);
    page->addChild(hint);
  }

  const auto callback = popupButtonCallback(&Popup_CoinShop::buttonCallback);
  std::vector<bz::MenuItem*> items;
  for (int i = 0; i < kPackCnt; ++i) {
    // Three columns 94 apart and two rows 140 apart: pack 4 is in column 1, row 1, so x0 = 26 + 94
    // = 120 and y0 = 257 - 140 = 117.
    const float x0 = 26.f + 94.f * static_cast<float>(i % 3);
    const float y0 = 257.f - 140.f * static_cast<float>(i / 3);
    popupPlace(page, bz::Sprite::create("inapp_07.png"), x0, y0);
    if (!noAds) popupPlace(page, uiSpriteGet(kUiNoAdsRibbon), x0, y0);

    bz::Sprite* pack = uiSpriteGet(kUiFirstPack + i);
    const bz::Size size = pack->getContentSize();
    pack->setPosition(x0 + 11 + size.width / 2, y0 + 41 + size.height / 2);
    page->addChild(pack);
    packs_[i] = pack;

    // Without an entry the card is still built, with a count of 0 and no sale mark. The buy button
    // stays active, since it needs only the pack's index.
    const InappObject* entry = listEntry<InappObject>(coinShopList, i);
    if (entry && entry->save_yn == 1) popupPlace(page, bz::Sprite::create("sale_01.png"), x0 + 1, y0 + 51, {0, 0}, 3);
    NumberSprite* coins =
        NumberSprite::create(entry ? entry->coin : 0, NumberSprite::kPlain, NumberSprite::kCentre, kWhite, true);
    // The count is a child of the picture, so this is measured from the picture's own corner; -10
    // puts it below the lower edge.
    coins->setPosition(32, -10);
    coins->setScale(0.4f);
    pack->addChild(coins);
    // The first pack has no badge. The others stack two cuts of one strip: frame 0 as the shared
    // base and frame i above it at z 1. Pack 3 takes its upper cut from x = 38 * 3 = 114.
    if (i > 0) {
      popupPlace(pack, bz::Sprite::create("inappsave_01.png", bz::Rect(0, 0, kBadgeWidth, kBadgeHeight)), 50, 40);
      popupPlace(pack, bz::Sprite::create("inappsave_01.png", bz::Rect(kBadgeWidth * i, 0, kBadgeWidth, kBadgeHeight)),
                 50, 40, {0, 0}, 1);
    }

    bz::MenuItemSprite* buy = buyButton(TAG_PACK_0 + i, callback);
    // Placed by the button as drawn (scaled), so that it sits on its own card.
    const bz::Size buySize(buy->getContentSize().width * kBuyScale, buy->getContentSize().height * kBuyScale);
    // For pack 0 the drawn lower-left corner lands at (36, 220), or (36, 230) when the ribbons are
    // gone.
    buy->setPosition(x0 + 10 + buySize.width / 2, y0 - 37 + buySize.height / 2 + (noAds ? 10 : 0));
    items.push_back(buy);
  }

  bz::MenuItemSprite* close = popupButton(kUiClose, kUiClose, TAG_CLOSE, callback);
  close->setPosition(300, 443);
  items.push_back(close);
  bz::MenuItemImage* freeCoins = bz::MenuItemImage::create("getcoins_02.png", "", callback);
  freeCoins->setTag(TAG_FREE_COINS);
  popupPlaceByCorner(freeCoins, 202, 10);
  items.push_back(freeCoins);

  bz::Menu* menu = bz::Menu::create(items);
  // With the menu at the page's origin, the item positions above are page coordinates.
  menu->setPosition(0, 0);
  page->addChild(menu);
  pageSet(page, 0);
}

bz::MenuItem* Popup_CoinShop::getButton(int tag) const { return menuButton(getContentLayer(), tag); }

// The close button and the back key both end here, so the selection is undone whichever way the
// player leaves. The isClosing test keeps a second call during the slide from doing it again.
void Popup_CoinShop::closePopup() {
  if (isClosing()) return;
  // The item shop sent the player here because the chosen items cost more than they own: without
  // a purchase, that choice cannot stand.
  if (appInfo.coin_shop_from_items) {
    // Presses are replayed only in the shop-result scene and only once the item shop has installed
    // its button; in other cases the selection is just freed below.
    if (appInfo.scene_type == SCENE_KIND_SHOP_RESULT && itemShopItemPress()) {
      // A copy, so the function being run stays alive even if a press installs another one.
      std::function<void(int)> press = itemShopItemPress();
      // Each press empties every slot holding that item, so read the slots afresh each time.
      for (int slot = 0; slot < 3; ++slot) {
        // Slots count from 1 and 0 means empty, while the press takes positions from 0. With slots
        // 3, 3, 0 the first round presses 2, which empties both, and the second round then reads 0
        // and skips.
        const int32_t position = appUserInfo.select_item[slot];
        if (position > 0) press(position - 1);
      }
    }
    ITEM_setSelectItemFree();
    // Cleared so that a coin shop opened later from elsewhere leaves the selection alone.
    appInfo.coin_shop_from_items = 0;
  }
  PopupFrame::closePopup();
}

void Popup_CoinShop::buttonCallback(bz::Ref* sender) {
  if (isClosing()) return;
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (!item) return;
  const int tag = item->getTag();
  lastTag_ = tag;
  // Tags 0 to 5 are the packs, and the tag less TAG_PACK_0 is the index the store call takes.
  if (tag >= TAG_PACK_0 && tag < TAG_PACK_0 + kPackCnt) {
    // The store answers through the Java side and the receipt request; the shop stays open.
    InAppController::shared()->buyStore(tag - TAG_PACK_0);
  } else if (tag == TAG_CLOSE) {
    closePopup();
  } else if (tag == TAG_FREE_COINS) {
    ANDROID_TapJoyClick();
  }
}

void Popup_CoinShop::onKeyBackClicked() { closePopup(); }

// --- Wobblet shop ----------------------------------------------------------------------------

Popup_WobbletShop* Popup_WobbletShop::create() {
  Popup_WobbletShop* popup = bz::autoreleased(new Popup_WobbletShop());
  popup->framePrepare();
  popup->build();
  return popup;
}

Popup_WobbletShop* Popup_WobbletShop::show(bz::Node* parent, int zOrder) {
  if (!parent) return nullptr;
  Popup_WobbletShop* popup = create();
  parent->addChild(popup, zOrder);
  popup->openPopup();
  return popup;
}

void Popup_WobbletShop::openPopup() { frameOpen(); }

void Popup_WobbletShop::build() {
  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();
  popupPanelFrame(page, 423, 223, 114, 109, 84);
  popupPlace(page, uiSpriteGet(kUiWobbletTitle), w / 2, 399, {0.5f, 0});
  popupPlace(page, uiSpriteGet(POPUP_UI_LINE), w / 2, 390, {0.5f, 0});
  popupPlace(page, uiSpriteGet(kUiFirstOffer), 60, 333);
  popupPlace(page, uiSpriteGet(kUiFirstOffer + 1), 53, 255);
  popupPlace(page, uiSpriteGet(kUiFirstOffer + 2), 53, 173);

  // Tables rather than a formula, because the rows are unevenly spaced: the prices step down by 75
  // and then 82, the buttons by 78 and then 81.
  const float priceY[kOfferCnt] = {366, 291, 209};
  const float buyY[kOfferCnt] = {329, 251, 170};
  const auto callback = popupButtonCallback(&Popup_WobbletShop::buttonCallback);
  std::vector<bz::MenuItem*> items;
  for (int i = 0; i < kOfferCnt; ++i) {
    bz::Node* coin = popupPlace(page, uiSpriteGet(kUiCoinIcon), 205, priceY[i]);
    coin->setScale(0.52f);
    // A missing offer shows a price of 0 but cannot be bought: buyOffer looks it up again and
    // stops.
    const ItemObject* offer = listEntry<ItemObject>(wobbletShopList, i);
    NumberSprite* price =
        NumberSprite::create(offer ? offer->coin : 0, NumberSprite::kPlain, NumberSprite::kLeft, kWhite, true);
    price->setPosition(227, priceY[i] + 10);
    price->setScale(0.5f);
    page->addChild(price);

    bz::MenuItemSprite* buy = buyButton(TAG_OFFER_0 + i, callback);
    // The helper already allows for the button's scale, so (206, buyY) is the corner as drawn.
    popupPlaceByCorner(buy, 206, buyY[i]);
    items.push_back(buy);
  }

  bz::MenuItemSprite* close = popupButton(kUiClose, kUiClose, TAG_CLOSE, callback);
  close->setPosition(300, 433);
  items.push_back(close);
  bz::MenuItemImage* request = bz::MenuItemImage::create("requestwobblet_01.png", "", callback);
  request->setTag(TAG_REQUEST);
  // Half the height is added so that the picture's lower edge sits at 108 whatever its size.
  request->setPosition(w / 2, 108 + request->getContentSize().height / 2);
  items.push_back(request);

  bz::Menu* menu = bz::Menu::create(items);
  menu->setPosition(0, 0);
  page->addChild(menu);
  pageSet(page, 0);
}

bz::MenuItem* Popup_WobbletShop::getButton(int tag) const { return menuButton(getContentLayer(), tag); }

void Popup_WobbletShop::buttonCallback(bz::Ref* sender) {
  // An offer starts the closing at once, so this test also keeps a second tap during the slide
  // from sending a second purchase.
  if (isClosing()) return;
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (!item) return;
  const int tag = item->getTag();
  lastTag_ = tag;
  playSound(SOUND_BUTTON);
  if (tag >= TAG_OFFER_0 && tag < TAG_OFFER_0 + kOfferCnt) {
    buyOffer(tag - TAG_OFFER_0);
  } else if (tag == TAG_CLOSE) {
    closePopup();
  } else if (tag == TAG_REQUEST) {
    requestWobblets();
  }
}

// The shop closes whatever the outcome: no such offer, too few coins, or a request sent.
void Popup_WobbletShop::buyOffer(int index) {
  // Closing keeps the popup on its parent until the slide ends; the lack popup goes there.
  bz::Node* parent = getParent();
  closePopup();
  const ItemObject* offer = listEntry<ItemObject>(wobbletShopList, index);
  if (!offer) {
    bz::log("Popup_WobbletShop: no offer %d in the catalogue", index);
    return;
  }
  // True means the player has too few coins, so nothing is sent to the server.
  if (coinLackCheck(parent, offer->coin)) return;
  // The request call takes only a packet type, so the chosen offer is left here beforehand,
  // counted from 1: the third offer, index 2, is stored as 3.
  selectItemSlot = index + 1;
  packetRequest(PacketType_buyLifeShop);
}

void Popup_WobbletShop::requestWobblets() {
  // A guest never reaches the request. The log-in prompt is skipped while invite_open is set.
  if (appInfo.guest) {
    if (!appInfo.invite_open) fbPleseLogin(kLoginPromptWobblets, this);
    return;
  }
  // One request until the Java side reports it finished.
  if (appInfo.wobblet_request_sent) return;
  // Set before the call, so that an answer arriving during it can clear the flag without being
  // overwritten afterwards.
  appInfo.wobblet_request_sent = 1;
  FB_SendGiveMeWobblet();
}

void Popup_WobbletShop::onKeyBackClicked() { closePopup(); }
