/*
 * Runs the options popup: a main page of settings, a language list and a help carousel, of which
 * one is current at a time. A press goes through buttonCallback, which stores the setting, passes
 * it to the sound or Android side, and has lightButtons read the stored values back into the
 * buttons. changeState first lets dropCurrentPage send the old page out and forget its pointers,
 * then builds the new one. Two flags hold off input: optionLock while the credits are open, and
 * leaving_ once a login, logout or language change has begun.
 */
#include "src/ui/popups/PopupOption.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/AndroidCall.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupParts.h"
#include "src/ui/sprites/ClippingLayer.h"
#include "src/ui/sprites/UiSprites.h"

#ifndef BRIMZO_GAME_VERSION
// Used when the build does not define the macro; the main page shows it with "v." in front.
#define BRIMZO_GAME_VERSION "1.2.7"
#endif

// Set to 1 when the credits are added. While it is set, the press handlers and the back key return
// early; update clears it once the credits are gone.
uint8_t optionLock = 0;

namespace {
// Shorter than the 0.3 s entry, so the old page is removed before the new one comes to rest.
constexpr float kPageOutSeconds = 0.2f;

// UI ids of the main page.
constexpr int kUiTitle = 223;
constexpr int kUiCaptionMusic = 227, kUiCaptionEffect = 221;
constexpr int kUiCaptionPush01 = 241, kUiCaptionPush02 = 239, kUiCaptionPush03 = 240;
constexpr int kUiHelp = 197, kUiCredit = 198;

// litUi serves as both the selected and the disabled picture, which is how a disabled button shows
// the active choice.
struct SettingButton {
  int normalUi, litUi;
  float x, y;  // lower-left corner
};
// The index of an entry is its button's tag, so the order here must match the TAG_ constants;
// moving an entry changes which setting its button drives.
constexpr SettingButton kSettingButtons[Popup_Option::kSettingButtonCnt] = {
    {190, 189, 118, 333}, {192, 191, 174, 333}, {196, 195, 229, 333}, {194, 193, 145, 300},
    {196, 195, 204, 300}, {194, 193, 145, 240}, {196, 195, 204, 240}, {194, 193, 145, 205},
    {196, 195, 204, 205}, {194, 193, 145, 170}, {196, 195, 204, 170},
};

// The help carousel's window and where its current card sits.
const bz::Rect kHelpClipRect(15, 135, 294, 222);
// A position inside the clipping layer. Cards enter from, and leave to, one window width either
// side of it.
const bz::Vec2 kHelpCardAt(42, 145);

// Being local to the function, the factory exists whenever setCreditPopupFactory is first called.
// Until then it is empty.
std::function<bz::Node*()>& creditFactory() {
  static std::function<bz::Node*()> factory;
  return factory;
}

// A boxed label is centred in a 155 by 30 area; an unboxed one gets no such size.
bz::Label* helpLabel(int textId, float size, bz::Vec2 at, bool boxed) {
  bz::Label* label = boxed ? bz::Label::create(getText(textId), POPUP_FONT, size, bz::Size(155, 30),
                                               bz::TextHAlignment::Center, bz::TextVAlignment::Center)
                           : bz::Label::create(getText(textId), POPUP_FONT, size);
  label->setPosition(at);
  return label;
}
}  // namespace

// A factory that returns null is treated like no factory at all: the press is logged and
// optionLock stays clear.
void setCreditPopupFactory(std::function<bz::Node*()> factory) { creditFactory() = std::move(factory); }

// --- Construction ----------------------------------------------------------------------------

Popup_Option::Popup_Option() = default;

Popup_Option::~Popup_Option() {
  // The credits go with this popup; their lock must not outlive it.
  optionLock = 0;
}

// The result is autoreleased, so the caller has to add it to a parent (as show does) or retain it
// before the pool drains.
Popup_Option* Popup_Option::create() {
  Popup_Option* popup = bz::autoreleased(new Popup_Option());
  popup->framePrepare();
  popup->changeState(PAGE_MAIN);
  return popup;
}

