// Small builders the shop-and-result scene's files share: UI pictures placed by their lower-left
// corner, the scene's buttons, and the calls into modules that are wired in from outside.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/scenes/common/StatusDisplays.h"

namespace bz {
class Menu;
class Node;
}  // namespace bz

namespace shopresult {

// A sprite of `uiId` with anchor (0, 0) at (x, y).
using ::uiAt;
// `node` centred at (x + w/2, y + h/2), w and h its scaled size: placed by its lower-left corner.
void placeByCorner(bz::Node* node, float x, float y);
// A button of UI pictures (disabled may be -1: the normal picture stands in).
bz::MenuItemSprite* uiButton(int normalUi, int selectedUi, int disabledUi, int tag, bz::MenuItem::Callback cb);
// A button of one picture file.
bz::MenuItemSprite* fileButton(const char* file, int tag, bz::MenuItem::Callback cb);
// Scales to 1.2 and back over 0.1 s each, then `then` (may be empty).
void buttonPulse(bz::Node* button, std::function<void()> then);
// The additive "screen" blend of the celebration rays and light columns.
void screenBlend(bz::Sprite* sprite);
// The particle system of `file`, or nullptr when the file is missing.
bz::Node* particleAt(const char* file, bz::Vec2 position);

}  // namespace shopresult
