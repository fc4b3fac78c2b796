// The item shop's grid of six items, the three chosen-item slots and the "new item" board.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/scenes/shopresult/ShopResultInternal.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/SpriteBG.h"
#include "src/ui/sprites/UiSprites.h"

using namespace shopresult;

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
// Item t (0..5) is described by TEXT_ITEM_INFO_1 + t.
static_assert(TEXT_ITEM_INFO_6 == TEXT_ITEM_INFO_1 + 5, "the item descriptions must stay six rows in a row");
// Item t uses picture 11 + t, so the six icons are 11 to 16 and must stay in item order.
constexpr int kUiItemIconFirst = 11;
constexpr int kUiItemFrame = 130;
constexpr int kUiCheckMark = 153;
// Puts the board above the layers init() adds at 0 and 1 and above the top menu at 3.
constexpr int kOpenLayerZ = 100;

// Gives nullptr while there is no item list, for an index outside it and for an entry of another
// type, so callers must test the result. The negative test comes before the cast because -1 would
// become a huge unsigned index.
ItemObject* shopItem(int t) {
  if (!itemList || t < 0 || static_cast<size_t>(t) >= itemList->count()) return nullptr;
  return dynamic_cast<ItemObject*>(itemList->objectAtIndex(static_cast<size_t>(t)));
}

bz::Sprite* numberAt(int value, float x, float y, float scale) {
  bz::Sprite* n = uiNumSpriteGet(value, -1, static_cast<int>(x), static_cast<int>(y), UI_NUM_PLAIN_75, UI_NUM_DRAW_LEFT,
                                 true, 0, false);
  n->setScale(scale);
  return n;
}

}  // namespace

// Offline no item counts as locked, so the buttons stay enabled and a press can reach the log-in
// request in buttonClickItem(). Online a missing item counts as locked. A level equal to the
// minimum is enough: with min_lv 5, level 4 is locked and level 5 is open.
bool ShopResultScene::itemLocked(int t) const {
  if (appInfo.isOfflinePlay) return false;
  const ItemObject* item = shopItem(t);
  return !item || appUserInfo.lv < item->min_lv;
}

// The free item is still in one of the slots (the player may have taken it out again).
bool ShopResultScene::freeItemChosen() const {
  if (!appUserInfo.free_item) return false;
  for (int32_t v : appUserInfo.select_item) {
    // select_item keeps the item index plus one, with 0 for an empty slot, so free_item_index 2 is
    // looked up as 3.
    if (v == appUserInfo.free_item_index + 1) return true;
  }
  return false;
}

