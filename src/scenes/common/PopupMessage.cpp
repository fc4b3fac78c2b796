/*
 * Builds the message box from the global messageList, one row per message, and sends an accept
 * request for one row or for all. A press runs through buttonCallback to acceptSend, which puts
 * the popup in the waiting state; a successful answer comes in through callfunc_network and
 * rebuilds the whole page by way of changeState. While waiting, the old page stays on screen, but
 * its accept and close buttons do nothing more than become usable again. Touches that reach the
 * popup itself are passed on to the scroll layer, which belongs to the current page and is
 * replaced with it.
 */
#include "src/scenes/common/PopupMessage.h"

#include <cstring>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/net/NetworkManager.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/state/AppState.h"
#include "src/state/ListObjects.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr int kUiTopBar = 108, kUiBottomBar = 109, kUiTitle = 177;
constexpr int kUiFrame = 93, kUiFrameBorder = 92;
constexpr int kUiGift = 211, kUiDefaultPicture = 174;
constexpr int kUiAccept = 155;
constexpr int kUiClose = 188;
constexpr int kUiAcceptAll = 156, kUiAcceptAllOn = 157;
constexpr bz::Rect kListRect(10, 122, 310, 308);

const char* const kGameSenderIds[] = {
    "BRIMZO",
    "BRIMZO FB_PROUD REWARD",
    "BRIMZO FB_LV_PROUD REWARD",
    "BRIMZO FB_LIKE REWARD",
    "BRIMZO REVIEW REWARD",
    "BRIMZO TAPJOY REWARD",
    "BRIMZO RANK REWARD",
};

// Copies a fixed-size char array without reading past its end: strnlen stops at N, so an array
// filled to the last byte with no terminator still gives N characters.
template <size_t N>
std::string field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

bz::Label* rowLabel(const std::string& text, bz::Size box, bz::Vec2 at) {
  bz::Label* label = bz::Label::create(text, kFont, 12, box, bz::TextHAlignment::Center, bz::TextVAlignment::Center);
  label->setPosition(at);
  return label;
}

// A list that does not exist counts as empty, so callers need no null check of their own before
// comparing a row with the count.
size_t messageCount() { return messageList ? messageList->count() : 0; }
}  // namespace

bool isGameSenderId(const char* senderId) {
  if (!senderId) return false;
  for (const char* id : kGameSenderIds) {
    if (std::strcmp(id, senderId) == 0) return true;
  }
  return false;
}

Popup_Message* Popup_Message::create() {
  Popup_Message* popup = bz::autoreleased(new Popup_Message());
  popup->framePrepare();
  // The list scrolls under the finger; buttons (menus) still get their touches first.
  popup->setTouchEnabled(true);
  popup->changeState(POPUP_MESSAGE_READY);
  return popup;
}

