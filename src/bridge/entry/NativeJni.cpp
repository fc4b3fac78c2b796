// The activity's native methods as JNI exports, named from the build setting
// BRIMZO_ACTIVITY_CLASS (its mangled form arrives as BRIMZO_JNI_CLASS), the GL renderer's start
// (BRIMZO_RENDERER_CLASS, as BRIMZO_JNI_RENDERER_CLASS), plus JNI_OnLoad.
//
// Threading: the JNI environment and the Java arguments are only valid on the calling thread, so
// each export first copies its arguments into owned values there (text bounded, byte arrays cut to
// what the entry can use). When the call comes from the frame loop's thread (the activity queues
// it onto the GL thread) the work runs at once; from any other thread it is posted to the frame
// loop, so scenes and records are only ever touched on the main thread.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/services/JavaJni.h"
#include "src/app/AppDelegate.h"
#include "src/bridge/entry/NativeEntry.h"
#include "src/bridge/pictures/RemotePictures.h"

#ifndef BRIMZO_JNI_CLASS
#define BRIMZO_JNI_CLASS com_brimzo_game_BrimzoActivity
#endif

#define BZ_JNI_NAME2(cls, method) Java_##cls##_##method
#define BZ_JNI_NAME1(cls, method) BZ_JNI_NAME2(cls, method)
#define BZ_JNI(method) JNIEXPORT void JNICALL BZ_JNI_NAME1(BRIMZO_JNI_CLASS, method)
#ifndef BRIMZO_JNI_RENDERER_CLASS
#define BRIMZO_JNI_RENDERER_CLASS com_brimzo_game_BrimzoRenderer
#endif
#define BZ_JNI_RENDERER(method) JNIEXPORT void JNICALL BZ_JNI_NAME1(BRIMZO_JNI_RENDERER_CLASS, method)

namespace {

// Longer Java text is cut here before it is converted; every field it can reach is far shorter.
constexpr jsize kMaxJavaTextUnits = 16384;
constexpr size_t kMaxBitmapBytes = size_t{4096} * 4096 * 4;

void dispatch(std::function<void()> work) {
  if (isAppMainThread()) {
    work();
  } else {
    bz::postToMainThread(std::move(work));
  }
}

std::string text(JNIEnv* env, jstring s) {
  if (!env || !s) return std::string();
  jsize len = env->GetStringLength(s);
  if (len > kMaxJavaTextUnits) len = kMaxJavaTextUnits;
  std::u16string units(static_cast<size_t>(len), u'\0');
  if (len > 0) env->GetStringRegion(s, 0, len, reinterpret_cast<jchar*>(&units[0]));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return std::string();
  }
  return bz::utf16ToUtf8(units);
}

// At most `cap` bytes of the array.
std::vector<uint8_t> bytes(JNIEnv* env, jbyteArray array, size_t cap) {
  std::vector<uint8_t> out;
  if (!env || !array) return out;
  const jsize len = env->GetArrayLength(array);
  if (len <= 0) return out;
  out.resize(static_cast<size_t>(len) < cap ? static_cast<size_t>(len) : cap);
  env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    out.clear();
  }
  return out;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  bz::setJavaBackend(std::make_shared<bz::JavaJni>(vm));
  return JNI_VERSION_1_4;
}

