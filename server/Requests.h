// Every request kind the client sends: its path, how its sender is checked, and its handler.
#pragma once

#include "server/Request.h"

namespace brimzo_server {

enum class SessionCheck {
  kNone,        // notice, guestCheck and the two logins that hand out a session
  kMatchesUsr,  // the session's player must be the "usr"."id" the body names
  kSessionOnly  // fbCheck: "usr" names the social account to link, the session the guest
};

struct RequestKind {
  const char* path;
  SessionCheck session;
  Handler handler;
  // Usually only reads: tried on a read snapshot first, alongside other requests.
  bool readMostly = false;
};

// In the client's packet order.
extern const RequestKind kRequestKinds[17];

void handleFbDataInfo(Request&, Answer&);
void handleDataInfo(Request&, Answer&);
void handleSetGame(Request&, Answer&);
void handleScore(Request&, Answer&);
void handleRank(Request&, Answer&);
void handleSendLife(Request&, Answer&);
void handleGetMessageList(Request&, Answer&);
void handleGetMessage(Request&, Answer&);
void handleReceipt(Request&, Answer&);
void handleBuyLifeShop(Request&, Answer&);
void handleRecord(Request&, Answer&);
void handleNotice(Request&, Answer&);
void handleFbSocial(Request&, Answer&);
void handleGuestLogin(Request&, Answer&);
void handleGuestCheck(Request&, Answer&);
void handleFbCheck(Request&, Answer&);
void handleAppoday(Request&, Answer&);

}  // namespace brimzo_server