Popup_Option* Popup_Option::show(bz::Node* parent) {
  // Checked before create, because constructing a popup already sets the scene lock.
  if (!parent) return nullptr;
  Popup_Option* popup = create();
  parent->addChild(popup, POPUP_Z);
  return popup;
}

// Rows 0 and 1 are fixed to English and Korean; from row 2 on, the row number is the language id.
// The row labels and the press handler both use this, so the name shown is the language chosen.
int Popup_Option::languageOfRow(int row) {
  if (row == 0) return LANGUAGE_ENGLISH;
  if (row == 1) return LANGUAGE_KOREAN;
  return row;
}

// A page that has been sent out reads as nullptr at once, even while it is still sliding.
bz::Node* Popup_Option::getPage(int state) const { return state >= 0 && state < 3 ? pages_[state] : nullptr; }

// Holds buttons only while the main page is current; otherwise the result is nullptr.
bz::MenuItem* Popup_Option::getSettingButton(int tag) const {
  return tag >= 0 && tag < kSettingButtonCnt ? settingButtons_[tag] : nullptr;
}

// --- Pages -----------------------------------------------------------------------------------

void Popup_Option::changeState(int state) {
  if (state < PAGE_MAIN || state > PAGE_HELP) return;
  // Asking for the page already on show changes nothing. The first call from create passes, as no
  // page exists yet.
  if (pages_[state] && pages_[state] == getContentLayer()) return;
  const float w = winSize_.width;

  if (state == PAGE_MAIN) {
    // A sub-page goes back out to the right; the main page comes in again from the left.
    dropCurrentPage(w, false);
    // Built afresh on every return, since dropCurrentPage let go of the earlier one.
    bz::Layer* page = buildMainPage();
    pages_[PAGE_MAIN] = page;
    pageSlideIn(page, PAGE_MAIN, POPUP_ENTER_SECONDS);
    // Has to follow the build, which fills settingButtons_, and the assignment to pages_, without
    // which lightButtons returns.
    lightButtons();
    return;
  }

  // Must come before pageSet, which replaces the current page that this call looks up.
  dropCurrentPage(-w, true);
  bz::Layer* page = state == PAGE_LANGUAGE ? buildLanguagePage() : buildHelpPage();
  pages_[state] = page;
  pageSet(page, state);
  // pageSet parks the page on the left; this moves it to the right edge, where a sub-page enters.
  page->setPosition(w, 0);
  page->runAction(bz::EaseExponentialIn::create(bz::MoveTo::create(POPUP_ENTER_SECONDS, bz::Vec2(0, 0))));
}

// `x` is where the page ends up: the window width for an exit to the right, its negative for the
// left.
void Popup_Option::dropCurrentPage(float x, bool easeIn) {
  bz::Layer* current = getContentLayer();
  if (!current) return;
  // Stops an entry slide that may still be running.
  current->stopAllActions();
  bz::ActionInterval* move = bz::MoveTo::create(kPageOutSeconds, bz::Vec2(x, 0));
  bz::ActionInterval* eased = easeIn ? static_cast<bz::ActionInterval*>(bz::EaseExponentialIn::create(move))
                                     : static_cast<bz::ActionInterval*>(bz::EaseExponentialOut::create(move));
  current->runAction(bz::Sequence::create(eased, bz::RemoveSelf::create()));

  // The layer lives on until its slide ends, but its pointers are cleared now, because RemoveSelf
  // will take the buttons and cards with it.
  if (current == pages_[PAGE_MAIN]) {
    pages_[PAGE_MAIN] = nullptr;
    for (bz::MenuItem*& b : settingButtons_) b = nullptr;
    loginButton_ = logoutButton_ = nullptr;
  } else if (current == pages_[PAGE_LANGUAGE]) {
    pages_[PAGE_LANGUAGE] = nullptr;
  } else if (current == pages_[PAGE_HELP]) {
    pages_[PAGE_HELP] = nullptr;
    helpClip_ = nullptr;
    helpCounter_ = nullptr;
    for (bz::Node*& card : helpCards_) card = nullptr;
    // The next visit to the help page starts at the first card.
    helpIndex_ = 0;
    helpMoving_ = false;
  }
}