// ---- account and social network
BZ_JNI(nativeSetFacebookInfo)(JNIEnv* env, jobject, jstring id, jstring name) {
  dispatch([id = text(env, id), name = text(env, name)] { nativeSetFacebookInfo(id, name); });
}
BZ_JNI(nativeSetFacebookCandidate)(JNIEnv* env, jobject, jstring id, jstring name) {
  dispatch([id = text(env, id), name = text(env, name)] { nativeSetFacebookCandidate(id, name); });
}
BZ_JNI(nativeSetFacebookError)(JNIEnv*, jobject) {
  dispatch([] { nativeSetFacebookError(); });
}
BZ_JNI(nativeReplaceTitle)(JNIEnv*, jobject) {
  dispatch([] { nativeReplaceTitle(); });
}
BZ_JNI(nativeSetGuestId)(JNIEnv* env, jobject, jstring id) {
  dispatch([id = text(env, id)] { nativeSetGuestId(id); });
}
BZ_JNI(nativeSetMacAddress)(JNIEnv* env, jobject, jstring hash) {
  dispatch([hash = text(env, hash)] { nativeSetMacAddress(hash); });
}
BZ_JNI(nativeSetToken)(JNIEnv* env, jobject, jstring token) {
  dispatch([token = text(env, token)] { nativeSetToken(token); });
}
BZ_JNI(nativeFacebookLikeChek)(JNIEnv*, jobject, jint liked) {
  dispatch([liked] { nativeFacebookLikeChek(liked); });
}
BZ_JNI(nativeFacebookRequestFree)(JNIEnv*, jobject) {
  dispatch([] { nativeFacebookRequestFree(); });
}
BZ_JNI(nativeFacebookPostOk)(JNIEnv*, jobject) {
  dispatch([] { nativeFacebookPostOk(); });
}
BZ_JNI(nativeOnCreate)(JNIEnv*, jobject, jint loggedIn) {
  dispatch([loggedIn] { nativeOnCreate(loggedIn); });
}

// ---- friends and rankings
BZ_JNI(nativeSetRankInfo)(JNIEnv* env, jobject, jstring id, jstring name, jstring picture) {
  dispatch([id = text(env, id), name = text(env, name), picture = text(env, picture)] {
    nativeSetRankInfo(id, name, picture);
  });
}
BZ_JNI(nativeRankReset)(JNIEnv*, jobject) {
  dispatch([] { nativeRankReset(); });
}
BZ_JNI(nativeRankSet)
(JNIEnv* env, jobject, jstring id, jint, jint, jint, jint width, jint height, jbyteArray pixels, jint, jstring name) {
  dispatch([id = text(env, id), width, height, px = bytes(env, pixels, RankingImageObject::kMaxPixelBytes),
            name = text(env, name)] { nativeRankSet(id, width, height, px.data(), px.size(), name); });
}
BZ_JNI(nativeLastRankReset)(JNIEnv*, jobject) {
  dispatch([] { nativeLastRankReset(); });
}
BZ_JNI(nativeLastRankSet)(JNIEnv* env, jobject, jstring id, jint lv, jint score, jint remain) {
  dispatch([id = text(env, id), lv, score, remain] { nativeLastRankSet(id, lv, score, remain); });
}
BZ_JNI(nativeLastMyRankSet)(JNIEnv*, jobject) {
  dispatch([] { nativeLastMyRankSet(); });
}

// ---- player figures
BZ_JNI(nativeAppUserInfoSet)
(JNIEnv*, jobject, jint lv, jint expPercent, jint bonus, jint coin, jint life, jint hiScore) {
  dispatch([=] { nativeAppUserInfoSet(lv, expPercent, bonus, coin, life, hiScore); });
}
BZ_JNI(nativeBeforeUserInfoSet)
(JNIEnv*, jobject, jint lv, jint expPercent, jint bonus, jint coin, jint life, jint hiScore, jint rank) {
  dispatch([=] { nativeBeforeUserInfoSet(lv, expPercent, bonus, coin, life, hiScore, rank); });
}
BZ_JNI(nativeAfterUserInfoSet)
(JNIEnv*, jobject, jint lv, jint bonus, jint bfExp, jint exp, jint gameReward, jint lvReward, jint rank) {
  dispatch([=] { nativeAfterUserInfoSet(lv, bonus, bfExp, exp, gameReward, lvReward, rank); });
}
BZ_JNI(nativeSetRecord)
(JNIEnv*, jobject, jint hiDash, jint highScore, jint avgScore, jint totalPlayCnt, jint i1, jint i2, jint i3, jint i4,
 jint i5, jint i6) {
  dispatch([=] {
    const int items[6] = {i1, i2, i3, i4, i5, i6};
    nativeSetRecord(hiDash, highScore, avgScore, totalPlayCnt, items);
  });
}
BZ_JNI(nativeTimeInfoSet)(JNIEnv*, jobject, jint life, jint rank, jint due) {
  dispatch([=] { nativeTimeInfoSet(life, rank, due); });
}
BZ_JNI(nativeDayRewardSet)
(JNIEnv*, jobject, jint coin, jint day, jint b1, jint b2, jint b3, jint b4, jint b5, jint b6, jint b7) {
  dispatch([=] {
    const int bonus[7] = {b1, b2, b3, b4, b5, b6, b7};
    nativeDayRewardSet(coin, day, bonus);
  });
}
BZ_JNI(nativeMessageCntSet)(JNIEnv*, jobject, jint count) {
  dispatch([count] { nativeMessageCntSet(count); });
}
BZ_JNI(nativeInappSet)(JNIEnv*, jobject, jint yn) {
  dispatch([yn] { nativeInappSet(yn); });
}

