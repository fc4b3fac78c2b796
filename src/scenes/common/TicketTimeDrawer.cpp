/*
 * Turns a worked-out TicketTimeText into child nodes of a sprite and registers that function as
 * the catalogue's drawer.
 */
#include "src/scenes/common/TicketTimeDrawer.h"

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "src/state/Catalogue.h"
#include "src/ui/sprites/NumberSprite.h"

void ticketTimeDraw(bz::Node* sprite, const TicketTimeText& text) {
  // Nothing is removed here, so a caller that redraws must clear the sprite's children first, as
  // showWobblets does before each new time.
  if (sprite == nullptr || !text.shown) return;
  const bz::Color3B white{255, 255, 255};
  NumberSprite* number = NumberSprite::create(text.value, text.numberStyle, text.numberAlign, white, false);
  number->setScale(text.numberScale);
  number->setPosition(text.numberPosition);
  sprite->addChild(number);
  bz::Label* unit = bz::Label::create(text.unitText, text.fontName, text.unitFontSize);
  unit->setPosition(text.unitPosition);
  sprite->addChild(unit);
  bz::Label* left = bz::Label::create(text.leftText, text.fontName, text.leftFontSize);
  left->setPosition(text.leftPosition);
  sprite->addChild(left);
}

void ticketTimeDrawerInstall() { setTicketTimeDrawer(ticketTimeDraw); }
