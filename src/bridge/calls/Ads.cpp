/*
 * Forwards banner requests directly, but a full-screen one only while appInfo holds a known
 * inapp_yn of 0.
 */
#include "src/bridge/calls/Ads.h"

#include "src/bridge/wrappers/JavaMethods.h"
#include "src/state/AppState.h"

void showAdMob(bool show) {
  if (show) {
    ANDROID_ShowAdMob();
  } else {
    ANDROID_HideAdMob();
  }
}

void showChartboost() {
  if (appInfo.inapp_known && appInfo.inapp_yn == 0) ANDROID_ShowAdmobFullScreen();
}
