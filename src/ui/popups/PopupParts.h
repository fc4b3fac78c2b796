// Small builders the options and shop popups share: placing pictures by a corner, the panel of
// bars and box behind a page, the close button and a label centred on a button.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace bz {
class Label;
class MenuItem;
class MenuItemImage;
class Node;
class Ref;
}  // namespace bz

inline constexpr const char* POPUP_FONT = "Arial Rounded MT Bold";
inline constexpr int POPUP_UI_TOP_BAR = 108;
inline constexpr int POPUP_UI_BOTTOM_BAR = 109;
inline constexpr int POPUP_UI_LINE = 127;
inline constexpr const char* POPUP_BOX_FILE = "ranking_box.png";

// Adds `node` to `parent` with `anchor` at (x, y); returns it.
bz::Node* popupPlace(bz::Node* parent, bz::Node* node, float x, float y, bz::Vec2 anchor = {0, 0}, int z = 0);
// Centres `node` on the point whose offset by half its (unscaled) size is (x, y): the lower-left
// corner of an unscaled button.
void popupPlaceByCorner(bz::Node* node, float x, float y);
// A page's backdrop, all anchored at the lower-left corner at x 0: the top bar at `topY`, the box
// at `boxY`, the box cut to its first `cutHeight` units at `cutY`, the bottom bar at `bottomY`.
void popupPanelFrame(bz::Node* page, float topY, float boxY, float cutHeight, float cutY, float bottomY);
// "ui_btn_close.png" with `tag`, centred on the corner (x, y) plus half its size.
bz::MenuItemImage* popupCloseButton(int tag, float x, float y, std::function<void(bz::Ref*)> callback);
// A label of `size` at the centre of `item`.
bz::Label* popupCentreLabel(bz::Node* item, const char* text, float size);
