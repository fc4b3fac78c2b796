/*
 * Shows the player's own figures on one page, read from appRecord, appUserInfo and appInfo at the
 * moment the page is built. create() prepares the frame and calls changeState(0), which lays out
 * the picture frame, the four main figures and the six item counts before sliding the page in. The
 * figures are not refreshed afterwards, so the globals must be filled before create() is called.
 */
#include "src/scenes/common/PopupRecord.h"

#include <cstring>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/scenes/common/PopupPanel_internal.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/state/AppState.h"
#include "src/state/ListObjects.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr int kUiFrame = 93, kUiFrameBorder = 92;
constexpr int kUiItemSlot = 130, kUiFirstItemIcon = 11;
const bz::Color3B kWhite(255, 255, 255);

// Numbers are right-aligned, so `at` marks their right-hand end and longer values grow to the
// left, away from the panel's edge.
NumberSprite* figure(int value, bz::Vec2 at) {
  NumberSprite* number = NumberSprite::create(value, NumberSprite::kPlain, NumberSprite::kRight, kWhite, true);
  number->setPosition(at);
  number->setScale(0.34f);
  return number;
}

// Stops at the array's size when there is no terminator, so a completely filled field is still
// read within its bounds.
template <size_t N>
std::string field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}
}  // namespace

Popup_Record* Popup_Record::create() {
  Popup_Record* popup = bz::autoreleased(new Popup_Record());
  popup->framePrepare();
  popup->changeState(0);
  return popup;
}

void Popup_Record::changeState(int state) {
  if (state != 0) return;  // one page only
  const float w = winSize_.width;
  bz::Layer* page = bz::Layer::create();
  tallPanelAdd(page, w, 222);

  // The player's picture, level and name in the frame.
  bz::Sprite* frame = uiSpriteGet(kUiFrame);
  frame->setPosition(62, 312);
  page->addChild(frame);
  // Picture and border are children of the frame, so they are centred in the frame's own
  // coordinates and not in the page's.
  const bz::Vec2 middle(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
  // The player's picture address comes from their own ranking entry. Without one, an empty address
  // is passed and remotePictureMake still returns a node to show.
  const RankObject* own = getSameIdObj(field(appInfo.social_id).c_str());
  bz::Node* picture = remotePictureMake(own ? field(own->picture).c_str() : "", true);
  remotePictureFit(picture, remotePictureWidth());
  picture->setPosition(middle);
  frame->addChild(picture, 1, RANKING_SLOT_PICTURE_TAG);
  bz::Sprite* levelMark = bz::Sprite::create("ranking_level.png");
  levelMark->setAnchorPoint({0, 0});
  levelMark->setPosition(46, 25);
  frame->addChild(levelMark, 1);
  NumberSprite* level = figure(appUserInfo.lv, {82, 30});
  frame->addChild(level, 1);
  bz::Sprite* border = uiSpriteGet(kUiFrameBorder);
  border->setPosition(middle);
  frame->addChild(border, 2);
  // A guest gets an empty label, whatever social_name holds.
  bz::Label* name = bz::Label::create(appInfo.guest ? std::string() : field(appInfo.social_name), kFont, 15);
  name->setAnchorPoint({0, 0});
  name->setPosition(44, 8);
  name->setColor(kWhite);
  frame->addChild(name, 3);

  // The four figures.
  const int titles[] = {TEXT_RECORD_HIGH_SCORE, TEXT_RECORD_DASH_SCORE, TEXT_RECORD_AVERAGE_SCORE,
                        TEXT_RECORD_PLAY_COUNT};
  const float titleY[] = {270, 250, 230, 202};
  // The four arrays run in parallel: entry i of each belongs to the same line, so a new figure
  // needs an entry in all of them and a higher loop limit.
  const int values[] = {appRecord.high_score, appRecord.hi_dash, appRecord.avg_score, appRecord.total_play_cnt};
  const float valueY[] = {282, 262, 242, 212};
  for (int i = 0; i < 4; ++i) {
    bz::Label* title = bz::Label::create(getText(titles[i]), kFont, 15);
    title->setAnchorPoint({0, 0});
    title->setPosition(50, titleY[i]);
    title->setColor(bz::Color3B(255, 195, 12));
    page->addChild(title);
    page->addChild(figure(values[i], {280, valueY[i]}));
  }

  // Games played with each item.
  for (int k = 0; k < 6; ++k) {
    // Slots are 45 apart, from x 48 for the first to 48 + 45 * 5 = 273 for the sixth.
    const float x = 48 + 45 * static_cast<float>(k);
    bz::Sprite* slot = uiSpriteGet(kUiItemSlot);
    slot->setScale(0.5f);
    slot->setPosition(x, 178);
    // The six icons have consecutive sprite numbers, 11 to 16, in the same order as item_play_cnt.
    bz::Sprite* icon = uiSpriteGet(kUiFirstItemIcon + k);
    icon->setAnchorPoint({0, 0});
    icon->setPosition(8, 8);
    // At z -1 the icon is drawn behind its slot, and as a child it takes on the slot's half scale.
    slot->addChild(icon, -1);
    page->addChild(slot);
    page->addChild(figure(appRecord.item_play_cnt[k], {x + 18, 148}));
  }

  bz::Menu* menu = bz::Menu::create(cornerButton("ui_btn_close.png", POPUP_RECORD_TAG_CLOSE, 273, 335,
                                                 popupButtonCallback(&Popup_Record::buttonCallback)));
  menu->setPosition(0, 0);
  page->addChild(menu, 1);

  pageSlideIn(page, 0, POPUP_ENTER_SECONDS);
}

void Popup_Record::buttonCallback(bz::Ref* sender) {
  buttonPressAnimated(sender, [this] {
    if (getLastTag() == POPUP_RECORD_TAG_CLOSE && pageState_ == 0) closePopup();
  });
}

void Popup_Record::onKeyBackClicked() { closePopup(); }