// Must run before setState(), whose replayed presses need the buttons, check marks and slot icons
// made here. Prices, level marks and lock pictures are drawn once; later presses only refresh
// which buttons are enabled.
void ShopResultScene::buildItemGrid() {
  const float w = winSize.width;
  // slotItem holds plain item indices with -1 for empty, unlike select_item; a 0 here would mean
  // the first item.
  for (int& s : slotItem) s = -1;
  bz::Sprite* title = uiSpriteGet(UI_ITEM_SHOP_TITLE);
  title->setAnchorPoint({0.5f, 0});
  title->setPosition(w / 2, 353);
  itemLayer->addChild(title);
  appUserInfo.free_item = 0;
  const bool offline = appInfo.isOfflinePlay != 0;
  // Runs before the loop below, which reads free_item and free_item_index to decide which item
  // shows a price of 0.
  if (!offline) ITEM_setFreeFirstUse();

  itemMenu = bz::Menu::create();
  itemMenu->setPosition(0, 0);
  auto press = bz::MenuItem::bind(this, &ShopResultScene::buttonClickItem);
  for (int t = 0; t < SHOP_ITEM_CNT; ++t) {
    // Four columns 70 apart, with the second row 72 lower: item 5 is in column 1 of row 1, so x0
    // is 70 and y0 is -72.
    const float x0 = 70.f * static_cast<float>(t % 4), y0 = -72.f * static_cast<float>(t / 4);
    const ItemObject* item = shopItem(t);
    const bool locked = itemLocked(t);
    // A locked item shows the level it needs where an open one shows its coin price. Offline, or
    // without a catalogue entry, neither number is drawn.
    if (!offline && item && locked) {
      bz::Sprite* mark = uiAt(140, x0 + 30, y0 + 174);
      mark->setScale(0.5f);
      itemLayer->addChild(mark);
      itemLayer->addChild(numberAt(item->min_lv, x0 + 52, y0 + 189, 0.6f));
    } else if (!offline && item) {
      bz::Sprite* coin = uiAt(238, x0 + 20, y0 + 170);
      coin->setScale(0.5f);
      itemLayer->addChild(coin);
      const bool free = appUserInfo.free_item && appUserInfo.free_item_index == t;
      itemLayer->addChild(numberAt(free ? 0 : item->coin, x0 + 38, y0 + 188, 0.6f));
    }
    bz::Sprite* icon = uiAt(kUiItemIconFirst + t, x0 + 32, y0 + 194);
    itemLayer->addChild(icon, 1);
    if (!offline && item && item->sale_yn) {
      bz::Sprite* sale = bz::Sprite::create("sale_01.png");
      sale->setAnchorPoint({0, 0});
      sale->setPosition(x0 + 20, y0 + 214);
      itemLayer->addChild(sale, 3);
    }
    if (!offline && locked) {
      // The lock is a child of the icon, so its offset counts from the icon's corner, not from the
      // grid.
      bz::Sprite* lock = uiAt(18, -2, 0);
      lock->setOpacity(180);
      icon->addChild(lock);
    }
    itemLayer->addChild(uiAt(kUiItemFrame, x0 + 26, y0 + 188), 2);
    checkMarks[t] = uiAt(kUiCheckMark, x0 + 20, y0 + 182);
    checkMarks[t]->setVisible(false);
    itemLayer->addChild(checkMarks[t], 2);

    bz::Sprite* disabled = uiSpriteGet(UI_ITEM_BUTTON_DISABLED);
    disabled->setScale(0.6f);
    disabled->addChild(uiAt(kUiItemFrame, 0, 0));
    bz::MenuItemSprite* button = bz::MenuItemSprite::create(uiSpriteGet(UI_ITEM_BUTTON), nullptr, disabled, press);
    button->setTag(SHOP_TAG_ITEM_FIRST + t);
    button->setAnchorPoint({0, 0});
    button->setPosition(x0 + 27, y0 + 190);
    button->setEnabled(!locked);
    itemMenu->addChild(button);
    itemButtons[t] = button;
  }

  if (appInfo.page_liked) {
    bz::MenuItemSprite* coins = fileButton("getcoins_02.png", SHOP_TAG_FREE_COINS, press);
    placeByCorner(coins, 177, 110);
    itemMenu->addChild(coins);
  } else {
    bz::MenuItemSprite* like = fileButton("facelike_01.png", SHOP_TAG_LIKE, press);
    // The scale is set before placeByCorner(), which reads it to work out the centre.
    like->setScale(0.9f);
    placeByCorner(like, 167, 100);
    itemMenu->addChild(like);
    bz::MenuItemSprite* coins = fileButton("getcoins_01.png", SHOP_TAG_FREE_COINS, press);
    coins->setScale(0.9f);
    placeByCorner(coins, 237, 100);
    itemMenu->addChild(coins);
  }

  for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
    // Slots 0, 1 and 2 sit at w/2 - 65, w/2 and w/2 + 65. itemSlotsApply() repeats this formula
    // for the chosen icons, so the two must change together.
    const float x = w / 2 + 65.f * static_cast<float>(i - 1);
    bz::Sprite* well = uiSpriteGet(UI_ITEM_SLOT);
    well->setAnchorPoint({0.5f, 0});
    well->setPosition(x, 300);
    itemLayer->addChild(well);
    bz::Sprite* frame = uiSpriteGet(kUiItemFrame);
    frame->setAnchorPoint({0.5f, 0});
    frame->setPosition(x, 294);
    itemLayer->addChild(frame, 2);
    bz::MenuItemSprite* slot = uiButton(kUiItemFrame, kUiItemFrame, kUiItemFrame, SHOP_TAG_SLOT_FIRST + i, press);
    slot->setAnchorPoint({0.5f, 0});
    slot->setScale(0.62f);
    slot->setPosition(x, 294);
    itemMenu->addChild(slot);
    slotButtons[i] = slot;
  }

  bz::Sprite* info = bz::Sprite::create("shop_info.png");
  info->setAnchorPoint({0, 0});
  info->setPosition(12, 247);
  itemLayer->addChild(info);
  infoLabel = bz::Label::create(getText(TEXT_SHOP_PICK_ITEM), kFont, 12, bz::Size(218, 55), bz::TextHAlignment::Center,
                                bz::TextVAlignment::Center);
  const bz::Size is = info->getContentSize();
  infoLabel->setPosition(is.width / 2, is.height / 2);
  info->addChild(infoLabel);

  for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
    // Hidden placeholders: when a slot is filled, itemSlotsApply() removes its sprite and puts a
    // new one at the slot, so the picture and position given here do not matter.
    slotIcons[i] = uiSpriteGet(kUiItemIconFirst);
    slotIcons[i]->setPosition(55, 299);
    slotIcons[i]->setVisible(false);
    itemLayer->addChild(slotIcons[i], 1);
  }
  bz::Sprite* hint = uiSpriteGet(UI_SHOP_CHARACTER);
  hint->setAnchorPoint({0, 1});
  hint->setPosition(210, 105);
  itemLayer->addChild(hint);
  itemLayer->addChild(itemMenu, 3, UI_LOCKABLE_MENU_TAG);
}

