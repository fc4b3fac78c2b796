// Ads, store and the activity's dialogs.
#include <string>
#include <vector>

#include "src/bridge/calls/Ads.h"
#include "src/bridge/calls/Alerts.h"
#include "src/bridge/calls/InAppController.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

TEST_F(BridgeTest, BannerAndFullScreenAds) {
  showAdMob(true);
  showAdMob(false);
  EXPECT_EQ(methodsCalled(), (std::vector<std::string>{"showAdMob", "hideAdMob"}));

  struct Case {
    uint8_t known;
    int32_t bought;
    bool shown;
  };
  // An ad needs a purchase state that is both known and zero. With the state unknown, a zero in
  // inapp_yn does not count as "not bought".
  const Case cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}};
  for (const Case& c : cases) {
    appInfo.inapp_known = c.known;
    appInfo.inapp_yn = c.bought;
    activity->clearCalls();
    showChartboost();
    EXPECT_EQ(activity->callsTo("showAdmobFullScreen").size(), c.shown ? 1u : 0u) << int(c.known) << c.bought;
  }
}

TEST_F(BridgeTest, BuyStoreAsksTheActivityForThePack) {
  EXPECT_EQ(InAppController::shared(), InAppController::shared());
  const struct {
    int index;
    bool asked;
  } cases[] = {{0, true}, {3, true}, {5, true}, {6, false}, {-1, false}, {1 << 30, false}};
  // Indices 0 to 5 are accepted and reach the activity unchanged, so 3 asks for coinPurchase(3).
  // Both 6, the first past the end, and negative values are refused without a call.
  for (const auto& c : cases) {
    activity->clearCalls();
    InAppController::shared()->buyStore(c.index);
    const auto calls = activity->callsTo("coinPurchase");
    ASSERT_EQ(calls.size(), c.asked ? 1u : 0u) << c.index;
    if (c.asked) {
      EXPECT_EQ(calls[0].args, (std::vector<bz::JavaArg>{c.index}));
    }
  }
}

TEST_F(BridgeTest, AlertsSetTheirTextsThenOpen) {
  // The setting holds the language plus one, and the literal texts below need English.
  persistedSetInt("language", LANGUAGE_ENGLISH + 1);
  appInfo.free_coin_reward = 300;
  callAlert(0);
  EXPECT_EQ(methodsCalled(), (std::vector<std::string>{"reviewStringSet", "callAlert"}));
  EXPECT_EQ(activity->calls()[0].args,
            (std::vector<bz::JavaArg>{std::string("GET FREE COINS"), std::string("You've received 300 coins.")}));

  activity->clearCalls();
  callAlert(2);
  EXPECT_EQ(methodsCalled(), (std::vector<std::string>{"reviewStringSet", "reviewAlert"}));
  EXPECT_EQ(activity->calls()[0].args, (std::vector<bz::JavaArg>{std::string(getText(TEXT_REVIEW_TITLE)),
                                                                 std::string(getText(TEXT_REVIEW_BODY))}));

  activity->clearCalls();
  // Kinds 1 and -4 must not even set texts, since reviewStringSet would show up in the record too.
  callAlert(1);
  callAlert(-4);
  EXPECT_TRUE(activity->calls().empty());

  callUpdate();
  EXPECT_EQ(methodsCalled(), (std::vector<std::string>{"callUpdate"}));
}

}  // namespace