// Walks up from the sender. A button on a page that is sliding out reaches the popup without
// meeting the current page, so its press is refused.
bool Popup_Option::onCurrentPage(bz::Ref* sender) const {
  bz::Layer* current = getContentLayer();
  for (auto* node = dynamic_cast<bz::Node*>(sender); node; node = node->getParent()) {
    if (node == current) return node == pages_[PAGE_MAIN] || node == pages_[PAGE_LANGUAGE] || node == pages_[PAGE_HELP];
    if (node == this) return false;
  }
  return false;
}

// Fills settingButtons_, loginButton_ and logoutButton_ as it goes, but leaves the choice of lit
// buttons to lightButtons.
bz::Layer* Popup_Option::buildMainPage() {
  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();
  popupPanelFrame(page, 383, 183, 114, 69, 44);
  popupPlace(page, uiSpriteGet(POPUP_UI_LINE), w / 2, 289, {0.5f, 0});
  popupPlace(page, uiSpriteGet(POPUP_UI_LINE), w / 2, 161, {0.5f, 0});
  popupPlace(page, uiSpriteGet(kUiTitle), w / 2, 367, {0.5f, 0});

  popupPlace(page, uiSpriteGet(kUiCaptionMusic), 45, 331);
  popupPlace(page, uiSpriteGet(kUiCaptionEffect), 45, 292);
  bz::Label* push = bz::Label::create("PUSH", POPUP_FONT, 20);
  push->setPosition(w / 2, 279);
  page->addChild(push);
  popupPlace(page, uiSpriteGet(kUiCaptionPush01), 45, 240);
  popupPlace(page, uiSpriteGet(kUiCaptionPush02), 45, 205);
  popupPlace(page, uiSpriteGet(kUiCaptionPush03), 45, 170);
  char version[32];
  // snprintf cuts a version that would not fit in the 32 bytes.
  std::snprintf(version, sizeof version, "v.%s", BRIMZO_GAME_VERSION);
  bz::Label* versionLabel = bz::Label::create(version, POPUP_FONT, 14);
  versionLabel->setAnchorPoint({0.5f, 0});
  versionLabel->setPosition(w / 2, 110);
  page->addChild(versionLabel);

  const auto callback = popupButtonCallback(&Popup_Option::buttonCallback);
  std::vector<bz::MenuItem*> items;
  for (int tag = 0; tag < kSettingButtonCnt; ++tag) {
    const SettingButton& b = kSettingButtons[tag];
    bz::MenuItemSprite* item = popupButton(b.normalUi, b.litUi, tag, callback);
    // lightButtons disables the active choice, so this picture marks it, and it cannot be pressed
    // again.
    item->setDisabledImage(uiSpriteGet(b.litUi));
    popupPlaceByCorner(item, b.x, b.y);
    settingButtons_[tag] = item;
    items.push_back(item);
  }

  loginButton_ =
      bz::MenuItemImage::create("LoginNormal.png", "", popupButtonCallback(&Popup_Option::loginButtonCallback));
  loginButton_->setPosition(67, 84);
  logoutButton_ =
      bz::MenuItemImage::create("LogoutNormal.png", "", popupButtonCallback(&Popup_Option::logoutButtonCallback));
  // Login and logout share one spot, and update shows one of the two.
  logoutButton_->setPosition(67, 84);
  logoutButton_->setVisible(false);
  // Not known yet. The login button stands in view until update has asked.
  facebookLogin_ = -1;
  items.push_back(loginButton_);
  items.push_back(logoutButton_);

  items.push_back(popupCloseButton(TAG_CLOSE, 273, 376, callback));
  bz::MenuItemImage* language = bz::MenuItemImage::create("option_08.png", "", callback);
  language->setTag(TAG_LANGUAGE);
  // Half the height is added so that the lower edge sits at 129 whatever the picture's size.
  language->setPosition(w / 2, 129 + language->getContentSize().height / 2);
  popupCentreLabel(language, getText(TEXT_LANGUAGE_NAME), 15);
  items.push_back(language);
  bz::MenuItemSprite* help = popupButton(kUiHelp, kUiHelp, TAG_HELP, callback);
  popupPlaceByCorner(help, 152, 65);
  items.push_back(help);
  bz::MenuItemSprite* credit = popupButton(kUiCredit, kUiCredit, TAG_CREDIT, callback);
  popupPlaceByCorner(credit, 231, 65);
  items.push_back(credit);

  bz::Menu* menu = bz::Menu::create(items);
  // With the menu at the origin, item positions are page coordinates.
  menu->setPosition(0, 0);
  page->addChild(menu);
  return page;
}

