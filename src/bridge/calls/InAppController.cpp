#include "src/bridge/calls/InAppController.h"

#include "engine/base/Log.h"
#include "src/bridge/wrappers/JavaMethods.h"

InAppController* InAppController::shared() {
  static InAppController* controller = new InAppController();
  return controller;
}

void InAppController::buyStore(int index) {
  // The activity sells exactly these packs; an index it has no pack for is not passed on.
  if (index < 0 || index >= INAPP_PACK_CNT) {
    bz::log("buyStore: no coin pack %d", index);
    return;
  }
  ANDROID_CoinPurchase(index);
}