// ---------------------------------------------------------------- presses

void ShopResultScene::buttonClickItem(bz::Ref* sender) {
  // Entry for the player's presses only. The locks are tested here and not in itemPress(), because
  // showShopView() presses items by code while the "new item" board may already have set busy.
  auto* node = dynamic_cast<bz::Node*>(sender);
  if (!node || isButtonLock() || busy || leaving) return;
  if (appInfo.isOfflinePlay) {
    fbPleseLogin(0, this);  // the log-in request
    return;
  }
  itemPress(node->getTag());
}

// Works as a toggle, like a finger press: an item already in a slot is taken out, so callers that
// want it shown must first check the slots.
void ShopResultScene::pressItemByCode(int t) {
  if (t < 0 || t >= SHOP_ITEM_CNT) return;
  itemPress(SHOP_TAG_ITEM_FIRST + t);
}

// Carries out player and code presses alike: it changes slotItem, then lets itemSlotsApply() bring
// icons and select_item in line. Buttons and check marks are reset first, so even a press that
// returns early clears the last check mark.
void ShopResultScene::itemPress(int tag) {
  for (int t = 0; t < SHOP_ITEM_CNT; ++t) {
    itemButtons[t]->setEnabled(!itemLocked(t));
    checkMarks[t]->setVisible(false);
  }
  int before[SHOP_SLOT_CNT];
  // Copied before any change, since itemSlotsApply() finds the changed slots by comparing with
  // this.
  std::copy(slotItem, slotItem + SHOP_SLOT_CNT, before);

  if (tag >= SHOP_TAG_SLOT_FIRST && tag < SHOP_TAG_SLOT_FIRST + SHOP_SLOT_CNT) {
    const int s = tag - SHOP_TAG_SLOT_FIRST;
    if (slotItem[s] < 0) return;
    // The other slots do not move up: {2, 0, 4} becomes {-1, 0, 4}, and the next item chosen goes
    // into the gap.
    slotItem[s] = -1;
  } else if (tag == SHOP_TAG_LIKE || tag == SHOP_TAG_FREE_COINS) {
    bz::Node* button = itemMenu->getChildByTag(tag);
    buttonPulse(button, [this, tag] { buttonClickItemCallback(tag); });
    return;
  } else if (tag >= SHOP_TAG_ITEM_FIRST && tag < SHOP_TAG_ITEM_FIRST + SHOP_ITEM_CNT) {
    const int t = tag - SHOP_TAG_ITEM_FIRST;
    // A press by code does not pass through the button's enabled state, so the lock is tested
    // again here.
    if (itemLocked(t)) {
      // Only a stale grid lets a locked item through: start the choice over.
      for (int& s : slotItem) s = -1;
      for (bz::MenuItemSprite* b : itemButtons) b->setEnabled(true);
    } else {
      buttonClickSelectItemCheck(t);
    }
  } else {
    return;
  }
  itemSlotsApply(before);
}

// Takes item t out if it is in a slot, otherwise puts it in the first empty one. With {0, 1, 2},
// pressing 1 gives {0, -1, 2}; pressing 4 instead gives {0, 1, 4}.
void ShopResultScene::buttonClickSelectItemCheck(int t) {
  if (t < 0 || t >= SHOP_ITEM_CNT) return;
  bool removed = false;
  for (int& s : slotItem) {
    if (s == t) {
      s = -1;
      removed = true;
    }
  }
  if (removed) {
    infoLabel->setString(getText(TEXT_SHOP_PICK_ITEM));
    return;
  }
  int target = SHOP_SLOT_CNT - 1;  // all full: the third one is replaced
  for (int s = 0; s < SHOP_SLOT_CNT; ++s) {
    if (slotItem[s] < 0) {
      target = s;
      break;
    }
  }
  slotItem[target] = t;
  // itemPress() has hidden all the marks, so only the item chosen last carries one.
  checkMarks[t]->setVisible(true);
  infoLabel->setString(getText(TEXT_ITEM_INFO_1 + t));
}