void Popup_Message::changeState(int state) {
  // Any state but READY is only recorded. The page is left alone, and the button handlers compare
  // pageState_ to hold back further accepts.
  if (state != POPUP_MESSAGE_READY) {
    pageState_ = state;
    return;
  }
  // The answer can land while the popup slides out (back key while waiting): replacing the page
  // then would drop the exit's end and leave a popup that can neither act nor close.
  if (isClosing()) return;
  // The scroll layer is a child of the old page and goes with it, so the pointer is cleared at the
  // same time and set again once the new list exists.
  if (bz::Layer* old = getContentLayer()) old->removeFromParentAndCleanup(true);
  scrollLayer_ = nullptr;

  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();

  bz::Sprite* topBar = uiSpriteGet(kUiTopBar);
  topBar->setAnchorPoint({0, 0});
  topBar->setPosition(0, 423);
  page->addChild(topBar);
  bz::Sprite* box = bz::Sprite::create("ranking_box.png");
  box->setAnchorPoint({0, 0});
  box->setPosition(0, 223);
  page->addChild(box);
  // The box picture is used twice to fill the height: this 94 high cut stands at 129 and so ends
  // at 223, exactly where the full piece begins.
  bz::Sprite* boxRest = bz::Sprite::create("ranking_box.png", bz::Rect(0, 0, box->getContentSize().width, 94));
  boxRest->setAnchorPoint({0, 0});
  boxRest->setPosition(0, 129);
  page->addChild(boxRest);
  bz::Sprite* bottomBar = uiSpriteGet(kUiBottomBar);
  bottomBar->setAnchorPoint({0, 0});
  bottomBar->setPosition(0, 104);
  page->addChild(bottomBar);
  bz::Sprite* title = uiSpriteGet(kUiTitle);
  title->setAnchorPoint({0.5f, 0});
  title->setPosition(w / 2, 445);
  page->addChild(title);

  bz::Label* note = bz::Label::create(getText(TEXT_MAIL_KEPT_DAYS), kFont, 10);
  note->setAnchorPoint({1, 1});
  note->setPosition(314, 106);
  page->addChild(note);

  scrollLayer_ = ScrollLayer::scrollViewWithCCRect(kListRect, SCROLL_VERTICAL);
  page->addChild(scrollLayer_);
  auto callback = popupButtonCallback(&Popup_Message::buttonCallback);

  const size_t n = messageCount();
  if (n > 0) {
    // Three rows make 3 * 55 = 165, less than the 308 high view; ten rows make 550, and the list
    // has to scroll.
    scrollLayer_->setContentLayerSize({kListRect.size.width, POPUP_MESSAGE_ROW_HEIGHT * static_cast<float>(n)});
    bz::LayerColor* content = scrollLayer_->content;
    // Rows hang from the content's top, which a short list stretches to the view's height.
    const float top = content->getContentSize().height;
    bz::Menu* accepts = bz::Menu::create();
    accepts->setPosition(0, 0);
    content->addChild(accepts, 2);

    for (size_t i = 0; i < n; ++i) {
      const MessageObject* message = messageList->at<MessageObject>(i);
      // A null entry leaves its row blank instead of moving the later ones up, so a row's place
      // and its button tag keep matching the index in messageList.
      if (!message) continue;
      // Rows are placed by their bottom edge, counted down from the top. With a content height of
      // 550, row 0 has its bottom at 495 and row 9 at 0; with two rows in a 308 high content they
      // are at 253 and 198.
      const float bottom = top - POPUP_MESSAGE_ROW_HEIGHT * static_cast<float>(i + 1);
      if (i % 2 == 0) {
        bz::Sprite* line = bz::Sprite::create("ranking_line.png");
        line->setAnchorPoint({0, 0});
        line->setPosition(0, bottom);
        content->addChild(line, -1);
      }
      bz::Sprite* frame = uiSpriteGet(kUiFrame);
      frame->setPosition(30, bottom + 30);
      content->addChild(frame);

      const std::string senderId = field(message->sender_id);
      const std::string senderName = field(message->sender_name);
      const std::string giftText = textFormat(getText(TEXT_GIFT_FROM), {senderName});
      // The order of the tests decides the look of a row. A sender with a ranking entry gets their
      // own picture, then the game's ids get the gift picture, and whoever is left gets the
      // default one.
      if (const RankObject* friendEntry = getSameIdObj(senderId.c_str())) {
        bz::Node* picture = remotePictureMake(field(friendEntry->picture).c_str(), true);
        remotePictureFit(picture, remotePictureWidth());
        picture->setPosition(30, bottom + 30);
        content->addChild(picture);
        content->addChild(rowLabel(giftText, {155, 40}, {w / 2 - 20, bottom + 32}));
        bz::Sprite* border = uiSpriteGet(kUiFrameBorder);
        border->setPosition(30, bottom + 30);
        content->addChild(border, 1);
      } else if (isGameSenderId(senderId.c_str())) {
        bz::Sprite* gift = uiSpriteGet(kUiGift);
        gift->setAnchorPoint({0, 0});
        // Scaled to the same width as the friends' pictures. The test keeps a sprite without a
        // width from causing a division by zero.
        if (gift->getContentSize().width > 0) gift->setScale(remotePictureWidth() / gift->getContentSize().width);
        gift->setPosition(18, bottom + 11);
        content->addChild(gift);
        bz::Sprite* border = uiSpriteGet(kUiFrameBorder);
        border->setAnchorPoint({0, 0});
        border->setPosition(15, bottom + 8);
        content->addChild(border, 1);
        // For the game's own messages the sender name is the whole text; the other two cases put
        // the name into the gift sentence.
        content->addChild(rowLabel(senderName, {160, 50}, {w / 2 - 20, bottom + 32}));
      } else {
        bz::Sprite* picture = uiSpriteGet(kUiDefaultPicture);
        picture->setAnchorPoint({0, 0});
        picture->setScale(1.25f);
        picture->setPosition(21, bottom + 11);
        content->addChild(picture);
        bz::Sprite* border = uiSpriteGet(kUiFrameBorder);
        border->setAnchorPoint({0, 0});
        border->setPosition(15, bottom + 8);
        content->addChild(border, 1);
        content->addChild(rowLabel(giftText, {155, 40}, {w / 2 - 20, bottom + 32}));
      }

      // The tag carries the row index back to buttonCallback, so row 3 gets 10 + 3 = 13. Starting
      // at 10 keeps rows apart from the close and accept-all tags.
      bz::MenuItemSprite* accept =
          popupButton(kUiAccept, kUiAccept, POPUP_MESSAGE_TAG_ROW + static_cast<int>(i), callback);
      const bz::Size size = accept->getContentSize();
      accept->setPosition(230 + size.width / 2, bottom + 8 + size.height / 2);
      accepts->addChild(accept);
    }
  }

  bz::MenuItemSprite* close = popupButton(kUiClose, kUiClose, POPUP_MESSAGE_TAG_CLOSE, callback);
  close->setAnchorPoint({0.5f, 0});
  close->setPosition(300, 423);
  bz::MenuItemSprite* all = popupButton(kUiAcceptAll, kUiAcceptAllOn, POPUP_MESSAGE_TAG_ALL, callback);
  all->setAnchorPoint({0.5f, 0});
  all->setPosition(214 + all->getContentSize().width / 2, 50);
  bz::Menu* buttons = bz::Menu::create(close, all);
  buttons->setPosition(0, 0);
  page->addChild(buttons, 3);

  pageSlideIn(page, POPUP_MESSAGE_READY, POPUP_ENTER_SECONDS);
}

