// The JNI exports reached from Java: a desktop JVM runs a stand-in activity class of the build's
// activity name, whose native methods are bound to our exports by their exported names, and Java
// code calls them with Java strings, ints and arrays.
//
// One table holds every export: the Java parameter list it is declared with, the arguments the
// Java side passes (a different value for every argument, so a swapped pair shows), what the test
// sets up first and what must hold once the frame loop has run the work.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaJni.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/pictures/RemotePictures.h"
#include "src/net/NetHooks.h"
#include "src/net/PacketType.h"
#include "src/play/parts/GameState.h"
#include "src/play/scene/GameScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Text.h"
#include "tests/app/core/FakeScene.h"
#include "tests/support/TestJvm.h"

// Declared by hand so that the last test can call the load hook itself, with the VM the suite
// started. It needs C linkage, or the linker would look for a mangled name.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// Takes a class path with slashes, the form FindClass wants, and gives the package with dots, the
// form Java source wants. "com/example/Main" gives "com.example"; "Main" has no slash and gives an
// empty string.
std::string packageOf(const std::string& classPath) {
  const size_t slash = classPath.rfind('/');
  std::string pkg = slash == std::string::npos ? "" : classPath.substr(0, slash);
  for (char& c : pkg) c = c == '/' ? '.' : c;
  return pkg;
}
// The part after the last slash, or the whole text when there is none. It names both the class and
// its .java file, which must agree because Java ties a public class to a file of the same name.
std::string simpleNameOf(const std::string& classPath) {
  const size_t slash = classPath.rfind('/');
  return slash == std::string::npos ? classPath : classPath.substr(slash + 1);
}

// "String id, int lv, byte[] px" -> "(Ljava/lang/String;I[B)V".
std::string jniSignature(const std::string& javaParams) {
  // Cuts the list at its commas and turns the first word of each piece into a type code. An empty
  // list makes getline fail at once, so the loop body is skipped and the result is "()V".
  std::string sig = "(";
  std::stringstream in(javaParams);
  std::string param;
  while (std::getline(in, param, ',')) {
    std::stringstream words(param);
    std::string type;
    // Reading a word skips the blank after a comma and leaves the parameter's name unread: " int
    // lv" gives "int".
    words >> type;
    // Types must be spelled just like this. Another spelling adds no code and records a failure,
    // and the signature, now one parameter short, would not match the Java method when it is
    // registered.
    if (type == "String") sig += "Ljava/lang/String;";
    else if (type == "int") sig += "I";
    else if (type == "byte[]") sig += "[B";
    else ADD_FAILURE() << "no JNI type for '" << type << "'";
  }
  // The return type is fixed because activitySource declares all the native methods void.
  return sig + ")V";
}

// A hub main layer that counts the redraws the Java side asks for.
class CountingHubLayer : public FakeSceneLayer, public NetworkCallbackTarget {
 public:
  static CountingHubLayer* create() { return bz::autoreleased(new CountingHubLayer()); }
  void callfunc_network(int, int) override {}
  void drawDayReward() override { ++dayRewards; }
  void drawMailCount() override { ++mailCounts; }
  // Both counters belong to one layer, and the hub factory builds a new layer for each scene. A
  // count of 1 in a table row therefore comes from that row's own call and not from an earlier
  // hub.
  int dayRewards = 0;
  int mailCounts = 0;
};

// Named ahead of its definition so that the callbacks in Export can take the fixture by reference.
class NativeJniTest;

// One row of the table. The two Java texts are pasted unchanged into generated source, so they
// must be valid Java, quotes and escapes included. javaParams also yields the JNI signature, which
// keeps the declaration and the binding in step.
struct Export {
  const char* name;
  const char* javaParams;  // as the activity declares them
  const char* javaArgs;    // what the Java side passes
  // Runs before the Java call: it brings scenes, lists and flags into a state in which the effect
  // of the call can be seen.
  std::function<void(NativeJniTest&)> before;
  // Runs after the main thread queue has been drained. Where the work asks for a scene change, the
  // callback steps a frame itself before it looks at the scene.
  std::function<void(NativeJniTest&)> after;
};

// Declared early because activitySource reads the rows, while the rows call members of the fixture
// and so need its full definition first.
const std::vector<Export>& exportTable();

