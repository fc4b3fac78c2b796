// The elements of the mailbox and ranking lists. Each is reference-counted and lives as long as
// the list that holds it; create() returns it autoreleased. Text fields are cut to their buffers.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

namespace bz {
class Texture2D;
}

// One mailbox message: a gift from a friend or from the game.
class MessageObject : public bz::Ref {
 public:
  static MessageObject* create(int32_t seq, const char* senderName, const char* senderId, int32_t coin, int32_t life,
                               int32_t remainSec);

  int32_t seq = 0;  // server sequence number (the getMessage body names it)
  char sender_name[1024] = {};
  char sender_id[32] = {};
  int32_t coin = 0;        // coins attached
  int32_t life = 0;        // wobblets attached
  int32_t remain_sec = 0;  // seconds until the message expires

 protected:
  MessageObject() = default;
};

// One social-network friend as the Java side delivers it.
class RankObject : public bz::Ref {
 public:
  // The texture is accepted for the Java side's call shape and not kept: pictures are loaded
  // from `picture` by the remote-picture cache.
  static RankObject* create(bz::Texture2D* texture, const char* id, const char* name, const char* picture);

  char picture[128] = {};  // picture address
  char id[64] = {};
  char name[64] = {};

 protected:
  RankObject() = default;
};

// A wobblet can be sent to this friend right now.
constexpr int32_t kRemainLifeSendNow = -999;

// One row of a weekly ranking, in server order.
class RankingJsonObject : public bz::Ref {
 public:
  // `label` may be null (no label).
  static RankingJsonObject* create(const char* id, int32_t lv, int32_t score, const char* label,
                                   int32_t remainLifeSendTime);

  char id[128] = {};  // social id
  int32_t lv = 0;
  int32_t score = 0;     // weekly best
  char label[128] = {};  // optional text, empty unless given
  // kRemainLifeSendNow, or seconds until a wobblet can be sent again.
  int32_t remain_life_send_time = 0;

 protected:
  RankingJsonObject() = default;
};
