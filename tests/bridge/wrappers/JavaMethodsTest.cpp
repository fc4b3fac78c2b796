// Every activity method the game calls arrives with its exact name, JNI signature and arguments;
// an unreachable activity gets nothing and int queries read 0.
#include <functional>
#include <string>
#include <vector>

#include "src/bridge/wrappers/AndroidCall.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

using Args = std::vector<bz::JavaArg>;

// One table row. The wrapper sits inside a captureless lambda, so building the table calls nothing
// and the test can clear the recorded calls before it runs each row.
struct Expected {
  std::function<void()> call;
  const char* name;
  std::string signature;
  Args args;
};

// JNI descriptor of a string parameter. An object type needs the leading L and the closing
// semicolon, because parameters are joined with no separator.
const std::string S = "Ljava/lang/String;";

std::vector<Expected> activityMethods() {
  // The three shapes that take text, all returning void: one string, two strings, and an int
  // before two strings. The last one expands to (ILjava/lang/String;Ljava/lang/String;)V.
  const std::string s1 = "(" + S + ")V", s2 = "(" + S + S + ")V", is2 = "(I" + S + S + ")V";
  return {
      {[] { ANDROID_FacebookLogin(); }, "facebookLogin", "()V", {}},
      {[] { ANDROID_FacebookLogout(); }, "facebookLogout", "()V", {}},
      {[] { ANDROID_FacebookIsLogin(); }, "isFacebookLogin", "()I", {}},
      {[] { ANDROID_IsFacebookAlreadyLogin(); }, "isFacebookAlreadyLogin", "()I", {}},
      {[] { ANDROID_FacebookLikeCheck(); }, "facebookLikeCheck", "()V", {}},
      {[] { ANDROID_FacebookLikeClick(); }, "facebookLikeClick", "()V", {}},
      {[] { ANDROID_SendRequests(); }, "sendRequests", "()V", {}},
      {[] { ANDROID_SendPublishFeed(3, "msg", "f1"); },
       "sendPublishFeed",
       is2,
       {3, std::string("msg"), std::string("f1")}},
      {[] { ANDROID_SendAction(1, 5000); }, "sendAction", "(II)V", {1, 5000}},
      {[] { ANDROID_SetWobbletFriendId("f2"); }, "setWobbletFriendId", s1, {std::string("f2")}},
      {[] { ANDROID_SendRequestMessageSet("hi"); }, "sendRequestMessageSet", s1, {std::string("hi")}},
      {[] { ANDROID_SendRequestSendWobblet(); }, "sendRequestSendWobblet", "()V", {}},
      {[] { ANDROID_SendRequestGiveMeWobblet(); }, "sendRequestGiveMeWobblet", "()V", {}},
      {[] { ANDROID_SendRequestInvite(); }, "sendRequestInvite", "()V", {}},
      {[] { ANDROID_SetFacebookIdAndName("g7", "Guest"); },
       "setFacebookIdAndName",
       s2,
       {std::string("g7"), std::string("Guest")}},
      {[] { ANDROID_SetGuestLogin(1); }, "setGuestLogin", "(I)V", {1}},
      {[] { ANDROID_SetOfflinePlay(0); }, "setOfflinePlay", "(I)V", {0}},
      {[] { ANDROID_SetConnect(); }, "setConnect", "()V", {}},
      {[] { ANDROID_FreeConnect(); }, "freeConnect", "()V", {}},
      {[] { ANDROID_SendLevel(12); }, "sendLevel", "(I)V", {12}},
      {[] { ANDROID_SendUseItems(4); }, "sendUseItems", "(I)V", {4}},
      {[] { ANDROID_SendScore(123456); }, "sendScore", "(I)V", {123456}},
      {[] { ANDROID_SendFriendsCnt(24); }, "sendFriendsCnt", "(I)V", {24}},
      {[] { ANDROID_CoinPurchase(5); }, "coinPurchase", "(I)V", {5}},
      {[] { ANDROID_TapJoyClick(); }, "tapJoyClick", "()V", {}},
      {[] { ANDROID_MetapsCheck(); }, "metapsCheck", "()V", {}},
      {[] { ANDROID_ShowAdMob(); }, "showAdMob", "()V", {}},
      {[] { ANDROID_HideAdMob(); }, "hideAdMob", "()V", {}},
      {[] { ANDROID_ShowAdmobFullScreen(); }, "showAdmobFullScreen", "()V", {}},
      {[] { ANDROID_CallGoogleGameServiceLogin(); }, "callGoogleGameServiceLogin", "()V", {}},
      {[] { ANDROID_CallAchieve(); }, "callAchieve", "()V", {}},
      {[] { ANDROID_CallLeaderboard(); }, "callLeaderboard", "()V", {}},
      {[] { ANDROID_UnlockAchieve(25); }, "unlockAchieve", "(I)V", {25}},
      {[] { ANDROID_IsGameServiceLogin(); }, "isGameServiceLogin", "()I", {}},
      {[] { ANDROID_CallUpdate(); }, "callUpdate", "()V", {}},
      {[] { ANDROID_ReviewStringSet("T", "M"); }, "reviewStringSet", s2, {std::string("T"), std::string("M")}},
      {[] { ANDROID_ReviewAlert(); }, "reviewAlert", "()V", {}},
      {[] { ANDROID_CallAlert(); }, "callAlert", "()V", {}},
      {[] { ANDROID_ExitAlert(); }, "exitAlert", "()V", {}},
      {[] { ANDROID_SetGameVersion("1.2.7"); }, "setGameVersion", s1, {std::string("1.2.7")}},
      {[] { ANDROID_SetCurrentLanguage("en"); }, "setCurrentLanguage", s1, {std::string("en")}},
      {[] { ANDROID_SetCurrentLanguageInt(7); }, "setCurrentLanguageInt", "(I)V", {7}},
      {[] { ANDROID_SetQuitString("Quit Game?"); }, "setQuitString", s1, {std::string("Quit Game?")}},
      {[] { ANDROID_SetPush01Push02(1, 0); }, "setPush01Push02", "(II)V", {1, 0}},
      {[] { ANDROID_SetLocalPush(1); }, "setLocalPush", "(I)V", {1}},
      {[] { ANDROID_SetTestServer(0); }, "setTestServer", "(I)V", {0}},
      {[] { ANDROID_GetTimeOffset(); }, "getTimeOffset", "()I", {}},
      {[] { ANDROID_GetCurrentLanguage(); }, "getCurrentLanguage", "()I", {}},
      {[] { ANDROID_GetNetworkState(); }, "getNetworkState", "()I", {}},
  };
}

