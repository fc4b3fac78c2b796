// The JNI exports reached from Java: a desktop JVM runs a stand-in activity class of the build's
// activity name, whose native methods are bound to our exports by their exported names, and Java
// code calls them with Java strings and arrays.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/Settings.h"
#include "src/bridge/RemotePictures.h"
#include "src/state/AppState.h"
#include "tests/support/TestJvm.h"

namespace {

// The suite shares one JVM, started on a folder holding a Java class written at run time. The test
// binds that class's native methods to the symbols dlsym finds, runs its static drive method,
// checks that no list has changed yet, then drains the main thread queue and reads the global
// records. The helpers split the class path at its last slash, so the generated package and class
// name agree with the class that FindClass asks for.
std::string packageOf(const std::string& classPath) {
  const size_t slash = classPath.rfind('/');
  std::string pkg = slash == std::string::npos ? "" : classPath.substr(0, slash);
  // The path "a/b/C" gives "a.b". A path without a slash gives an empty package, and the generated
  // source then has no package line.
  for (char& c : pkg) c = c == '/' ? '.' : c;
  return pkg;
}
std::string simpleNameOf(const std::string& classPath) {
  const size_t slash = classPath.rfind('/');
  return slash == std::string::npos ? classPath : classPath.substr(slash + 1);
}

class NativeJniTest : public ::testing::Test {
 protected:
  // This runs once for the suite because a process can hold just one JVM. The process id in the
  // folder name keeps test processes running side by side apart.
  static void SetUpTestSuite() {
    dir_ = ::testing::TempDir() + "brimzo_native_jni_" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(dir_);
    const std::string cls = BRIMZO_ACTIVITY_CLASS;
    const std::string pkg = packageOf(cls);
    const std::string src = dir_ + simpleNameOf(cls) + ".java";
    std::ofstream(src) << (pkg.empty() ? "" : "package " + pkg + ";\n") << "public class " << simpleNameOf(cls)
                       << R"( {
  public static native void nativeSetToken(String token);
  public static native void nativeSetRankInfo(String id, String name, String picture);
  public static native void nativeRankSet(String id, int a, int b, int c, int width, int height, byte[] pixels,
                                          int d, String name);
  public static native void nativeSetRecord(int hiDash, int high, int avg, int total, int i1, int i2, int i3,
                                            int i4, int i5, int i6);
  public static void drive() {
    nativeSetToken(null);
    nativeSetToken("push-\uD55C-token");
    nativeSetRankInfo("f9", "\uD55C\uAE00 name", "https://pics.example/f9.png");
    nativeRankSet("f9", 0, 0, 0, 2, 2, new byte[16], 0, "Nine");
    nativeRankSet("f10", 0, 0, 0, 100, 100, new byte[8], 0, "Ten");
    nativeSetRecord(7, 6, 5, 4, 1, 2, 3, 4, 5, 6);
  }
}
)";
    vm_ = bz::test::startTestJvm(dir_, src, error_);
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so env_ is never used while it is
    // null.
    if (!vm_) GTEST_FAIL() << error_;
    vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    settings_ = dir_ + "settings.txt";
    bz::Settings::shared().open(settings_);
    bz::setLogSink([](const std::string&) {});
    appStateReset();
    bz::resetMainThreadQueue();
  }
  void TearDown() override {
    // Work still queued is dropped before the state is reset, so it cannot write into the fresh
    // records.
    bz::resetMainThreadQueue();
    appStateReset();
    bz::AutoreleasePool::current().drain();
    bz::setLogSink(nullptr);
    bz::Settings::removeFiles(settings_);
  }

  // Binds `method` of the activity class to our export of the name JNI would look up.
  bool bind(jclass cls, const char* method, const char* signature) {
    // JNI forms the name from "Java_", the class and the method. RTLD_DEFAULT finds the function
    // only when it is a visible dynamic symbol, so a hidden export fails here.
    const std::string symbol = std::string("Java_") + BRIMZO_JNI_CLASS_NAME + "_" + method;
    void* fn = ::dlsym(RTLD_DEFAULT, symbol.c_str());
    if (!fn) {
      ADD_FAILURE() << "no export " << symbol;
      return false;
    }
    JNINativeMethod m{const_cast<char*>(method), const_cast<char*>(signature), fn};
    return env_->RegisterNatives(cls, &m, 1) == JNI_OK;
  }

  static std::string dir_;
  static std::string error_;
  static JavaVM* vm_;
  std::string settings_;
  JNIEnv* env_ = nullptr;
};

std::string NativeJniTest::dir_;
std::string NativeJniTest::error_;
JavaVM* NativeJniTest::vm_ = nullptr;

TEST_F(NativeJniTest, JavaCallsReachTheExportsAndTheWorkWaitsForTheFrameLoop) {
  jclass cls = env_->FindClass(BRIMZO_ACTIVITY_CLASS);
  ASSERT_NE(cls, nullptr);
  ASSERT_TRUE(bind(cls, "nativeSetToken", "(Ljava/lang/String;)V"));
  ASSERT_TRUE(bind(cls, "nativeSetRankInfo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"));
  ASSERT_TRUE(bind(cls, "nativeRankSet", "(Ljava/lang/String;IIIII[BILjava/lang/String;)V"));
  ASSERT_TRUE(bind(cls, "nativeSetRecord", "(IIIIIIIIII)V"));
  jmethodID drive = env_->GetStaticMethodID(cls, "drive", "()V");
  ASSERT_NE(drive, nullptr);

  // This thread never started the application, so the work is posted for the frame loop.
  env_->CallStaticVoidMethod(cls, drive);
  // Few JNI calls are allowed while an exception is pending, so this check comes before anything
  // else.
  ASSERT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(rankArray->count(), 0u) << "nothing runs on the calling thread";

  bz::drainMainThreadQueue();
  // drive sends a null token first and this text second, so the later call wins. U+D55C becomes
  // the three bytes ED 95 9C.
  EXPECT_STREQ(android_token, "push-\xED\x95\x9C-token");
  ASSERT_EQ(rankArray->count(), 1u);
  auto* friendRow = rankArray->at<RankObject>(0);
  EXPECT_STREQ(friendRow->id, "f9");
  EXPECT_STREQ(friendRow->name, "\xED\x95\x9C\xEA\xB8\x80 name");
  EXPECT_STREQ(friendRow->picture, "https://pics.example/f9.png");
  ASSERT_EQ(rankImageList->count(), 2u);
  // 2 x 2 pixels of 4 bytes are 16, exactly the length of the Java array.
  EXPECT_EQ(getImageObj("f9")->length, 16);
  EXPECT_EQ(getImageObj("f10")->length, 0) << "the array holds 8 bytes, not 100 x 100 x 4";
  EXPECT_EQ(appRecord.hi_dash, 7);
  // The six item counts follow hiDash, high, avg and total, so i1 to i6 land in slots 0 to 5.
  EXPECT_EQ(appRecord.item_play_cnt[0], 1);
  EXPECT_EQ(appRecord.item_play_cnt[5], 6);
  env_->DeleteLocalRef(cls);
}

}  // namespace
