#include "engine/services/JavaStandIn.h"

#include <gtest/gtest.h>

#include "engine/services/JavaCall.h"
#include "engine/services/JavaSignature.h"

namespace bz {
namespace {

class JavaStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    activity_ = std::make_shared<JavaStandIn>();
    setJavaBackend(activity_);
  }
  void TearDown() override { setJavaBackend(nullptr); }
  std::shared_ptr<JavaStandIn> activity_;
};

TEST_F(JavaStandInTest, RecordsEveryCallWithItsArgumentsAndAnswersFromTheTable) {
  activity_->setIntAnswer("getTimeOffset", 32400);
  activity_->setIntAnswer("isFacebookLogin", 1);
  activity_->setStringAnswer("getDeviceName", "desk");

  EXPECT_TRUE(callJava("exitAlert", "()V").reached);
  callJava("sendPublishFeed", "(ILjava/lang/String;Ljava/lang/String;)V",
           {4, std::string("score 한국"), std::string()});
  JavaResult offset = callJava("getTimeOffset", "()I");
  JavaResult unknown = callJava("isGameServiceLogin", "()I");
  JavaResult flag = callJava("isFacebookLogin", "()Z");
  JavaResult text = callJava("getDeviceName", "()Ljava/lang/String;");

  EXPECT_TRUE(offset.reached);
  EXPECT_EQ(offset.intValue, 32400);
  EXPECT_TRUE(unknown.reached);
  EXPECT_EQ(unknown.intValue, 0);  // absent from the table: 0
  EXPECT_EQ(flag.intValue, 1);
  EXPECT_EQ(text.stringValue, "desk");

  // The call whose name has no answer in the table is counted too.
  ASSERT_EQ(activity_->calls().size(), 6u);
  auto feeds = activity_->callsTo("sendPublishFeed");
  ASSERT_EQ(feeds.size(), 1u);
  EXPECT_EQ(feeds[0].signature, "(ILjava/lang/String;Ljava/lang/String;)V");
  EXPECT_EQ(feeds[0].args, (std::vector<JavaArg>{4, std::string("score 한국"), std::string()}));
  activity_->clearCalls();
  EXPECT_TRUE(activity_->calls().empty());
}

TEST_F(JavaStandInTest, BehavioursReplaceTheTableAndMayCallBack) {
  int coins = 0;
  activity_->setIntAnswer("coinPurchase", 5);
  // The behaviour wins over the table's 5: with argument 3 it adds 3 * 100 to coins and answers 7.
  activity_->setBehaviour("coinPurchase", [&](const JavaStandIn::Call& call) {
    coins += std::get<int>(call.args.at(0)) * 100;
    callJava("exitAlert", "()V");  // re-entering the seam from a behaviour is fine
    JavaResult r;
    r.reached = true;
    r.intValue = 7;
    return r;
  });
  EXPECT_EQ(callJava("coinPurchase", "(I)I", {3}).intValue, 7);
  EXPECT_EQ(coins, 300);
  // The outer coinPurchase and the exitAlert made inside its behaviour are both recorded.
  EXPECT_EQ(activity_->calls().size(), 2u);
  // A null behaviour uncovers the table again; the answer 5 set at the start was kept.
  activity_->setBehaviour("coinPurchase", nullptr);
  EXPECT_EQ(callJava("coinPurchase", "(I)I", {3}).intValue, 5);
}

TEST_F(JavaStandInTest, UnreachableActivityMismatchedCallsAndNoBackendAreNotReached) {
  activity_->setIntAnswer("getTimeOffset", 9);
  struct Case {
    const char* label;
    std::string signature;
    std::vector<JavaArg> args;
  };
  const Case mismatched[] = {
      {"too few", "(II)V", {1}},
      {"too many", "()V", {1}},
      {"text for int", "(I)V", {std::string("1")}},
      {"bool for text", "(Ljava/lang/String;)V", {true}},
      {"long for int", "(I)V", {5LL}},
      {"float argument", "(F)V", {}},
      {"array argument", "([I)V", {}},
      {"malformed", "(I", {1}},
      {"no parentheses", "I", {}},
      {"byte result", "()B", {}},
  };
  for (const Case& c : mismatched) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(callJava("m", c.signature, c.args).reached);
  }
  EXPECT_EQ(activity_->calls().size(), std::size(mismatched));  // recorded all the same

  // An unreachable activity hides the table: the caller gets 0, not the 9 set above.
  activity_->setReachable(false);
  JavaResult r = callJava("getTimeOffset", "()I");
  EXPECT_FALSE(r.reached);
  EXPECT_EQ(r.intValue, 0);

  setJavaBackend(nullptr);
  EXPECT_EQ(javaBackend(), nullptr);
  EXPECT_FALSE(callJava("getTimeOffset", "()I").reached);
}

TEST(JavaSignature, ReadsTheKindsTheSeamCarries) {
  java::Signature s;
  ASSERT_TRUE(java::parseSignature("(IJZLjava/lang/String;)Ljava/lang/String;", s));
  EXPECT_EQ(s.args, (std::vector<java::Kind>{java::Kind::Int, java::Kind::Long, java::Kind::Bool, java::Kind::String}));
  EXPECT_EQ(s.result, java::Kind::String);
  // An array result is read as Object, the same kind as a plain object result.
  ASSERT_TRUE(java::parseSignature("()[Ljava/lang/Object;", s));
  EXPECT_EQ(s.result, java::Kind::Object);
  ASSERT_TRUE(java::parseSignature("()Ljava/lang/Object;", s));
  EXPECT_EQ(s.result, java::Kind::Object);
  // Object is accepted as a result but refused as an argument, and text left over after the result
  // type makes the whole signature invalid.
  for (const char* bad : {"", "()", "(L;)V", "(Ljava/lang/String)V", "()VV", "(Ljava/lang/Object;)V", "()[", "(Q)V"}) {
    EXPECT_FALSE(java::parseSignature(bad, s)) << bad;
  }
}

}  // namespace
}  // namespace bz