bz::Layer* Popup_Option::buildLanguagePage() {
  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();
  popupPanelFrame(page, 383, 183, 94, 89, 64);

  const auto callback = popupButtonCallback(&Popup_Option::buttonCallback);
  std::vector<bz::MenuItem*> items;
  items.push_back(popupCloseButton(TAG_CLOSE, 273, 376, callback));
  for (int row = 0; row < kLanguageRowCnt; ++row) {
    bz::MenuItemImage* item = bz::MenuItemImage::create("option_08.png", "", callback);
    // buttonCallback subtracts TAG_LANGUAGE_ROW_0 again to get the row.
    item->setTag(TAG_LANGUAGE_ROW_0 + row);
    // Rows are 37 apart going down: row 0 has its lower edge at 351, row 1 at 314, row 2 at 277.
    item->setPosition(w / 2, 351 - 37 * row + item->getContentSize().height / 2);
    // Each name is fetched for its own row's language, not for the one in use.
    popupCentreLabel(item, getText(TEXT_LANGUAGE_NAME, languageOfRow(row)), 15);
    items.push_back(item);
  }
  bz::Menu* menu = bz::Menu::create(items);
  menu->setPosition(0, 0);
  page->addChild(menu);
  return page;
}

bz::Layer* Popup_Option::buildHelpPage() {
  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();
  popupPanelFrame(page, 383, 183, 94, 89, 64);
  bz::Label* title = bz::Label::create(getText(TEXT_HELP), POPUP_FONT, 16);
  title->setPosition(w / 2, 376);
  page->addChild(title);

  const auto callback = popupButtonCallback(&Popup_Option::buttonCallback);
  bz::MenuItemImage* left = bz::MenuItemImage::create("arrow_left.png", "", callback);
  left->setTag(TAG_HELP_PREV);
  popupPlaceByCorner(left, 10, 217);
  bz::MenuItemImage* right = bz::MenuItemImage::create("arrow_right.png", "", callback);
  right->setTag(TAG_HELP_NEXT);
  popupPlaceByCorner(right, 283, 217);
  bz::Menu* menu = bz::Menu::create(popupCloseButton(TAG_CLOSE, 273, 376, callback), left, right);
  menu->setPosition(0, 0);
  page->addChild(menu);

  // The cards live inside the clipping layer, so they show only within its window as they slide
  // through.
  helpClip_ = ClippingLayer::create(kHelpClipRect);
  page->addChild(helpClip_);
  helpIndex_ = 0;
  helpMoving_ = false;
  // Only card 0 is built here; helpMove builds the others when they are wanted.
  for (bz::Node*& card : helpCards_) card = nullptr;
  helpCards_[0] = buildHelpCard(0);
  helpCards_[0]->setPosition(kHelpCardAt);
  helpClip_->addChild(helpCards_[0]);

  helpCounter_ = bz::Label::create("1/3", POPUP_FONT, 16);
  helpCounter_->setPosition(w / 2, 114);
  page->addChild(helpCounter_);
  return page;
}

