/*
 * Hands a purchase index on through one object, made on first use and never freed.
 */
#include "src/bridge/InAppController.h"

#include "src/bridge/JavaMethods.h"

InAppController* InAppController::shared() {
  static InAppController* controller = new InAppController();
  return controller;
}

void InAppController::buyStore(int index) { ANDROID_CoinPurchase(index); }
