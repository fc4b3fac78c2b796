// Store purchases. The activity runs the purchase; the receipt and product id come back through
// the native entry points, which send the receipt request.
#pragma once

inline constexpr int INAPP_PACK_CNT = 6;

class InAppController {
 public:
  // Made on first use, never freed.
  static InAppController* shared();

  // Starts buying coin pack `index` (0..5, coinShopList order); any other index does nothing.
  void buyStore(int index);

 private:
  InAppController() = default;
};
