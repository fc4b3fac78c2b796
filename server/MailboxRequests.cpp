// The mailbox: the list and taking one message (or all of them).
#include "server/AnswerBlocks.h"
#include "server/GameRules.h"
#include "server/JsonInput.h"
#include "server/Mailbox.h"
#include "server/Requests.h"

namespace brimzo_server {

// Only reads, as its readMostly entry in kRequestKinds expects. List and count use the same
// req.now, so they cover the same messages.
void handleGetMessageList(Request& req, Answer& answer) {
  answer.blocks["MSG"] = messageBlock(req.db, req.account, req.now);
  answer.blocks["MSG_CNT"] = messageCountBlock(req.db, req.account, req.now);
  answer.result(kStateOk);
}

void handleGetMessage(Request& req, Answer& answer) {
  Account& a = req.account;
  // 0 takes every message.
  int64_t seq = readInt(req.body, "seq", 0, INT64_MAX);
  // seq is never negative here, since readInt refuses that with a 400.
  if (!takeMessages(req.db, a, seq, req.now)) {
    return answer.result(kStateMessageGone, "message already taken, expired or unknown");
  }
  // Built after the taking, so the list and count leave out the taken messages and USR carries the
  // new coins.
  answer.blocks["MSG"] = messageBlock(req.db, a, req.now);
  answer.blocks["MSG_CNT"] = messageCountBlock(req.db, a, req.now);
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  answer.result(kStateOk);
}

}  // namespace brimzo_server