// Runs the rows one by one against the recording activity. Results of the int queries are dropped
// in the lambdas, so only the shape of the call is checked here; the returned values have their
// own test below.
TEST_F(BridgeTest, EveryActivityMethodArrivesWithItsNameSignatureAndArguments) {
  const std::vector<Expected> methods = activityMethods();
  for (const Expected& m : methods) {
    SCOPED_TRACE(m.name);
    activity->clearCalls();
    m.call();
    // Asserted rather than expected, because the next line indexes the first call. A wrapper that
    // calls nothing ends the test here, and the trace above names its row.
    ASSERT_EQ(activity->calls().size(), 1u);
    const auto& call = activity->calls()[0];
    EXPECT_EQ(call.name, m.name);
    EXPECT_EQ(call.signature, m.signature);
    EXPECT_EQ(call.args, m.args);
  }
}

TEST_F(BridgeTest, IntQueriesReturnTheActivitysAnswerAndZeroWhenUnreachable) {
  // Answers are keyed by the Java method name, not by the wrapper's name. The negative value also
  // shows that the sign survives the trip.
  activity->setIntAnswer("getTimeOffset", -540);
  activity->setIntAnswer("isFacebookAlreadyLogin", 1);
  EXPECT_EQ(ANDROID_GetTimeOffset(), -540);
  EXPECT_EQ(ANDROID_IsFacebookAlreadyLogin(), 1);

  // The answers set above stay registered, so the zeros below come from the activity being out of
  // reach and not from a missing answer.
  activity->setReachable(false);
  EXPECT_EQ(ANDROID_GetTimeOffset(), 0);
  EXPECT_EQ(ANDROID_IsFacebookAlreadyLogin(), 0);
  EXPECT_EQ(ANDROID_GetIntFlag("isGameServiceLogin"), 0);

  // One step further than an unreachable activity: there is no backend object left to ask, and the
  // query must still read 0.
  bz::setJavaBackend(nullptr);
  EXPECT_EQ(ANDROID_IsFacebookAlreadyLogin(), 0);
  ANDROID_FacebookLogin();  // nothing to reach: no effect, no crash
}