// Touches only the slots that differ from `before`. A select_item entry behind an unchanged slot
// therefore keeps its old value, which is why showShopView() clears such entries itself.
void ShopResultScene::itemSlotsApply(const int before[SHOP_SLOT_CNT]) {
  for (int i = 0; i < SHOP_SLOT_CNT; ++i) {
    if (slotItem[i] == before[i]) continue;
    if (slotItem[i] < 0) {
      if (slotIcons[i]) slotIcons[i]->setVisible(false);
      appUserInfo.select_item[i] = 0;
      continue;
    }
    const int t = slotItem[i];
    if (slotIcons[i]) slotIcons[i]->removeFromParent();
    appUserInfo.select_item[i] = t + 1;
    bz::Sprite* icon = uiSpriteGet(kUiItemIconFirst + t);
    icon->setAnchorPoint({0.5f, 0});
    icon->setScale(0.62f);
    icon->setPosition(winSize.width / 2 + 65.f * static_cast<float>(i - 1), 298);
    itemLayer->addChild(icon, 1);
    slotIcons[i] = icon;
    // Silent while showShopView() or a receipt puts an earlier choice back, so only the player's
    // own choice makes the sound.
    if (!replaying) playSound(SOUND_ITEM_SELECT);
  }
}

void ShopResultScene::buttonClickItemCallback(int tag) {
  // Tested again because the scene may have begun to leave during the button's 0.2 s pulse.
  if (leaving) return;
  if (tag == SHOP_TAG_FREE_COINS) ANDROID_TapJoyClick();
  if (tag == SHOP_TAG_LIKE) ANDROID_FacebookLikeClick();
}

// ---------------------------------------------------------------- the "new item" board

void ShopResultScene::setShopOpenLayer() {
  if (openLayer) return;
  const float w = winSize.width, h = winSize.height;
  // Holds back the shop's buttons under the board until its OK button clears the flag.
  busy = true;
  particleWait = 0;
  openLayer = bz::Layer::create();
  if (SpriteBG* sky = SpriteBG::create("bg_sky.png")) {
    sky->setPosition(w / 2, h / 2);
    fillScaleStretch(sky);
    openLayer->addChild(sky, -3);
  }
  bz::Sprite* rays = bz::Sprite::create("levelup_eft_01.png");
  rays->setPosition(w / 2, 340);
  rays->setScale(3.8f);
  screenBlend(rays);
  // A full turn every 30 s ends at the angle it began with, so the repeat shows no jump.
  rays->runAction(bz::RepeatForever::create(bz::RotateBy::create(30, 360)));
  openLayer->addChild(rays, -2);
  bz::Sprite* mascot = uiAt(4, -50, 0);
  mascot->setScale(1.5f);
  openLayer->addChild(mascot, -2);
  bz::Sprite* bubble = uiAt(6, 110, 140);
  openLayer->addChild(bubble, -2);
  // The second text is the new item's description, so open_item_index must be 0 to 5: index 3
  // gives the fourth description row.
  const int texts[2] = {TEXT_NEW_ITEM, TEXT_ITEM_INFO_1 + appInfo.open_item_index};
  const float ys[2] = {95, 55};
  for (int k = 0; k < 2; ++k) {
    bz::Label* label = bz::Label::create(getText(texts[k]), kFont, 15, bz::Size(170, 100), bz::TextHAlignment::Center,
                                         bz::TextVAlignment::Center);
    label->setColor(bz::Color3B(0, 39, 76));
    label->setPosition(115, ys[k]);
    bubble->addChild(label);
  }
  for (int k = 0; k < 2; ++k) {
    bz::Sprite* ribbon = bz::Sprite::create("itemopen_01.png");
    ribbon->setAnchorPoint({0.5f, 0});
    ribbon->setPosition(w / 2, 300);
    openLayer->addChild(ribbon);
  }
  bz::Sprite* gift = bz::Sprite::create("itemopen_02.png");
  gift->setAnchorPoint({1, 0});
  gift->setPosition(w, -45);
  openLayer->addChild(gift, -1);
  bz::MenuItemSprite* ok =
      uiButton(132, 133, 133, 0, bz::MenuItem::bind(this, &ShopResultScene::itemOpenOkButtonClick));
  ok->setPosition(w / 2, 39);
  bz::Menu* menu = bz::Menu::create(ok);
  menu->setPosition(0, 0);
  openLayer->addChild(menu);
  addChild(openLayer, kOpenLayerZ);
}

// Does not test busy, which the board itself has set. A second press finds openLayer null and does
// nothing, so the item is marked as shown once per board.
void ShopResultScene::itemOpenOkButtonClick(bz::Ref*) {
  if (!openLayer) return;
  openLayer->removeFromParent();
  openLayer = nullptr;
  ITEM_setNewItemShown();
  busy = false;
}
