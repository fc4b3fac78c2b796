// The weekly ranking among friends and the wobblets friends send each other.
#include <string>

#include "server/AnswerBlocks.h"
#include "server/GameRules.h"
#include "server/JsonInput.h"
#include "server/Mailbox.h"
#include "server/Requests.h"
#include "server/Week.h"

namespace brimzo_server {

void handleRank(Request& req, Answer& answer) {
  Account& a = req.account;
  if (req.readOnly && lastWeekResultPending(req.db, a)) throw NeedsWrite();
  Json::Value last = takeLastWeekResult(req.db, a, req.now);
  if (!last.isNull()) answer.blocks["LAST_RANK"] = last;
  answer.blocks["RANK"] = rankBlock(req.db, a, req.now);
  // A hub coming back from a game asks for the ranking alone and waits on the player's figures
  // before it takes a touch again, so they travel with the ranking.
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  answer.blocks["MSG_CNT"] = messageCountBlock(req.db, a, req.now);
  answer.result(kStateOk);
}

void handleSendLife(Request& req, Answer& answer) {
  Account& a = req.account;
  std::string friendId = readText(req.body, "friends_id", kMaxIdLength);
  Account other;
  int64_t sentAt = 0;
  bool isFriend = false;
  if (loadAccountBySocialId(req.db, friendId, other)) {
    Stmt s(req.db, "SELECT life_sent_at FROM friend WHERE account_id = ?1 AND friend_id = ?2");
    s.bind(1, a.id).bind(2, other.id);
    if (s.step()) {
      isFriend = true;
      sentAt = s.integer(0);
    }
  }
  if (!isFriend) return answer.result(kStateNotFriend, "not a friend");
  if (sentAt > 0 && sentAt + kLifeGiftIntervalSec > req.now) {
    return answer.result(kStateLifeSentRecently, "a wobblet went to this friend less than a day ago");
  }
  sendMessage(req.db, other.id, a.socialId, a.name.empty() ? "A friend" : a.name, 0, 1, req.now);
  Stmt(req.db, "UPDATE friend SET life_sent_at = ?3 WHERE account_id = ?1 AND friend_id = ?2")
      .bind(1, a.id)
      .bind(2, other.id)
      .bind(3, req.now)
      .run();
  answer.blocks["RANK"] = rankBlock(req.db, a, req.now);
  answer.result(kStateOk);
}

}  // namespace brimzo_server
