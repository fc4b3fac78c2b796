/*
 * Places nodes for the popups: each helper sets the position, and popupPlace, popupPanelFrame and
 * popupCentreLabel also attach what they place.
 */
#include "src/ui/popups/PopupParts.h"

#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/ui/sprites/UiSprites.h"

// A null `parent` leaves the node placed but unattached, for the caller to add.
bz::Node* popupPlace(bz::Node* parent, bz::Node* node, float x, float y, bz::Vec2 anchor, int z) {
  node->setAnchorPoint(anchor);
  node->setPosition(x, y);
  if (parent) parent->addChild(node, z);
  return node;
}

void popupPlaceByCorner(bz::Node* node, float x, float y) {
  // The corner as drawn: the shops' buy buttons are scaled down.
  const bz::Size size = node->getContentSize();
  // Assumes a centre anchor: width 100 at scale 0.6 and x 206 gives 236, so the drawn left edge is
  // at 206.
  node->setPosition(x + size.width * node->getScaleX() / 2, y + size.height * node->getScaleY() / 2);
}

// The cut continues the box downwards when cutY + cutHeight equals boxY, as in the coin shop: 89 +
// 144 = 233.
void popupPanelFrame(bz::Node* page, float topY, float boxY, float cutHeight, float cutY, float bottomY) {
  popupPlace(page, uiSpriteGet(POPUP_UI_TOP_BAR), 0, topY);
  bz::Sprite* box = bz::Sprite::create(POPUP_BOX_FILE);
  popupPlace(page, box, 0, boxY);
  // A missing picture has no size; the cut then stays empty too.
  popupPlace(page, bz::Sprite::create(POPUP_BOX_FILE, bz::Rect(0, 0, box->getContentSize().width, cutHeight)), 0, cutY);
  popupPlace(page, uiSpriteGet(POPUP_UI_BOTTOM_BAR), 0, bottomY);
}

// The button comes back without a parent; the caller puts it in a menu.
bz::MenuItemImage* popupCloseButton(int tag, float x, float y, std::function<void(bz::Ref*)> callback) {
  bz::MenuItemImage* close = bz::MenuItemImage::create("ui_btn_close.png", "", std::move(callback));
  close->setTag(tag);
  popupPlaceByCorner(close, x, y);
  return close;
}

bz::Label* popupCentreLabel(bz::Node* item, const char* text, float size) {
  bz::Label* label = bz::Label::create(text ? text : "", POPUP_FONT, size);
  const bz::Size box = item->getContentSize();
  label->setPosition(box.width / 2, box.height / 2);
  item->addChild(label, 1);
  return label;
}
