/*
 * Hands the activity its dialog texts and then opens the dialog that the kind selects. The texts
 * go first in both branches because the alert calls carry none themselves. An update request
 * passes straight through.
 */
#include "src/bridge/calls/Alerts.h"

#include "src/bridge/wrappers/JavaMethods.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/state/AppState.h"
#include "src/ui/base/Text.h"

namespace {
constexpr int kAlertFreeCoins = 0;
constexpr int kAlertReview = 2;
}  // namespace

void callAlert(int kind) {
  if (kind == kAlertFreeCoins) {
    ANDROID_ReviewStringSet(
        getText(TEXT_FREE_COINS_BUTTON),
        textFormat(getText(TEXT_COINS_RECEIVED), {static_cast<long long>(appInfo.free_coin_reward)}));
    ANDROID_CallAlert();
  } else if (kind == kAlertReview) {
    ANDROID_ReviewStringSet(getText(TEXT_REVIEW_TITLE), getText(TEXT_REVIEW_BODY));
    ANDROID_ReviewAlert();
  }
}

void callUpdate() { ANDROID_CallUpdate(); }