TEST_F(BridgeTest, TextsReachTheActivityBoundedAndCutOnACharacter) {
  std::string accents;  // "é" is two bytes: an odd cut point falls inside one
  while (accents.size() < ANDROID_TEXT_MAX + 10) accents += "\xc3\xa9";
  // A text of exactly the limit must pass whole, while one byte more loses just that byte.
  const std::string exact(ANDROID_TEXT_MAX, 'a');
  // The limit counts bytes, not characters. With "x" in front, each two-byte character starts at
  // an odd offset, so the one at 4095 would straddle the limit of 4096 and is dropped whole,
  // leaving 4095 bytes. Without the "x" the cut falls between two characters and all 4096 bytes
  // stay. In the last row the explicit length 9 keeps the zero byte in the input, and the text
  // ends there.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"Ann", "Ann"},
      {exact, exact},
      {exact + "b", exact},
      {"x" + accents, "x" + accents.substr(0, ANDROID_TEXT_MAX - 2)},  // 4095 bytes
      {accents, accents.substr(0, ANDROID_TEXT_MAX)},
      {std::string("id\0hidden", 9), "id"},
  };
  for (const auto& c : cases) {
    // The size is traced instead of the text, which can run to thousands of bytes. No two rows
    // have the same input size, so it still identifies the row.
    SCOPED_TRACE(c.in.size());
    activity->clearCalls();
    // The same text goes in as the only argument, as the first of two, and last after an int and a
    // string, so the cut is checked in each position and must leave the neighbouring arguments
    // alone.
    ANDROID_CallFuncWithParamString("setQuitString", c.in);
    ANDROID_CallFuncWithParamString2("reviewStringSet", c.in, "t");
    ANDROID_CallFuncWithParams("sendPublishFeed", 3, "m", c.in);
    ASSERT_EQ(activity->calls().size(), 3u);
    EXPECT_EQ(activity->calls()[0].args, (Args{c.out}));
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(activity->calls()[1].args, (Args{c.out, std::string("t")}));
    EXPECT_EQ(activity->calls()[2].args, (Args{3, std::string("m"), c.out}));
  }
}

TEST_F(BridgeTest, NoMethodNameCallsNothing) {
  // An answer is registered under the empty name on purpose: if a query with that name got
  // through, it would read 5 instead of 0.
  activity->setIntAnswer("", 5);
  // The cast gives both elements the type const char*; a bare nullptr beside a string literal
  // would leave the list without one deducible type.
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    ANDROID_CallFunc(name);
    ANDROID_CallFuncWithParamInt(name, 1);
    ANDROID_CallFuncWithParamString(name, "a");
    ANDROID_CallFuncWithParamString2(name, "a", "b");
    ANDROID_CallFuncWithParams(name, 1, 2);
    ANDROID_CallFuncWithParams(name, 1, "a", "b");
    EXPECT_EQ(ANDROID_GetIntFlag(name), 0);
  }
  // Checked once after the loop. Nothing clears the record between the two names, so a call made
  // for either of them would show here.
  EXPECT_TRUE(activity->calls().empty());
}

}  // namespace