void Popup_Message::callfunc_network(int /*packetType*/, int state) {
  if (state != 0) return;
  changeState(POPUP_MESSAGE_READY);
}

// --- Buttons ---------------------------------------------------------------------------------

void Popup_Message::buttonCallback(bz::Ref* sender) {
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (!item) return;
  // A row's accept button scrolled out of the list's window cannot be meant.
  if (item->getTag() >= POPUP_MESSAGE_TAG_ROW && scrollLayer_) {
    const bz::Size view = scrollLayer_->getViewSize();
    // The button's centre is taken through world space into the scroll layer's space, which
    // accounts for the current scroll offset. A button cut by the edge of the list therefore still
    // works as long as its centre is inside the view.
    const bz::Vec2 at = scrollLayer_->convertToNodeSpace(
        item->convertToWorldSpace({item->getContentSize().width / 2, item->getContentSize().height / 2}));
    if (!bz::Rect(0, 0, view.width, view.height).containsPoint(at)) return;
  }
  buttonPressAnimated(sender, [this] {
    const int tag = getLastTag();
    // Each path below that leaves the popup open enables the sender's menu again, so that its
    // buttons can be pressed after this one. Only the path that closes the popup leaves the menu
    // as it is.
    auto* menu = getLastSender() ? dynamic_cast<bz::Menu*>(getLastSender()->getParent()) : nullptr;
    if (tag == POPUP_MESSAGE_TAG_CLOSE) {
      if (pageState_ == POPUP_MESSAGE_READY) {
        closePopup();
      } else if (menu) {
        menu->setEnabled(true);  // still waiting: the button stays usable
      }
      return;
    }
    if (tag == POPUP_MESSAGE_TAG_ALL) {
      if (pageState_ != POPUP_MESSAGE_READY || messageCount() == 0) {
        if (menu) menu->setEnabled(true);
        return;
      }
      // Accept all goes out with 0 in place of a message's own seq.
      acceptSend(0);
      if (menu) menu->setEnabled(true);
      return;
    }
    // The row is checked against the list as it is now, not as it was when the page was built. A
    // tag below 10 would turn into a huge unsigned number here and fail the same check.
    const size_t row = static_cast<size_t>(tag - POPUP_MESSAGE_TAG_ROW);
    if (pageState_ != POPUP_MESSAGE_READY || row >= messageCount()) {
      if (menu) menu->setEnabled(true);
      return;
    }
    acceptSend(messageList->at<MessageObject>(row)->seq);
    if (menu) menu->setEnabled(true);
  });
}

void Popup_Message::acceptSend(int msgSeq) {
  // The number is stored before the request goes out, because packetRequest itself is given only
  // the packet type. The waiting state then blocks a second accept until a page has been rebuilt.
  appUserInfo.msg_seq = msgSeq;
  packetRequest(PacketType_getMessage);
  changeState(POPUP_MESSAGE_WAITING);
}

void Popup_Message::onKeyBackClicked() { closePopup(); }

// --- The list under the finger ---------------------------------------------------------------

bool Popup_Message::onTouchBegan(bz::Touch* touch) {
  // Returning false leaves the touch unclaimed, so a popup that is sliding out no longer scrolls
  // its list.
  if (isClosing() || !scrollLayer_) return false;
  scrollLayer_->touchBegan(touch->getLocation());
  return true;  // modal: nothing below the popup sees the finger
}

void Popup_Message::onTouchMoved(bz::Touch* touch) {
  if (scrollLayer_) scrollLayer_->touchMoved(touch->getLocation());
}

void Popup_Message::onTouchEnded(bz::Touch* touch) {
  if (scrollLayer_) scrollLayer_->touchEnded(touch->getLocation());
}

// A cancelled touch ends the drag like a lifted finger, so the scroll layer is not left in the
// middle of one.
void Popup_Message::onTouchCancelled(bz::Touch* touch) { onTouchEnded(touch); }