bz::Node* Popup_Option::buildHelpCard(int index) {
  char file[32];
  // Files count from 1, so index 0 loads "help_01.png".
  std::snprintf(file, sizeof file, "help_0%d.png", index + 1);
  bz::Sprite* card = bz::Sprite::create(file);
  // With the anchor at the lower left, kHelpCardAt names that corner. The labels are children and
  // travel with the card.
  card->setAnchorPoint({0, 0});
  const float mid = card->getContentSize().width / 2;
  switch (index) {
    case 0:
      card->addChild(helpLabel(TEXT_HELP_RULE_1, 14, {mid, 190}, false));
      card->addChild(helpLabel(TEXT_HELP_RULE_1_BODY, 10, {mid, 150}, true));
      break;
    case 1:
      card->addChild(helpLabel(TEXT_HELP_RULE_2, 14, {mid, 190}, false));
      card->addChild(helpLabel(TEXT_HELP_SQUARE_BOMB, 14, {mid - 68, 160}, true));
      card->addChild(helpLabel(TEXT_HELP_CROSS_BOMB, 14, {mid - 68, 105}, true));
      card->addChild(helpLabel(TEXT_HELP_COLOR_BOMB, 14, {mid - 68, 50}, true));
      break;
    default:
      card->addChild(helpLabel(TEXT_HELP_BONUS_TIME, 14, {mid, 190}, false));
      card->addChild(helpLabel(TEXT_HELP_BONUS_TIME_BODY, 10, {mid, 150}, true));
      break;
  }
  return card;
}

void Popup_Option::lightButtons() {
  // On the other pages the button pointers are null, and buttonCallback calls this after every
  // press it handles.
  if (!pages_[PAGE_MAIN]) return;
  const int bgm = persistedInt("bgm");
  // The stored value is the offset from TAG_BGM_1: 0 and 1 are the two tunes, 2 is off. A stored 1
  // disables, and so lights, the second button.
  for (int tag = TAG_BGM_1; tag <= TAG_BGM_OFF; ++tag) settingButtons_[tag]->setEnabled(tag - TAG_BGM_1 != bgm);
  const int effect = persistedInt("effect");
  // Here 0 means on and 1 means off, the reverse of the push switches.
  settingButtons_[TAG_EFFECT_ON]->setEnabled(effect != 0);
  settingButtons_[TAG_EFFECT_OFF]->setEnabled(effect != 1);
  // The switches store 1 for on.
  const struct {
    const char* key;
    int onTag;
  } pushes[] = {{"push01", TAG_PUSH01_ON}, {"push02", TAG_PUSH02_ON}, {"push03", TAG_PUSH03_ON}};
  for (const auto& p : pushes) {
    const int value = persistedInt(p.key);
    settingButtons_[p.onTag]->setEnabled(value != 1);
    // Relies on each off tag being its on tag plus 1.
    settingButtons_[p.onTag + 1]->setEnabled(value != 0);
  }
}

// --- Help carousel ---------------------------------------------------------------------------

