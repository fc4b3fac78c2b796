/*
 * Builds the mailbox and ranking elements: each create() copies its arguments into a new object
 * and leaves its reference to the autorelease pool, so the caller must add it to a list or retain
 * it before the pool drains.
 */
#include "src/state/ListObjects.h"

#include "src/state/TextCopy.h"

MessageObject* MessageObject::create(int32_t seq, const char* senderName, const char* senderId, int32_t coin,
                                     int32_t life, int32_t remainSec) {
  MessageObject* m = new MessageObject();
  m->seq = seq;
  boundedTextCopy(m->sender_name, senderName);
  boundedTextCopy(m->sender_id, senderId);
  m->coin = coin;
  m->life = life;
  m->remain_sec = remainSec;
  m->autorelease();
  return m;
}

RankObject* RankObject::create(bz::Texture2D* /*texture*/, const char* id, const char* name, const char* picture) {
  RankObject* r = new RankObject();
  boundedTextCopy(r->picture, picture);
  boundedTextCopy(r->id, id);
  boundedTextCopy(r->name, name);
  r->autorelease();
  return r;
}

// The send time is stored unchanged, so kRemainLifeSendNow (-999) stays distinct from a count of
// seconds.
RankingJsonObject* RankingJsonObject::create(const char* id, int32_t lv, int32_t score, const char* label,
                                             int32_t remainLifeSendTime) {
  RankingJsonObject* r = new RankingJsonObject();
  boundedTextCopy(r->id, id);
  r->lv = lv;
  r->score = score;
  boundedTextCopy(r->label, label);
  r->remain_life_send_time = remainLifeSendTime;
  r->autorelease();
  return r;
}
