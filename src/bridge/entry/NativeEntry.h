// What the Android activity's native methods do, as plain functions (the JNI exports in
// NativeJni.cpp convert their arguments and call these; tests call them directly).
//
// These run on the frame loop's thread and act on the records and the running scene at once.
// Text arrives untrusted: it is copied with bounds into the records' fixed fields, and a value
// that would not fit where cutting it would corrupt it (a picture address, a receipt, a token)
// is refused instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Account and social network.
void nativeSetFacebookInfo(std::string_view id, std::string_view name);
// The social account a guest is logging into, before it replaces the guest: the fbCheck request
// asks the server about it (tempFacebookId / tempFacebookName). An id that does not fit is refused.
void nativeSetFacebookCandidate(std::string_view id, std::string_view name);
void nativeSetFacebookError();
void nativeReplaceTitle();
void nativeSetGuestId(std::string_view id);
void nativeSetMacAddress(std::string_view hash);
void nativeSetToken(std::string_view token);
void nativeFacebookLikeChek(int liked);
void nativeFacebookRequestFree();
void nativeFacebookPostOk();
void nativeOnCreate(int loggedIn);

// Friends and rankings.
void nativeSetRankInfo(std::string_view id, std::string_view name, std::string_view picture);
void nativeRankReset();
// `pixels` holds `available` bytes (the Java array's length).
void nativeRankSet(std::string_view id, int width, int height, const uint8_t* pixels, size_t available,
                   std::string_view name);
void nativeLastRankReset();
void nativeLastRankSet(std::string_view id, int lv, int score, int remainLifeSendTime);
void nativeLastMyRankSet();

// Player figures.
void nativeAppUserInfoSet(int lv, int expPercent, int bonus, int coin, int life, int hiScore);
void nativeBeforeUserInfoSet(int lv, int expPercent, int bonus, int coin, int life, int hiScore, int rank);
void nativeAfterUserInfoSet(int lv, int bonus, int bfExp, int exp, int gameReward, int lvReward, int rank);
// itemPlayCnt: the six counts of games played with item positions 1..6.
void nativeSetRecord(int hiDash, int highScore, int avgScore, int totalPlayCnt, const int itemPlayCnt[6]);
void nativeTimeInfoSet(int remainLifeSec, int remainNextRankSec, int remainDueSec);
void nativeDayRewardSet(int coin, int day, const int bonus[7]);
void nativeMessageCntSet(int msgCnt);
void nativeInappSet(int inappYn);

// Mailbox.
void nativeMessageReset();
void nativeMessageSet(std::string_view senderId, std::string_view senderName, int seq, int coin, int life);

// Store, rewards and requests.
void nativeSetReceipt(std::string_view receipt);
void nativeSetProductId(std::string_view productId);
void nativePacketSetTapJoy(int func, int coin);
void nativePacketRequest(int kind);

// Lifecycle, keys and overlay.
// The engine renderer's start with its surface's size in pixels: the first starts the application,
// later ones (a recreated surface) reload the renderer's device objects (appSurfaceCreated).
void nativeInit(int width, int height);
void nativeOnPause();
void nativeOnResume();
void nativeSetNotResume(int value);
void nativeKeyDownPower();
void nativeLoadingAdd();
void nativeLoadingRemove();
void nativeGetBitmap(int width, int height, const uint8_t* pixels, size_t available);

// The forced return to the title (a social-network error, a log-out from the Java side): the
// running scene's own replace-title routine, chosen by appInfo.scene_type. Kind 0 does nothing.
void sceneReturnToTitle();