void Popup_Option::helpMove(int direction) {
  // A press during a slide is dropped, so no more than two cards are in motion on the page.
  if (helpMoving_ || !helpClip_) return;
  const float w = winSize_.width;
  const int oldIndex = helpIndex_;
  bz::Node* old = helpCards_[oldIndex];
  // With three cards, adding 2 steps back without going negative: from 0 it gives 2. Forward from
  // 2 wraps to 0.
  helpIndex_ = direction > 0 ? (oldIndex + 1) % kHelpPageCnt : (oldIndex + 2) % kHelpPageCnt;
  helpDirection_ = direction;

  bz::Node* card = buildHelpCard(helpIndex_);
  card->setPosition(direction > 0 ? kHelpCardAt + bz::Vec2(w, 0) : kHelpCardAt - bz::Vec2(w, 0));
  helpClip_->addChild(card);
  helpCards_[helpIndex_] = card;
  // The old card removes itself when its slide ends, so its slot is emptied now.
  helpCards_[oldIndex] = nullptr;
  // Both cards move by the same amount, which brings the new one from a window width away exactly
  // to kHelpCardAt.
  const bz::Vec2 delta(direction > 0 ? -w : w, 0);
  card->runAction(bz::EaseBackInOut::create(bz::MoveBy::create(kHelpMoveSeconds, delta)));
  if (old) {
    // Set only when there is an old card, because the end of that card's action is what clears it.
    helpMoving_ = true;
    old->runAction(bz::Sequence::create(bz::EaseBackInOut::create(bz::MoveBy::create(kHelpMoveSeconds, delta)),
                                        bz::CallFuncN::create([](bz::Node* node) {
                                          // Runs before RemoveSelf, while the card still has the
                                          // parents through which popupOf finds the popup.
                                          auto* popup = dynamic_cast<Popup_Option*>(popupOf(node));
                                          if (popup) popup->helpMoveDone(node);
                                        }),
                                        bz::RemoveSelf::create()));
  }

  char counter[16];
  // The counter changes as the slide starts, not when it ends.
  std::snprintf(counter, sizeof counter, "%d/3", helpIndex_ + 1);
  if (helpCounter_) helpCounter_->setString(counter);
}

void Popup_Option::helpMoveDone(bz::Node* oldCard) {
  // A card of a help page that is already leaving does not speak for the one on show.
  if (oldCard && oldCard->getParent() == helpClip_) helpMoving_ = false;
}

// --- Buttons ---------------------------------------------------------------------------------

void Popup_Option::buttonCallback(bz::Ref* sender) {
  if (optionLock || isClosing() || leaving_) return;
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (!item || !onCurrentPage(sender)) return;
  const int tag = item->getTag();
  // Stored directly, without buttonPressImmediate, which would disable the menu; several settings
  // can be changed in a row.
  lastTag_ = tag;

  if (tag >= TAG_LANGUAGE_ROW_0 && tag < TAG_LANGUAGE_ROW_0 + kLanguageRowCnt) {
    // Rebuilds the hub in the new language; this popup goes with it and takes no more presses.
    leaving_ = true;
    languageChange(languageOfRow(tag - TAG_LANGUAGE_ROW_0));
    // Returns before the shared steps below: no relighting, button sound or flush from here.
    return;
  }

  switch (tag) {
    case TAG_BGM_1:
    case TAG_BGM_2:
      persistedSetInt("bgm", tag - TAG_BGM_1);
      playSound(tag == TAG_BGM_1 ? SOUND_BGM_HUB_1 : SOUND_BGM_HUB_2);
      break;
    case TAG_BGM_OFF:
      persistedSetInt("bgm", 2);
      playSoundStopBgm();
      break;
    case TAG_EFFECT_ON:
      persistedSetInt("effect", 0);
      break;
    case TAG_EFFECT_OFF:
      persistedSetInt("effect", 1);
      playSoundStopEffect();
      break;
    case TAG_PUSH01_ON:
    case TAG_PUSH01_OFF:
    case TAG_PUSH03_ON:
    case TAG_PUSH03_OFF: {
      const bool on = tag == TAG_PUSH01_ON || tag == TAG_PUSH03_ON;
      // Separates the two switches by tag order: those up to TAG_PUSH01_OFF belong to push01, the
      // rest in this case to push03.
      persistedSetInt(tag <= TAG_PUSH01_OFF ? "push01" : "push03", on ? 1 : 0);
      // Both values go out in one call, so they are read back after the write, including the one
      // that did not change.
      ANDROID_SetPush01Push02(persistedInt("push01"), persistedInt("push03"));
      break;
    }
    case TAG_PUSH02_ON:
    case TAG_PUSH02_OFF: {
      const int value = tag == TAG_PUSH02_ON ? 1 : 0;
      persistedSetInt("push02", value);
      ANDROID_SetLocalPush(value);
      break;
    }
    case TAG_LANGUAGE:
      changeState(PAGE_LANGUAGE);
      break;
    case TAG_HELP:
      changeState(PAGE_HELP);
      break;
    case TAG_CLOSE:
      // On a sub-page the close button leads back to the main page; only there does it close the
      // popup.
      if (pageState_ != PAGE_MAIN) {
        changeState(PAGE_MAIN);
      } else {
        closePopup();
      }
      break;
    case TAG_HELP_PREV:
      helpMove(-1);
      break;
    case TAG_HELP_NEXT:
      helpMove(1);
      break;
    case TAG_CREDIT: {
      bz::Node* credit = creditFactory() ? creditFactory()() : nullptr;
      if (credit) {
        optionLock = 1;
        // The tag lets update notice when the credits have been removed.
        addChild(credit, POPUP_Z_CREDIT, kCreditTag);
      } else {
        bz::log("Popup_Option: no credits popup");
      }
      break;
    }
    default:
      // An unknown tag leaves without a sound or a save.
      return;
  }
  // Every press that breaks out of the switch ends here, page changes included, so the new setting
  // is lit and then flushed to storage.
  lightButtons();
  persistedSetInt("saveOption", 1);
  playSound(SOUND_BUTTON);
  persistedFlush();
}

