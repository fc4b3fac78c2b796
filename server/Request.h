// What a handler gets (the parsed body, the server's now, the player when the request has a
// session) and what it gives back (the answer's blocks, and whether its writes are kept).
#pragma once

#include <json/json.h>

#include <cstdint>

#include "server/Account.h"
#include "server/Database.h"

namespace brimzo_server {

// Thrown by a handler running on a read snapshot when it finds it has to write after all; the
// server runs the request again as a write.
struct NeedsWrite {};

struct Request {
  Database& db;
  int64_t now;
  const Json::Value& body;
  // The session's player, refilled to now; saved after the handler unless the answer refuses.
  Account account;
  bool hasAccount = false;
  // The account as loaded (or as last written): the row is written only when it changed.
  Account stored;
  // On a read snapshot nothing may be written (see NeedsWrite).
  bool readOnly = false;
};

struct Answer {
  Json::Value blocks{Json::objectValue};
  // A game-rule refusal writes nothing: the transaction rolls back.
  bool commit = true;

  // RESULT; a refusal also says why in "message" (the scenes read only "state").
  void result(int state, const char* why = nullptr) {
    Json::Value r(Json::objectValue);
    r["state"] = state;
    if (why) r["message"] = why;
    blocks["RESULT"] = r;
    if (state != 0) commit = false;
  }
};

using Handler = void (*)(Request&, Answer&);

}  // namespace brimzo_server
