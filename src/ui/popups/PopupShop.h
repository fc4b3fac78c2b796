// The two currency shops: coin packs for real money through the store (Popup_CoinShop) and
// wobblet packs for coins (Popup_WobbletShop). Both build their one page when made and slide it in
// from openPopup, which also locks the lockable menus of the parent until they close.
#pragma once

#include <functional>

#include "src/ui/popup/PopupRoot.h"

namespace bz {
class MenuItem;
class Node;
class Ref;
}  // namespace bz

class Popup_CoinShop : public PopupFrame {
 public:
  static constexpr int kPackCnt = 6;
  enum : int { TAG_PACK_0 = 0, TAG_CLOSE = 6, TAG_FREE_COINS = 7 };

  static Popup_CoinShop* create();
  // What the hub, the item shop and the result call: a new coin shop on `parent` at `zOrder`,
  // opened. nullptr without a parent.
  static Popup_CoinShop* show(bz::Node* parent, int zOrder = POPUP_Z);

  void openPopup();
  // Undoes a selection of items the player could not afford, then closes.
  void closePopup();
  // Tags 0..5 buy that pack, 6 closes, 7 opens the free-coins offer wall. No press animation.
  void buttonCallback(bz::Ref* sender);
  void onKeyBackClicked() override;

  bz::MenuItem* getButton(int tag) const;
  // The pack picture of pack `i` (it holds the coin count and the saving badge).
  bz::Node* getPackPicture(int i) const { return i >= 0 && i < kPackCnt ? packs_[i] : nullptr; }

 private:
  Popup_CoinShop() = default;
  void build();

  bz::Node* packs_[kPackCnt] = {};
};

class Popup_WobbletShop : public PopupFrame {
 public:
  static constexpr int kOfferCnt = 3;
  enum : int { TAG_OFFER_0 = 0, TAG_CLOSE = 3, TAG_REQUEST = 4 };

  static Popup_WobbletShop* create();
  static Popup_WobbletShop* show(bz::Node* parent, int zOrder = POPUP_Z);

  void openPopup();
  // Tags 0..2 buy that offer (closing the shop), 3 closes, 4 asks friends for wobblets (a guest
  // is asked to log in first).
  void buttonCallback(bz::Ref* sender);
  void onKeyBackClicked() override;

  bz::MenuItem* getButton(int tag) const;

 private:
  Popup_WobbletShop() = default;
  void build();
  void buyOffer(int index);
  void requestWobblets();
};

// The item shop's own item button, pressed by code with an item position 0..5: the coin shop uses
// it to take back a choice of items the player could not afford. Installed by the item shop.
void setItemShopItemPress(std::function<void(int itemPosition)> press);

// Makes these shops the ones the "not enough wobblets / coins" popups open. Called once at
// start-up (after popupCommonHooksInstall).
void shopPopupOpenersInstall();