void Popup_Option::loginButtonCallback(bz::Ref* sender) {
  if (optionLock || isClosing() || leaving_ || !onCurrentPage(sender)) return;
  playSound(SOUND_BUTTON);
  if (isNetworkConntect()) {
    // The switch replaces the hub; until it does, a second press must not start a second login.
    leaving_ = true;
    guestSaveFileCheck();
  } else {
    // The message sits on this popup and leaving_ stays false, so login can be tried again
    // afterwards.
    popupCommonAdd(this, POPUP_COMMON_TEXT, getText(TEXT_NO_NETWORK), POPUP_Z);
  }
}

void Popup_Option::logoutButtonCallback(bz::Ref* sender) {
  if (optionLock || isClosing() || leaving_ || !onCurrentPage(sender)) return;
  playSound(SOUND_BUTTON);
  // Set before anything is undone, so no further press or back key acts while the title scene
  // takes over.
  leaving_ = true;
  ITEM_setSelectItemFree();
  appUserInfo.msg_cnt = 0;
  FB_Logout();
  sceneReplace(SCENE_KIND_TITLE, true);
}

// Takes the same way out as the close button, but without the button sound and the save.
void Popup_Option::onKeyBackClicked() {
  if (optionLock || isClosing() || leaving_) return;
  if (pageState_ != PAGE_MAIN) {
    changeState(PAGE_MAIN);
  } else {
    closePopup();
  }
}

void Popup_Option::update(float /*dt*/) {
  // The lock lifts on the first update after the credits are gone, however they were closed.
  if (optionLock && !getChildByTag(kCreditTag)) optionLock = 0;
  // The two buttons exist only on the main page; dropCurrentPage nulls them when it leaves.
  if (pageState_ != PAGE_MAIN || !loginButton_ || !logoutButton_) return;
  // Asked on each update, so the buttons follow a login state that changes while the popup is
  // open. Any value other than 1 shows the login button.
  facebookLogin_ = ANDROID_FacebookIsLogin();
  logoutButton_->setVisible(facebookLogin_ == 1);
  loginButton_->setVisible(facebookLogin_ != 1);
}
