// The settings popup of the hub: music (two tunes or off), sound effects and three notification
// switches, the version, the social-network log-in or log-out, and three further pages: the
// language list, a three-page help carousel and the credits (a popup of its own on top).
//
// Pages: 0 main, 1 language, 2 help. Every setting is a persisted key; a button shows its lit
// picture as its disabled one, so the lit choice of each row cannot be pressed again.
#pragma once

#include <cstdint>
#include <functional>

#include "src/ui/popup/PopupRoot.h"

namespace bz {
class Label;
class MenuItem;
class Node;
class Ref;
}  // namespace bz
class ClippingLayer;

// Set while the credits are open over the options popup: its buttons, log-in, log-out and back key
// do nothing. The credits popup clears it when it goes; the options popup also clears it once the
// credits are no longer its child, so a lost credits popup cannot leave the settings dead.
extern uint8_t optionLock;

// Makes the credits popup (autoreleased; nullptr when it cannot). Until one is set the credits
// button only logs.
void setCreditPopupFactory(std::function<bz::Node*()> factory);

class Popup_Option : public PopupFrame {
 public:
  enum Page : int { PAGE_MAIN = 0, PAGE_LANGUAGE = 1, PAGE_HELP = 2 };
  // Button tags.
  enum : int {
    TAG_BGM_1 = 0,
    TAG_BGM_2 = 1,
    TAG_BGM_OFF = 2,
    TAG_EFFECT_ON = 3,
    TAG_EFFECT_OFF = 4,
    TAG_PUSH01_ON = 5,
    TAG_PUSH01_OFF = 6,
    TAG_PUSH02_ON = 7,
    TAG_PUSH02_OFF = 8,
    TAG_PUSH03_ON = 9,
    TAG_PUSH03_OFF = 10,
    TAG_LANGUAGE = 11,
    TAG_HELP = 12,
    TAG_CLOSE = 13,
    TAG_LANGUAGE_ROW_0 = 14,  // .. 21, eight rows
    TAG_HELP_PREV = 22,
    TAG_HELP_NEXT = 23,
    TAG_CREDIT = 24,
  };
  static constexpr int kSettingButtonCnt = 11;
  static constexpr int kLanguageRowCnt = 8;
  static constexpr int kHelpPageCnt = 3;
  static constexpr int kCreditTag = 7024;  // the credits popup's tag on this popup
  static constexpr float kHelpMoveSeconds = 1.f;

  static Popup_Option* create();
  // What the hub calls: a new options popup on `parent` (its main layer) at z 10. nullptr without a
  // parent.
  static Popup_Option* show(bz::Node* parent);
  ~Popup_Option() override;

  // Shows page `state` (Page); the current page slides away.
  void changeState(int state);
  // Every button of the three pages (tags above).
  void buttonCallback(bz::Ref* sender);
  void loginButtonCallback(bz::Ref* sender);
  void logoutButtonCallback(bz::Ref* sender);
  // Sub-page: back to the main page; main page: close. Nothing while the credits are open.
  void onKeyBackClicked() override;
  // On the main page: log-out button while the social network is logged in, log-in otherwise.
  void update(float dt) override;

  // The language row `row` (0..7) shows and stores this language index: English first, then
  // Korean, then the rest in index order.
  static int languageOfRow(int row);

  // ---- read by tests and by the hub ----
  bz::Node* getPage(int state) const;
  bz::MenuItem* getSettingButton(int tag) const;
  bz::MenuItem* getLoginButton() const { return loginButton_; }
  bz::MenuItem* getLogoutButton() const { return logoutButton_; }
  int getHelpIndex() const { return helpIndex_; }
  bool isHelpMoving() const { return helpMoving_; }
  bz::Label* getHelpCounter() const { return helpCounter_; }
  ClippingLayer* getHelpClip() const { return helpClip_; }
  int getFacebookLoginState() const { return facebookLogin_; }

 private:
  Popup_Option();
  bz::Layer* buildMainPage();
  bz::Layer* buildLanguagePage();
  bz::Layer* buildHelpPage();
  bz::Node* buildHelpCard(int index);
  void lightButtons();
  void helpMove(int direction);
  void helpMoveDone(bz::Node* oldCard);
  // Starts removing the current page (slides it to `x`) and forgets its parts.
  void dropCurrentPage(float x, bool easeIn);
  // Whether `sender` belongs to the page on show (a page sliding away takes no more presses).
  bool onCurrentPage(bz::Ref* sender) const;

  bz::Layer* pages_[3] = {nullptr, nullptr, nullptr};  // children while shown
  bz::MenuItem* settingButtons_[kSettingButtonCnt] = {};
  bz::MenuItem* loginButton_ = nullptr;
  bz::MenuItem* logoutButton_ = nullptr;
  ClippingLayer* helpClip_ = nullptr;
  bz::Label* helpCounter_ = nullptr;
  bz::Node* helpCards_[kHelpPageCnt] = {nullptr, nullptr, nullptr};  // by page index, in helpClip_
  int helpIndex_ = 0;
  int helpDirection_ = 0;
  bool helpMoving_ = false;
  int facebookLogin_ = -1;
  bool leaving_ = false;  // a log-in, log-out or language change is replacing the scene
};
