/*
 * Checks the UTF-8 and UTF-16 conversion on its own, then calls a small Java class through JavaJni
 * inside a real JVM. The Java side records its last call in a static string, which the tests read
 * back through the same JNI path to see which arguments arrived. One JVM serves the whole suite,
 * so the switch that makes the activity unreachable is set again before each test. The last test
 * goes through the process-wide callJava function instead of a JavaJni object.
 */
#include "engine/services/JavaJni.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/services/TempDir.h"
#include "tests/support/TestJvm.h"

namespace bz {
namespace {

TEST(JavaText, Utf8BecomesJavaUtf16AndBack) {
  // back differs from utf8 only for malformed input, whose bad bytes have been replaced and cannot
  // be restored.
  struct Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
    std::string back;  // what returns to UTF-8
  };
  // Malformed input gives one U+FFFD per bad byte, so the three bytes of an encoded surrogate
  // become three of them. For the emoji U+1F600, subtracting 0x10000 leaves 0xF600; its upper ten
  // bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
  const Case cases[] = {
      {"ascii", "score", u"score", "score"},
      {"hangul", "한국어", u"한국어", "한국어"},
      {"emoji needs a surrogate pair", "😀!", u"\xD83D\xDE00!", "😀!"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"stray byte",
       "a\xFF"
       "b",
       u"a\xFFFD"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"cut-off sequence", "\xED\x95", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong NUL", "\xC0\x80", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.back);
  }
  EXPECT_EQ(utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate from Java
}

// A desktop JVM with a tiny activity class compiled by javac when the suite starts.
class JavaJniTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    // The stream is a temporary, closed at the end of this statement, so the source is fully on
    // disk before it is compiled.
    std::ofstream(dir_->file("FakeActivity.java")) << R"(
package brimzo.test;
public class FakeActivity {
  private static final FakeActivity instance = new FakeActivity();
  public static boolean reachable = true;
  private static String last = "";
  public static Object cppCall() { return reachable ? instance : null; }
  public String lastCall() { return last; }
  public void exitAlert() { last = "exitAlert"; }
  public void sendPublishFeed(int kind, String message, String friend) {
    last = "sendPublishFeed " + kind + " [" + message + "] [" + friend + "] " + message.length();
  }
  public void sendAction(int kind, int value) { last = "sendAction " + kind + " " + value; }
  public int getTimeOffset() { return 32400; }
  public boolean isBig(long value) { return value > 4000000000L; }
  public String echo(String text) { return text; }
  public void fail() { throw new IllegalStateException("from Java"); }
}
)";
    vm_ = test::startTestJvm(dir_->path(), dir_->file("FakeActivity.java"), setupError_);
    // The JVM stays up until the process ends: a second one cannot be created.
  }

  void SetUp() override {
    // A failure to start the JVM is kept as text by the suite setup and reported here for each
    // test; the failure also keeps the test body from using a null vm_.
    if (!vm_) GTEST_FAIL() << setupError_;
    // A JNIEnv belongs to one thread, so it is fetched for the thread running the test.
    vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    setReachable(true);
  }

  // Flips the Java static that decides whether cppCall returns the activity or null. Z is the JNI
  // signature for boolean.
  void setReachable(bool reachable) {
    jclass cls = env_->FindClass("brimzo/test/FakeActivity");
    env_->SetStaticBooleanField(cls, env_->GetStaticFieldID(cls, "reachable", "Z"), reachable ? JNI_TRUE : JNI_FALSE);
    env_->DeleteLocalRef(cls);
  }

  std::string lastCall(JavaJni& jni) { return jni.callMethod("lastCall", "()Ljava/lang/String;", {}).stringValue; }

  static test::TempDir* dir_;
  static JavaVM* vm_;
  static std::string setupError_;
  JNIEnv* env_ = nullptr;
};

test::TempDir* JavaJniTest::dir_ = nullptr;
JavaVM* JavaJniTest::vm_ = nullptr;
std::string JavaJniTest::setupError_;

