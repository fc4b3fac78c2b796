// The tall panel the record and invitation popups share, and their close button.
#pragma once

#include <functional>
#include <string>

namespace bz {
class Layer;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace bz

// The three panel pieces and the dotted separator at `separatorY`, on `page`, for a window `w` wide.
void tallPanelAdd(bz::Layer* page, float w, float separatorY);
// A button of one picture file, centred on (x + half its width, y + half its height).
bz::MenuItemSprite* cornerButton(const char* file, int tag, float x, float y, std::function<void(bz::Ref*)> callback);
