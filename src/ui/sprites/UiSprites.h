// Sprites of UI ids, numbers assembled from digit pictures, and the menu lock of popups.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "src/ui/sprites/UiTables.h"

// Menus a popup must be able to lock are added to their parent under this tag.
inline constexpr int UI_LOCKABLE_MENU_TAG = 12345;

// A new autoreleased sprite of `uiId`: the whole picture for ids from 230 on, otherwise the id's
// rectangle of its sheet, the current language's sheet for 79..229. Ids without a sheet (and ids
// out of range) give an empty sprite and a log line.
bz::Sprite* uiSpriteGet(int uiId);

// The digits of `value` in style `type`, left to right with `gap` points between glyphs, in a
// container sprite tagged with the value and placed at (x, y) by `drawType`. `grouping` adds
// thousands commas, `prefix` 1 puts the multiplier sign in front, `shadow` lays a shadow behind
// every digit. The container's width carries a little padding for numbers with fewer than two
// commas when grouping. Negative values show their magnitude (there is no minus glyph); styles
// 7..9 and unknown styles draw plain digits.
bz::Sprite* uiNumSpriteGet(int value, int gap, int x, int y, uiNumType type, uiNumDrawType drawType, bool grouping,
                           int prefix, bool shadow);

// The digits of `value` in style `type`, centre-anchored glyphs from x = 0, not placed.
bz::Sprite* uiNumSpriteGet(int value, int gap, uiNumType type);

// One glyph: the last decimal digit of `value` in style `type` (the second argument is unused).
bz::Sprite* uiNoSpriteGet(int value, int unused, uiNumType type);

// Enables or disables the lockable menu of `node`, of each child and of each grandchild.
void setButtonEnable(bz::Node* node, bool enabled);