TEST_F(JavaJniTest, CallsReachTheActivityWithTheirArgumentsAndResults) {
  JavaJni jni(vm_, "brimzo/test/FakeActivity");
  EXPECT_TRUE(jni.callMethod("exitAlert", "()V", {}).reached);
  EXPECT_EQ(lastCall(jni), "exitAlert");

  EXPECT_TRUE(jni.callMethod("sendPublishFeed", "(ILjava/lang/String;Ljava/lang/String;)V",
                             {4, std::string("점수 😀"), std::string()})
                  .reached);
  // The length is 2 syllables, 1 space and 2 units for the emoji, 5 in all. The empty third
  // argument arrives as an empty string, not as null.
  EXPECT_EQ(lastCall(jni), "sendPublishFeed 4 [점수 😀] [] 5");  // Java counts the emoji as two units
  jni.callMethod("sendAction", "(II)V", {1, -77});
  EXPECT_EQ(lastCall(jni), "sendAction 1 -77");

  JavaResult offset = jni.callMethod("getTimeOffset", "()I", {});
  EXPECT_TRUE(offset.reached);
  EXPECT_EQ(offset.intValue, 32400);
  // A boolean result comes back in intValue as 1 or 0. Five billion does not fit in 32 bits, so a
  // long cut down on the way would fall below the limit and give 0.
  EXPECT_EQ(jni.callMethod("isBig", "(J)Z", {5000000000LL}).intValue, 1);
  EXPECT_EQ(jni.callMethod("isBig", "(J)Z", {5LL}).intValue, 0);
  // The explicit length of 7 keeps the NUL: four single bytes plus three for the syllable. JNI's
  // own UTF functions use a modified form that writes NUL as two bytes, so an exact round trip
  // shows that standard UTF-8 comes back.
  std::string odd("a\0b \xED\x95\x9C", 7);
  EXPECT_EQ(jni.callMethod("echo", "(Ljava/lang/String;)Ljava/lang/String;", {odd}).stringValue, odd);
}

TEST_F(JavaJniTest, FailedLookupsAndExceptionsAreNotReachedAndLeaveNothingPending) {
  JavaJni jni(vm_, "brimzo/test/FakeActivity");
  // Building the object with an unknown class is allowed; the failure appears only when a method
  // is called.
  JavaJni wrongClass(vm_, "brimzo/test/NoSuchActivity");
  struct Case {
    const char* label;
    JavaJni* backend;
    std::string name, signature;
    std::vector<JavaArg> args;
  };
  const Case cases[] = {
      {"no such method", &jni, "noSuchMethod", "()V", {}},
      {"wrong signature", &jni, "getTimeOffset", "(I)I", {1}},
      {"arguments do not match", &jni, "sendAction", "(II)V", {1}},
      {"exception in Java", &jni, "fail", "()V", {}},
      {"no such class", &wrongClass, "getTimeOffset", "()I", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    JavaResult r = c.backend->callMethod(c.name, c.signature, c.args);
    EXPECT_FALSE(r.reached);
    EXPECT_EQ(r.intValue, 0);
    // A Java exception left pending would make most further JNI calls on this thread invalid, so
    // it has to be cleared before callMethod returns.
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(jni.callMethod("getTimeOffset", "()I", {}).intValue, 32400);  // still usable
  }

  setReachable(false);  // cppCall returns null
  EXPECT_FALSE(jni.callMethod("getTimeOffset", "()I", {}).reached);
  setReachable(true);
  // The earlier null was not remembered: once the activity is there again, the same JavaJni object
  // reaches it.
  EXPECT_TRUE(jni.callMethod("getTimeOffset", "()I", {}).reached);
}

TEST_F(JavaJniTest, TheSeamRoutesThroughTheInstalledJniBackend) {
  setJavaBackend(std::make_shared<JavaJni>(vm_, "brimzo/test/FakeActivity"));
  EXPECT_EQ(callJava("getTimeOffset", "()I").intValue, 32400);
  // Many calls in one native frame: every local reference is released as it goes.
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(callJava("echo", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("x")}).reached);
  }
  // The backend is process-wide, so it is removed to keep later tests from calling into this JVM
  // by accident.
  setJavaBackend(nullptr);
}

}  // namespace
}  // namespace bz
