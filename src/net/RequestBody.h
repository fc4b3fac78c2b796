// The request bodies: one JSON object per request kind, built from the player state, the
// persisted settings and a few globals, and the text that goes on the wire.
#pragma once

#include <cstdint>
#include <string>

#include <json/json.h>

#include "src/net/PacketType.h"

// The object for `type`, with the common members and the kind's own. Building a setGame body
// adds the used items to the persisted "itemUseCnt" (flushed) and reports the total to the Java
// side; building a score body reports the score to the Java side. Unknown kinds get the common
// members only.
Json::Value buildRequestJson(PacketType type);

// "data=" followed by the styled writer's text of `object` (three-space indents, " : ", members
// sorted by name, final newline). Not URL-encoded: the server reads it as it stands.
std::string requestBodyText(const Json::Value& object);

// The three item slots as sent: the slot value, 0 for a negative slot and for the free item.
Json::Value itemSlotArray();

// The score reported for game score `score` with bonus `bonusPercent`: score + score * bonus /
// 100, truncated toward zero, computed in 64 bits and clamped to the 32-bit range.
int32_t reportedScore(int32_t score, int32_t bonusPercent);
