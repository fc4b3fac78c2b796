// The views of the shop-and-result scene. The scene opens with the one in shopResultInitState,
// which the hub (the shop) and the game's end (the result) set before switching to it.
#pragma once

enum ShopResultView : int {
  SHOP_VIEW_SHOP = 0,
  SHOP_VIEW_NONE = 1,  // no view of its own
  SHOP_VIEW_LEVEL_UP = 2,
  SHOP_VIEW_RANK_UP = 3,
  SHOP_VIEW_RESULT = 4,
  SHOP_VIEW_BLOCKED = 5,  // nothing shown, shop buttons ignored
};