// ---- mailbox
BZ_JNI(nativeMessageReset)(JNIEnv*, jobject) {
  dispatch([] { nativeMessageReset(); });
}
BZ_JNI(nativeMessageSet)(JNIEnv* env, jobject, jstring senderId, jstring senderName, jint seq, jint coin, jint life) {
  dispatch([id = text(env, senderId), name = text(env, senderName), seq, coin, life] {
    nativeMessageSet(id, name, seq, coin, life);
  });
}

// ---- store, rewards, requests
BZ_JNI(nativeSetReceipt)(JNIEnv* env, jobject, jstring receipt) {
  dispatch([receipt = text(env, receipt)] { nativeSetReceipt(receipt); });
}
BZ_JNI(nativeSetProductId)(JNIEnv* env, jobject, jstring productId) {
  dispatch([productId = text(env, productId)] { nativeSetProductId(productId); });
}
BZ_JNI(nativePacketSetTapJoy)(JNIEnv*, jobject, jint func, jint coin) {
  dispatch([func, coin] { nativePacketSetTapJoy(func, coin); });
}
BZ_JNI(nativePacketRequest)(JNIEnv*, jobject, jint kind) {
  dispatch([kind] { nativePacketRequest(kind); });
}

// ---- lifecycle, keys, overlay
// The GL surface's renderer calls this from the GL thread, which is the frame loop's: the first
// call starts the application there (before it there is no frame loop to post to), later ones
// rebuild the renderer's device objects in the new context at once, before its next frame.
BZ_JNI_RENDERER(nativeInit)(JNIEnv*, jobject, jint width, jint height) { nativeInit(width, height); }
BZ_JNI(nativeOnPause)(JNIEnv*, jobject) {
  dispatch([] { nativeOnPause(); });
}
BZ_JNI(nativeOnResume)(JNIEnv*, jobject) {
  dispatch([] { nativeOnResume(); });
}
BZ_JNI(nativeSetNotResume)(JNIEnv*, jobject, jint value) {
  dispatch([value] { nativeSetNotResume(value); });
}
BZ_JNI(nativeKeyDownPower)(JNIEnv*, jobject) {
  dispatch([] { nativeKeyDownPower(); });
}
BZ_JNI(nativeLoadingAdd)(JNIEnv*, jobject) {
  dispatch([] { nativeLoadingAdd(); });
}
BZ_JNI(nativeLoadingRemove)(JNIEnv*, jobject) {
  dispatch([] { nativeLoadingRemove(); });
}
BZ_JNI(nativeGetBitmap)(JNIEnv* env, jobject, jint width, jint height, jbyteArray pixels) {
  dispatch([width, height, px = bytes(env, pixels, kMaxBitmapBytes)] {
    nativeGetBitmap(width, height, px.data(), px.size());
  });
}

}  // extern "C"