// The activity class: every export declared native, a caller per export, and drive(), which
// calls a few of them from Java the way the activity does on its own thread.
std::string activitySource(const std::string& cls) {
  const std::string pkg = packageOf(cls);
  std::ostringstream src;
  // Left out for a class without a package, since Java has no empty package clause.
  if (!pkg.empty()) src << "package " << pkg << ";\n";
  src << "public class " << simpleNameOf(cls) << " {\n";
  for (const Export& e : exportTable()) {
    src << "  public static native void " << e.name << "(" << e.javaParams << ");\n";
    // The wrapper takes no arguments, so callJava can look up all of them with "()V". For
    // nativeOnCreate with "1" it reads: call_nativeOnCreate() { nativeOnCreate(1); }.
    src << "  public static void call_" << e.name << "() { " << e.name << "(" << e.javaArgs << "); }\n";
  }
  src << R"(  public static void drive() {
    nativeSetToken(null);
    nativeSetToken("push-\uD55C-token");
    nativeSetRankInfo("f9", "\uD55C\uAE00 name", "https://pics.example/f9.png");
    nativeRankSet("f9", 0, 0, 0, 2, 2, new byte[16], 0, "Nine");
    nativeRankSet("f10", 0, 0, 0, 100, 100, new byte[8], 0, "Ten");
  }
}
)";
  return src.str();
}

