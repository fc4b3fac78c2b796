// The request kinds of the game-server protocol: one tag and one path per kind.
//
// The tag travels with each request on our side only and tells the completion which kind
// answered; the path is appended to the server base address.
#pragma once

#include <string_view>

enum PacketType : int {
  PacketType_fbDataInfo = 0,
  PacketType_dataInfo = 1,
  PacketType_setGame = 2,
  PacketType_score = 3,
  PacketType_rank = 4,
  PacketType_sendLife = 5,
  PacketType_getMessageList = 6,
  PacketType_getMessage = 7,
  PacketType_receipt = 8,
  PacketType_buyLifeShop = 9,
  PacketType_record = 10,
  PacketType_notice = 11,
  PacketType_fbSocial = 12,
  PacketType_guestLogin = 13,
  PacketType_guestCheck = 14,
  PacketType_fbCheck = 15,
  PacketType_appoday = 16,
  // What an answer whose tag is in no table entry is handled as: only the common blocks run.
  PacketType_unknown = 18,
};

inline constexpr int PacketType_count = 17;

// True for the 17 kinds that can be sent (0..16).
bool isSendablePacketType(int type);

// "PacketType_fbDataInfo" ... "PacketType_appoday"; "" for a kind outside 0..16.
const char* packetTag(PacketType type);
// "/fbDataInfo" ... "/appoday" (guestLogin goes to "/guestLoginById"); "" outside 0..16.
const char* packetPath(PacketType type);
// Whether the transport may send this kind again by itself (see HttpRequest::setReplayable): false
// for every kind that changes the player's account (spends, pays, scores, takes, logs in).
bool packetIsReplayable(PacketType type);
// The kind whose tag is exactly `tag`, else PacketType_unknown.
PacketType packetTypeForTag(std::string_view tag);
