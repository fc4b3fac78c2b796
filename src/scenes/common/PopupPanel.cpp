/*
 * Puts together the panel background and the picture buttons that several popups share, adding the
 * pieces straight to the page it is given.
 */
#include "src/scenes/common/PopupPanel_internal.h"

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/ui/popup/PopupRoot.h"

namespace {
bz::Sprite* pieceAt(bz::Layer* page, bz::Sprite* piece, float x, float y) {
  piece->setAnchorPoint({0.5f, 0});
  piece->setPosition(x, y);
  page->addChild(piece);
  return piece;
}
}  // namespace

void tallPanelAdd(bz::Layer* page, float w, float separatorY) {
  const float x = w / 2;
  pieceAt(page, bz::Sprite::create("popup_01.png"), x, 335);
  pieceAt(page, bz::Sprite::create("popup_02.png"), x, 193);
  // Fills the gap between the bottom piece and the full middle piece: 148 + 45 = 193, where the
  // middle one starts.
  pieceAt(page, bz::Sprite::create("popup_02.png", bz::Rect(0, 0, POPUP_MIDDLE_WIDTH, 45)), x, 148);
  pieceAt(page, bz::Sprite::create("popup_03.png"), x, 128);
  pieceAt(page, bz::Sprite::create("dotline.png", bz::Rect(0, 0, 253, 5)), x, separatorY);
}

bz::MenuItemSprite* cornerButton(const char* file, int tag, float x, float y, std::function<void(bz::Ref*)> callback) {
  bz::MenuItemSprite* item = popupButton(file, file, tag, std::move(callback));
  const bz::Size size = item->getContentSize();
  // Callers give the lower left corner: at x 273, a button 40 wide is centred on 293.
  item->setPosition(x + size.width / 2, y + size.height / 2);
  return item;
}
