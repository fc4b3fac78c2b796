/*
 * Shows a single page in a panel, either an invitation with a coin reward or one of three log-in
 * requests, and starts the matching social action when its button is pressed. create() prepares
 * the frame first and then builds the page through changeState(0), where kind_ chooses text,
 * pictures and button. Both buttons come back through buttonCallback, which tells them apart by
 * tag and closes the popup before acting. The factory set by popupInviteHooksInstall shares
 * appInfo.invite_open with the constructor and destructor, and makes no popup while that flag is
 * set.
 */
#include "src/scenes/common/PopupInvite.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/scenes/common/PopupPanel_internal.h"
#include "src/state/AppState.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr int kUiCharacter = 10;
// The log-in request of kinds 1, 2, 3.
constexpr int kLoginTexts[3] = {TEXT_LOGIN_FOR_TOURNAMENT, TEXT_LOGIN_FOR_SHARING, TEXT_LOGIN_FOR_WOBBLETS};

bz::Label* boxLabel(const std::string& text, float size, bz::Size box, bz::Vec2 at) {
  bz::Label* label = bz::Label::create(text, kFont, size, box, bz::TextHAlignment::Center, bz::TextVAlignment::Center);
  label->setPosition(at);
  return label;
}
}  // namespace

int inviteFriendsWanted() {
  // With 24 rows there are 23 friends, so 10 - 3 = 7 more are asked for. At a full ten, say 20
  // friends, the result is 10 and not 0, so the text never asks for nobody.
  const int rows = appInfo.ranking_list ? static_cast<int>(appInfo.ranking_list->count()) : 0;
  const int friends = rows > 0 ? rows - 1 : 0;
  return 10 - friends % 10;
}

Popup_Invite::Popup_Invite(int kind) : kind_(kind) {
  // This check must come before any page is built: changeState indexes kLoginTexts with kind_ - 1,
  // which stays within the three entries only for kinds 1 to 3.
  if (kind_ < POPUP_INVITE_FRIENDS || kind_ > POPUP_INVITE_LOGIN_WOBBLET) {
    bz::log("Popup_Invite: no kind %d, shown as an invitation", kind_);
    kind_ = POPUP_INVITE_FRIENDS;
  }
  // Set for every kind, so an open invitation also holds back a log-in prompt.
  appInfo.invite_open = 1;
}

Popup_Invite::~Popup_Invite() { appInfo.invite_open = 0; }

Popup_Invite* Popup_Invite::create(int kind) {
  Popup_Invite* popup = bz::autoreleased(new Popup_Invite(kind));
  popup->framePrepare();
  popup->changeState(0);
  return popup;
}

void Popup_Invite::changeState(int state) {
  if (state != 0) return;  // one page only
  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();
  tallPanelAdd(page, w, 292);

  bz::Sprite* character = uiSpriteGet(kUiCharacter);
  character->setAnchorPoint({0, 0});
  character->setPosition(25, 141);
  page->addChild(character, 1);

  auto callback = popupButtonCallback(&Popup_Invite::buttonCallback);
  bz::MenuItemSprite* action = nullptr;
  if (kind_ == POPUP_INVITE_FRIENDS) {
    page->addChild(boxLabel(textFormat(getText(TEXT_INVITE_MORE), {static_cast<long long>(inviteFriendsWanted())}), 15,
                            {113, 100}, {215, 275}));
    page->addChild(boxLabel(getText(TEXT_MAKE_FRIENDS), 15, {200, 100}, {w / 2, 320}));
    bz::Sprite* reward = bz::Sprite::create("invite_01.png");
    reward->setAnchorPoint({0.5f, 0});
    reward->setPosition(220, 185);
    bz::Label* rewardLabel = bz::Label::create("Reward", kFont, 15);
    rewardLabel->setColor(bz::Color3B(255, 202, 87));
    rewardLabel->setPosition(reward->getContentSize().width / 2, 58);
    reward->addChild(rewardLabel);
    bz::Sprite* coin = bz::Sprite::create("coin_icon.png");
    coin->setAnchorPoint({0, 0});
    coin->setPosition(10, 8);
    reward->addChild(coin);
    NumberSprite* coins = NumberSprite::create(POPUP_INVITE_REWARD_COINS, NumberSprite::kPlain, NumberSprite::kLeft,
                                               bz::Color3B(255, 255, 255), true);
    coins->setPosition(55, 30);
    coins->setScale(0.65f);
    reward->addChild(coins);
    page->addChild(reward);
    action = cornerButton("invite_02.png", POPUP_INVITE_TAG_ACTION, 170, 142, callback);
  } else {
    bz::Sprite* gift = bz::Sprite::create("itemopen_02.png", bz::Rect(0, 0, 237, 158));
    gift->setAnchorPoint({1, 1});
    gift->setPosition(294, 298);
    page->addChild(gift);
    // The table starts at kind 1, hence the - 1: kind 2 reads entry 1, the text for sharing.
    page->addChild(boxLabel(getText(kLoginTexts[kind_ - 1]), 13, {200, 100}, {w / 2, 308}));
    action = cornerButton("offline_02.png", POPUP_INVITE_TAG_ACTION, 110, 140, callback);
  }

  bz::Menu* menu =
      bz::Menu::create(cornerButton("ui_btn_close.png", POPUP_INVITE_TAG_CLOSE, 273, 335, callback), action);
  menu->setPosition(0, 0);
  page->addChild(menu, 2);

  pageSlideIn(page, 0, POPUP_ENTER_SECONDS);
}

void Popup_Invite::buttonCallback(bz::Ref* sender) {
  buttonPressAnimated(sender, [this] {
    if (pageState_ != 0) return;
    if (getLastTag() == POPUP_INVITE_TAG_CLOSE) {
      closePopup();
    } else if (getLastTag() == POPUP_INVITE_TAG_ACTION) {
      // Copied to a local so that the choice made after closePopup() does not read a member of the
      // popup.
      const int kind = kind_;
      closePopup();
      // The switch to the social account replaces the scene, taking this popup with it.
      if (kind == POPUP_INVITE_FRIENDS) {
        FB_SendInvite();
      } else {
        guestSaveFileCheck();
      }
    }
  });
}

void Popup_Invite::onKeyBackClicked() { closePopup(); }

void popupInviteHooksInstall() {
  setInvitePopupFactory([](int inviteKind) -> bz::Node* {
    // One log-in prompt at a time.
    if (appInfo.invite_open) return nullptr;
    return Popup_Invite::create(inviteKind);
  });
}