// Starts one JVM for the suite and rebuilds the engine and app state around every test. A test
// binds the exports, calls Java, drains the main thread queue and then reads the global state the
// exports wrote. Binding must come before the calls, and draining before the checks.
class NativeJniTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The process id keeps parallel runs out of each other's folder. The final slash matters,
    // because file names are appended to dir_ directly.
    dir_ = ::testing::TempDir() + "brimzo_native_jni_" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(dir_);
    const std::string cls = BRIMZO_ACTIVITY_CLASS;
    const std::string src = dir_ + simpleNameOf(cls) + ".java";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the JVM helper is given its path.
    std::ofstream(src) << activitySource(cls);
    vm_ = bz::test::startTestJvm(dir_, src, error_);
  }

  void SetUp() override {
    // GTEST_FAIL returns from SetUp and the test body is skipped, but TearDown still runs. That is
    // why TearDown checks env_ and cls_ before it uses them.
    if (!vm_) GTEST_FAIL() << error_;
    // A JNIEnv belongs to one thread, so this pointer must not be handed to another.
    vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    settings_ = dir_ + "settings.txt";
    // Values persisted by an earlier test would otherwise be loaded by open and could satisfy
    // checks such as the one on "playcnt".
    std::remove(settings_.c_str());
    bz::Settings::shared().open(settings_);
    bz::setLogSink([](const std::string&) {});
    bz::FileUtils::shared().setResourceRoots({BRIMZO_TEST_ASSETS_DIR});
    // Shared between the test and the engine: exports call into it through the backend, and
    // javaCalls reads back what was called. A new one for each test starts the counts at zero.
    activity = std::make_shared<bz::JavaStandIn>();
    activity->setIntAnswer("getNetworkState", 1);
    bz::setJavaBackend(activity);
    // The exports write to global state, so what an earlier test left there and in the queue has
    // to go before this test begins.
    appDelegateResetForTests();
    appStateReset();
    bz::resetMainThreadQueue();
    resetNetHooks();
    // Set after resetNetHooks, which would otherwise wipe it. Requests end here as their tags, so
    // a row can check what would have been sent without a network.
    netHooks().send = [this](bz::HttpRequest* r) { sent.push_back(r->tag()); };
    // Light scenes for the kinds the rows switch to, so a switch can finish in one step without
    // building the real screens.
    setSceneFactory(SCENE_KIND_TITLE, [] { return makeFakeScene(SCENE_KIND_TITLE); });
    setSceneFactory(SCENE_KIND_SHOP_RESULT, [] { return makeFakeScene(SCENE_KIND_SHOP_RESULT); });
    setSceneFactory(SCENE_KIND_HUB, [] {
      bz::Scene* scene = bz::Scene::create();
      // Registering the layer under the hub's kind is what lets mainLayer find it by that kind's
      // tag.
      sceneMainLayerRegister(scene, CountingHubLayer::create(), SCENE_KIND_HUB);
      return scene;
    });
    // This is a local reference. The test thread does not return to Java, so the reference stays
    // until TearDown deletes it.
    cls_ = env_->FindClass(BRIMZO_ACTIVITY_CLASS);
    ASSERT_NE(cls_, nullptr);
  }
  void TearDown() override {
    if (env_ && cls_) env_->DeleteLocalRef(cls_);
    // Queued work goes first, so that none is left to run against state that is taken apart below.
    bz::resetMainThreadQueue();
    // Both ends are included. The loop also removes the real factories that the nativeKeyDownPower
    // row registers.
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    setPlayPresentationFactory(nullptr);
    setLanguageChangeHook(nullptr);
    bz::Director::getInstance()->reset();
    resetNetHooks();
    bz::setJavaBackend(nullptr);
    bz::FileUtils::shared().setResourceRoots({});
    appDelegateResetForTests();
    appStateReset();
    // Comes after the director and the app state have let go of their objects, so the pool's
    // references are the ones left to drop. The log stays silenced until this is done.
    bz::AutoreleasePool::current().drain();
    bz::setLogSink(nullptr);
    bz::Settings::removeFiles(settings_);
  }

  // Binds `method` of the activity class to our export of the name JNI would look up.
  bool bind(const char* method, const std::string& signature) {
    // The short form of a JNI export name. It works without escaping because no method in the
    // table contains an underscore, which JNI would write as "_1".
    const std::string symbol = std::string("Java_") + BRIMZO_JNI_CLASS_NAME + "_" + method;
    // Searches the symbols of the running program and its loaded libraries, so an export is found
    // only if the build leaves it visible to the dynamic linker.
    void* fn = ::dlsym(RTLD_DEFAULT, symbol.c_str());
    if (!fn) {
      ADD_FAILURE() << "no export " << symbol;
      return false;
    }
    // The struct's fields are not const, hence the casts. Both texts belong to the caller and
    // outlive the registration call.
    JNINativeMethod m{const_cast<char*>(method), const_cast<char*>(signature.c_str()), fn};
    // Fails if the class declares no native method with this name and signature, so a success also
    // confirms what jniSignature built.
    return env_->RegisterNatives(cls_, &m, 1) == JNI_OK;
  }
  bool bindAll() {
    bool ok = true;
    // bind stands on the left of && so that it runs even after a failure. With ok first, the first
    // missing export would hide all the later ones.
    for (const Export& e : exportTable()) ok = bind(e.name, jniSignature(e.javaParams)) && ok;
    return ok;
  }
  // Calls the static Java method `name` (no arguments).
  void callJava(const std::string& name) {
    jmethodID m = env_->GetStaticMethodID(cls_, name.c_str(), "()V");
    // A failed ASSERT leaves this helper and not the test that called it; the failure is still
    // recorded there.
    ASSERT_NE(m, nullptr) << name;
    env_->CallStaticVoidMethod(cls_, m);
    // A Java exception stays pending in the JNIEnv, and most JNI calls are not allowed until it is
    // cleared. Without this, one throwing row would upset the rows after it.
    if (env_->ExceptionCheck()) {
      env_->ExceptionDescribe();
      env_->ExceptionClear();
      ADD_FAILURE() << name << " threw";
    }
  }

  void runScene(int kind) {
    // The replacement takes effect in a frame, so the step is needed before a caller can look for
    // the new scene's layer.
    sceneReplace(kind, false);
    fixture.step();
  }
  template <typename T>
  T* mainLayer(int kind) {
    // Gives null when the running scene has no such layer, so callers check the result before
    // using it.
    return fixture.findByTag<T>(sceneTagForKind(kind));
  }
  int javaCalls(const std::string& method) const { return static_cast<int>(activity->callsTo(method).size()); }

  bz::HeadlessFixture fixture;
  std::shared_ptr<bz::JavaStandIn> activity;
  // Tags of the requests the exports tried to send, in order of sending.
  std::vector<std::string> sent;

 protected:
  static std::string dir_;
  static std::string error_;
  static JavaVM* vm_;
  std::string settings_;
  // Null until SetUp fills them, which is what TearDown relies on when SetUp stops early.
  JNIEnv* env_ = nullptr;
  jclass cls_ = nullptr;
};

std::string NativeJniTest::dir_;
std::string NativeJniTest::error_;
JavaVM* NativeJniTest::vm_ = nullptr;

// For rows that need no preparation. An empty std::function would throw when the test calls it.
void nothing(NativeJniTest&) {}

const std::vector<Export>& exportTable() {
  using T = NativeJniTest;
  // Built on the first call and shared from then on. The rows run in this order within one test,
  // with no reset between them, so a row sees what earlier ones left behind and its first callback
  // has to set whatever it depends on.
  static const std::vector<Export> table = {
      // ---- account and social network
      {"nativeSetFacebookInfo", "String id, String name", "\"1000123\", \"Mina \\uD55C\"", nothing,
       [](T&) {
         EXPECT_STREQ(appInfo.social_id, "1000123");
         // The Java character U+D55C must arrive as the three UTF-8 bytes ED 95 9C.
         EXPECT_STREQ(appInfo.social_name, "Mina \xED\x95\x9C");
         EXPECT_TRUE(appInfo.social_ready);
       }},
      {"nativeSetFacebookCandidate", "String id, String name", "\"1000456\", \"Bo \uD55C\"", nothing,
       [](T&) {
         EXPECT_STREQ(tempFacebookId, "1000456");
         // This row's argument has a single backslash, so the C++ compiler writes the character
         // itself into the Java file. The other rows leave the escape to javac; both ways must end
         // in the same bytes.
         EXPECT_STREQ(tempFacebookName, "Bo \xED\x95\x9C");
       }},
      {"nativeSetFacebookError", "", "", [](T& t) { t.runScene(SCENE_KIND_HUB); },
       [](T& t) {
         EXPECT_TRUE(appInfo.social_login_failed);
         // The flag is set as soon as the queue is drained, but the scene change needs a frame.
         // The row starts in the hub, so arriving at the title proves that a switch took place.
         t.fixture.step();
         EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
       }},
      {"nativeReplaceTitle", "", "",
       [](T& t) {
         // Starts on a scene other than the title and with the loading flag up, so that both
         // effects of the call show as changes.
         t.runScene(SCENE_KIND_SHOP_RESULT);
         appInfo.loading_shown = 1;
       },
       [](T& t) {
         EXPECT_TRUE(isFacebookIdEmtpy);
         EXPECT_FALSE(appInfo.loading_shown);
         t.fixture.step();
         EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
       }},
      {"nativeSetGuestId", "String id", "\"guest-77\"", nothing, [](T&) { EXPECT_EQ(getGuestId(), "guest-77"); }},
      {"nativeSetMacAddress", "String hash", "\"mac#5e\"", nothing,
       [](T&) { EXPECT_STREQ(appInfo.mac_hash, "mac#5e"); }},
      {"nativeSetToken", "String token", "\"push-\\uD55C-token\"", nothing,
       [](T&) { EXPECT_STREQ(android_token, "push-\xED\x95\x9C-token"); }},
      {"nativeFacebookLikeChek", "int liked", "1", nothing,
       [](T& t) {
         EXPECT_TRUE(appInfo.page_liked && appInfo.like_checked);
         // The count covers the whole test, so it also shows that no earlier row caused this call.
         EXPECT_EQ(t.javaCalls("unlockAchieve"), 1);
       }},
      {"nativeFacebookRequestFree", "", "", [](T&) { appInfo.send_wobblet_busy = appInfo.wobblet_request_sent = 1; },
       [](T&) { EXPECT_FALSE(appInfo.send_wobblet_busy || appInfo.wobblet_request_sent); }},
      {"nativeFacebookPostOk", "", "", [](T&) { appInfo.post_shown = 1; },
       [](T&) {
         EXPECT_TRUE(appInfo.post_ok);
         EXPECT_FALSE(appInfo.post_shown);
       }},
      {"nativeOnCreate", "int loggedIn", "1", [](T& t) { t.runScene(SCENE_KIND_TITLE); },
       [](T& t) {
         // The start call asks for the hub, which needs one frame to appear. The row begins on the
         // title so that the change is visible.
         t.fixture.step();
         EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
         EXPECT_EQ(t.javaCalls("facebookLogin"), 1);
       }},

      // ---- friends and rankings
      {"nativeSetRankInfo", "String id, String name, String picture",
       "\"f9\", \"\\uD55C\\uAE00 name\", \"https://pics.example/f9.png\"", nothing,
       [](T&) {
         // A fatal check, since the next line reads element 0.
         ASSERT_EQ(rankArray->count(), 1u);
         auto* row = rankArray->at<RankObject>(0);
         EXPECT_STREQ(row->id, "f9");
         EXPECT_STREQ(row->name, "\xED\x95\x9C\xEA\xB8\x80 name");
         EXPECT_STREQ(row->picture, "https://pics.example/f9.png");
       }},
      {"nativeRankReset", "", "",
       [](T&) {
         // Puts one entry in each list, so that two empty lists afterwards are the work of the
         // reset. Null pixels with length 0 are enough here.
         rankImageList->addObject(RankingImageObject::create("f1", nullptr, 0, 0, 0, "Ana"));
         appInfo.ranking_list->addObject(RankingJsonObject::create("f1", 1, 1, nullptr, 0));
       },
       [](T&) {
         EXPECT_EQ(rankImageList->count(), 0u);
         EXPECT_EQ(appInfo.ranking_list->count(), 0u);
       }},
      // The three unread ints sit between the id and the size; the one after the array is unread too.
      {"nativeRankSet", "String id, int a, int b, int c, int width, int height, byte[] pixels, int d, String name",
       "\"f10\", 901, 902, 903, 2, 1, new byte[] {1, 2, 3, 4, 5, 6, 7, 8}, 904, \"Ten\"", nothing,
       [](T&) {
         RankingImageObject* obj = getImageObj("f10");
         ASSERT_NE(obj, nullptr);
         EXPECT_EQ(obj->width, 2);
         EXPECT_EQ(obj->height, 1);
         // 2 x 1 pixels of 4 bytes need 8 bytes, exactly what the array holds, so all of it is
         // kept. Had one of the unread 900s slipped into another place, the width or height would
         // show it.
         EXPECT_EQ(obj->length, 8);
         EXPECT_EQ(obj->pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
         EXPECT_STREQ(obj->name, "Ten");
       }},
      {"nativeLastRankReset", "", "",
       [](T&) {
         appInfo.last_ranking_list->addObject(RankingJsonObject::create("old", 1, 1, nullptr, 0));
         appInfo.last_week_rank = 3;
         tempRankCnt = 9;
       },
       [](T&) {
         EXPECT_EQ(appInfo.last_ranking_list->count(), 0u);
         EXPECT_TRUE(appUserInfo.last_rank_loaded);
         // These are the starting values for the list that follows: no rank yet, and a counter
         // that holds the place the next entry will get.
         EXPECT_EQ(appInfo.last_week_rank, -1);
         EXPECT_EQ(tempRankCnt, 1);
       }},
      {"nativeLastRankSet", "String id, int lv, int score, int remainLifeSendTime", "\"me\", 11, 12000, 13",
       [](T&) {
         // Makes the incoming entry the player's own. The counter stands at 2, so that becomes
         // last week's rank, and then it moves on to 3 for the next entry.
         boundedTextCopy(appInfo.social_id, "me");
         appInfo.last_week_rank = -1;
         tempRankCnt = 2;
       },
       [](T&) {
         ASSERT_EQ(appInfo.last_ranking_list->count(), 1u);
         auto* row = appInfo.last_ranking_list->at<RankingJsonObject>(0);
         EXPECT_STREQ(row->id, "me");
         EXPECT_EQ(row->lv, 11);
         EXPECT_EQ(row->score, 12000);
         EXPECT_EQ(row->remain_life_send_time, 13);
         EXPECT_EQ(appInfo.last_week_rank, 2);
         EXPECT_EQ(tempRankCnt, 3);
       }},
      {"nativeLastMyRankSet", "", "",
       [](T&) {
         // No entry is passed here: the player's rank is simply taken from the counter, which
         // stands at 4.
         appInfo.last_week_rank = -1;
         tempRankCnt = 4;
       },
       [](T&) { EXPECT_EQ(appInfo.last_week_rank, 4); }},

      // ---- player figures
      {"nativeAppUserInfoSet", "int lv, int expPercent, int bonus, int coin, int life, int hiScore",
       "21, 22, 23, 24, 25, 26", nothing,
       [](T&) {
         EXPECT_EQ(appUserInfo.lv, 21);
         EXPECT_EQ(appUserInfo.exp_percent, 22);
         EXPECT_EQ(appUserInfo.bonus, 23);
         EXPECT_EQ(appUserInfo.coin, 24);
         EXPECT_EQ(appUserInfo.life, 25);
         EXPECT_EQ(appUserInfo.hi_score, 26);
         // The high score goes to a second record as well, unlike the other figures checked here.
         EXPECT_EQ(afterUserInfo.hi_score, 26);
         EXPECT_TRUE(appUserInfo.loaded);
         EXPECT_EQ(persistedInt("playcnt"), 5) << "past level 4 the tutorial games are skipped";
       }},
      {"nativeBeforeUserInfoSet", "int lv, int expPercent, int bonus, int coin, int life, int hiScore, int rank",
       "31, 32, 33, 34, 35, 36, 37", nothing,
       [](T&) {
         EXPECT_EQ(beforeUserInfo.lv, 31);
         EXPECT_EQ(beforeUserInfo.exp_percent, 32);
         EXPECT_EQ(beforeUserInfo.bonus, 33);
         EXPECT_EQ(beforeUserInfo.coin, 34);
         EXPECT_EQ(beforeUserInfo.life, 35);
         EXPECT_EQ(beforeUserInfo.hi_score, 36);
         EXPECT_EQ(beforeUserInfo.rank, 37);
       }},
      {"nativeAfterUserInfoSet", "int lv, int bonus, int bfExp, int exp, int gameReward, int lvReward, int rank",
       "41, 42, 43, 44, 45, 46, 47", nothing,
       [](T&) {
         EXPECT_EQ(afterUserInfo.lv, 41);
         EXPECT_EQ(afterUserInfo.bonus, 42);
         EXPECT_EQ(afterUserInfo.bf_exp, 43);
         EXPECT_EQ(afterUserInfo.exp, 44);
         EXPECT_EQ(afterUserInfo.game_reward, 45);
         EXPECT_EQ(afterUserInfo.lv_reward, 46);
         EXPECT_EQ(afterUserInfo.rank, 47);
         // The experience is also copied to the current player. 44 rather than 43 shows that the
         // new value was taken and not the one from before the game.
         EXPECT_EQ(appUserInfo.exp, 44);
       }},
      {"nativeSetRecord",
       "int hiDash, int highScore, int avgScore, int totalPlayCnt, int i1, int i2, int i3, int i4, int i5, int i6",
       "51, 52, 53, 54, 55, 56, 57, 58, 59, 60", nothing,
       [](T&) {
         EXPECT_EQ(appRecord.hi_dash, 51);
         EXPECT_EQ(appRecord.high_score, 52);
         EXPECT_EQ(appRecord.avg_score, 53);
         EXPECT_EQ(appRecord.total_play_cnt, 54);
         // The six counts keep their order: i1 = 55 lands in element 0 and i6 = 60 in element 5.
         for (int i = 0; i < 6; ++i) EXPECT_EQ(appRecord.item_play_cnt[i], 55 + i) << "item " << i + 1;
       }},
      {"nativeTimeInfoSet", "int remainLifeSec, int remainNextRankSec, int remainDueSec", "61, 62, 63",
       [](T&) { appInfo.life_timer = appInfo.rank_timer = appInfo.ticket_timer = 5; },
       [](T&) {
         EXPECT_EQ(appUserInfo.remain_life_sec, 61);
         EXPECT_EQ(appUserInfo.remain_next_rank_sec, 62);
         EXPECT_EQ(appUserInfo.remain_due_sec, 63);
         EXPECT_TRUE(appUserInfo.ticket_active);
         // All three timers were set to 5 beforehand. New remaining times must restart them, or
         // time already counted would be taken off the fresh values.
         EXPECT_EQ(appInfo.life_timer + appInfo.rank_timer + appInfo.ticket_timer, 0);
       }},
      {"nativeDayRewardSet", "int coin, int day, int b1, int b2, int b3, int b4, int b5, int b6, int b7",
       "71, 72, 73, 74, 75, 76, 77, 78, 79", [](T& t) { t.runScene(SCENE_KIND_HUB); },
       [](T& t) {
         EXPECT_EQ(appUserInfo.day_reward_coin, 71);
         EXPECT_EQ(appUserInfo.day_reward_day, 72);
         // b1 = 73 lands in element 0 and b7 = 79 in element 6.
         for (int i = 0; i < 7; ++i) EXPECT_EQ(todayBonus[i], 73 + i) << "day " << i + 1;
         auto* hub = t.mainLayer<CountingHubLayer>(SCENE_KIND_HUB);
         ASSERT_NE(hub, nullptr);
         // Storing the values is not enough: the hub on screen has to be told once to redraw.
         EXPECT_EQ(hub->dayRewards, 1);
       }},
      {"nativeMessageCntSet", "int msgCnt", "81", [](T& t) { t.runScene(SCENE_KIND_HUB); },
       [](T& t) {
         EXPECT_EQ(appUserInfo.msg_cnt, 81);
         auto* hub = t.mainLayer<CountingHubLayer>(SCENE_KIND_HUB);
         ASSERT_NE(hub, nullptr);
         EXPECT_EQ(hub->mailCounts, 1);
       }},
      {"nativeInappSet", "int inappYn", "1", nothing,
       [](T&) {
         EXPECT_EQ(appInfo.inapp_yn, 1);
         EXPECT_TRUE(appInfo.inapp_known);
       }},

      // ---- mailbox
      {"nativeMessageReset", "", "", [](T&) { messageList->addObject(MessageObject::create(1, "old", "o1", 0, 0, 0)); },
       [](T&) { EXPECT_EQ(messageList->count(), 0u); }},
      {"nativeMessageSet", "String senderId, String senderName, int seq, int coin, int life",
       "\"s-id\", \"Sender \\uD55C\", 91, 92, 93", nothing,
       [](T&) {
         // Holds because the row before it emptied the list.
         ASSERT_EQ(messageList->count(), 1u);
         auto* m = messageList->at<MessageObject>(0);
         EXPECT_STREQ(m->sender_id, "s-id");
         EXPECT_STREQ(m->sender_name, "Sender \xED\x95\x9C");
         EXPECT_EQ(m->seq, 91);
         EXPECT_EQ(m->coin, 92);
         EXPECT_EQ(m->life, 93);
         // Java passes no remaining time for a message, so the entry is created with 0.
         EXPECT_EQ(m->remain_sec, 0);
       }},

      // ---- store, rewards, requests
      {"nativeSetReceipt", "String receipt", "\"{\\\"order\\\":7}\"", nothing,
       [](T&) { EXPECT_STREQ(m_receipt, "{\"order\":7}"); }},
      {"nativeSetProductId", "String productId", "\"coins_100\"", nothing,
       [](T&) {
         bz::Settings::shared().open(bz::Settings::shared().path());  // what a restart reads: flushed
         EXPECT_EQ(persistedText("product_id"), "coins_100");
       }},
      {"nativePacketSetTapJoy", "int func, int coin", "94, 95", nothing,
       [](T&) {
         EXPECT_EQ(appInfo.social_func, 94);
         EXPECT_EQ(appInfo.social_coin, 95);
       }},
      {"nativePacketRequest", "int kind", "5", nothing,  // PacketType_sendLife
       [](T& t) { EXPECT_EQ(t.sent, std::vector<std::string>{"PacketType_sendLife"}); }},

      // ---- lifecycle, keys, overlay
      {"nativeOnPause", "", "", [](T& t) { t.runScene(SCENE_KIND_HUB); },
       [](T& t) { EXPECT_TRUE(t.fixture.director().isPaused()); }},
      // Resume reaches the foreground handler only once the engine has a surface.
      {"nativeOnResume", "", "",
       [](T& t) {
         appSurfaceCreated(640, 960);
         // The frame comes before the pause, so that the start-up work is done and the resume call
         // has a paused director to wake.
         t.fixture.step();
         t.fixture.director().pause();
       },
       [](T& t) { EXPECT_FALSE(t.fixture.director().isPaused()); }},
      {"nativeSetNotResume", "int value", "1", nothing, [](T&) { EXPECT_EQ(appInfo.not_resume, 1u); }},
      {"nativeKeyDownPower", "", "",
       [](T& t) {
         setSceneFactory(SCENE_KIND_PLAY, nullptr);
         appSceneKindsRegister();  // the real game scene
         // Puts the player past the tutorial games, which end at level 4, so that an ordinary game
         // starts.
         levelTutorialSkip(5, true);
         t.runScene(SCENE_KIND_PLAY);
         // The game needs a number of frames to reach play, and the layer may not exist in the
         // first ones. The limit turns a game that never gets there into a failed check below
         // instead of a hang.
         for (int i = 0; i < 600; ++i) {
           GameScene* g = t.mainLayer<GameScene>(SCENE_KIND_PLAY);
           if (g && g->gameState == GAME_STATE_PLAY) break;
           t.fixture.step();
         }
         GameScene* g = t.mainLayer<GameScene>(SCENE_KIND_PLAY);
         ASSERT_NE(g, nullptr);
         ASSERT_EQ(g->gameState, GAME_STATE_PLAY);
         // The request must still be off here, or the check after the key press would prove
         // nothing.
         ASSERT_FALSE(g->isPauseRequested);
       },
       [](T& t) {
         GameScene* g = t.mainLayer<GameScene>(SCENE_KIND_PLAY);
         ASSERT_NE(g, nullptr);
         EXPECT_TRUE(g->isPauseRequested);
       }},
      {"nativeLoadingAdd", "", "", [](T& t) { t.runScene(SCENE_KIND_HUB); },
       [](T&) { EXPECT_TRUE(appInfo.loading_shown); }},
      {"nativeLoadingRemove", "", "",
       [](T& t) {
         t.runScene(SCENE_KIND_HUB);
         // Raised by hand so that the removal has something to clear. Removing it while the hub is
         // shown also leads to the title, one frame later.
         appInfo.loading_shown = 1;
       },
       [](T& t) {
         EXPECT_FALSE(appInfo.loading_shown);
         t.fixture.step();
         EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
       }},
      // Little-endian words: bytes 11 22 33 44 are the word 0x44332211, rotated to 0x33221144.
      {"nativeGetBitmap", "int width, int height, byte[] pixels",
       "2, 1, new byte[] {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08}", nothing,
       [](T&) {
         EXPECT_EQ(bitmapQuorp.width, 2);
         EXPECT_EQ(bitmapQuorp.height, 1);
         // In bytes, the last of each group of four moves to the front: 11 22 33 44 becomes 44 11
         // 22 33. The Java values stay at or below 0x7F because a larger literal would need a cast
         // to byte.
         EXPECT_EQ(bitmapQuorp.pixels, (std::vector<uint8_t>{0x44, 0x11, 0x22, 0x33, 0x08, 0x55, 0x66, 0x77}));
       }},
  };
  return table;
}

// The activity's exports as the source declares them, so an export added there without a row
// here is noticed.
std::set<std::string> exportsInSource() {
  // If the file cannot be opened, the text and the set stay empty and the comparison in the test
  // fails, so a wrong path does not pass unnoticed.
  std::ifstream in(std::string(BRIMZO_SOURCE_DIR) + "/src/bridge/entry/NativeJni.cpp");
  // The extra parentheses around the first argument keep the compiler from reading this as a
  // function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // The newline right before the macro name limits the match to uses at the start of a line, which
  // leaves out the macro's own #define.
  const std::regex declared(R"(\nBZ_JNI\((\w+)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), declared); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST_F(NativeJniTest, EveryExportReachesItsEntryWithItsArgumentsInOrder) {
  std::set<std::string> names;
  for (const Export& e : exportTable()) names.insert(e.name);
  // The set drops repeated names, so a row entered twice makes it smaller than the table.
  EXPECT_EQ(names.size(), exportTable().size()) << "an export listed twice";
  EXPECT_EQ(names, exportsInSource());
  // A fixed number as well, because an export removed from both the source and the table would
  // pass the comparison above.
  EXPECT_EQ(names.size(), 38u);
  // Stops here on a missing export, since calling an unbound native method would throw in Java.
  ASSERT_TRUE(bindAll());

  for (const Export& e : exportTable()) {
    SCOPED_TRACE(e.name);
    e.before(*this);
    // A fatal check inside the callback leaves just the callback, so its failure has to be looked
    // for here.
    if (::testing::Test::HasFatalFailure()) return;
    callJava(std::string("call_") + e.name);
    // The exports post their work instead of doing it during the Java call, so the results exist
    // only after this.
    bz::drainMainThreadQueue();
    e.after(*this);
  }
}

TEST_F(NativeJniTest, JavaCallsOnAnotherThreadWaitForTheFrameLoop) {
  ASSERT_TRUE(bindAll());
  // This thread never started the application, so the work is posted for the frame loop; text and
  // arrays are copied on the calling thread, cut to what the entry can use.
  callJava("drive");
  EXPECT_EQ(rankArray->count(), 0u) << "nothing runs on the calling thread";

  bz::drainMainThreadQueue();
  // The null token was passed first, so the text found here is the second one.
  EXPECT_STREQ(android_token, "push-\xED\x95\x9C-token");
  ASSERT_EQ(rankArray->count(), 1u);
  ASSERT_EQ(rankImageList->count(), 2u);
  EXPECT_EQ(getImageObj("f9")->length, 16);
  // The entry for "f10" is still created, but without pixels, so a wrong size costs the picture
  // and not the friend.
  EXPECT_EQ(getImageObj("f10")->length, 0) << "the array holds 8 bytes, not 100 x 100 x 4";
}

TEST_F(NativeJniTest, LibraryLoadHandsTheVmToTheJavaBridge) {
  // Installs a backend that talks to the real VM in place of the one from SetUp.
  EXPECT_EQ(JNI_OnLoad(vm_, nullptr), JNI_VERSION_1_4);
  EXPECT_NE(dynamic_cast<bz::JavaJni*>(bz::javaBackend()), nullptr);
  // Puts the recording backend back, so that nothing after this reaches the real VM through the
  // bridge.
  bz::setJavaBackend(activity);
}

}  // namespace
