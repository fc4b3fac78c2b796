#include "src/net/PacketType.h"

namespace {

struct PacketEntry {
  const char* tag;
  const char* path;
  // Sending it twice does no harm: it only reads (or sets what it already set).
  bool replayable;
};

// In PacketType order. Logins count as not replayable: each answer opens a new session. The guest login's path differs from its tag on purpose: the server
// names the request after the id it logs in by.
constexpr PacketEntry kPacketList[PacketType_count] = {
    {"PacketType_fbDataInfo", "/fbDataInfo", false},
    {"PacketType_dataInfo", "/dataInfo", true},
    {"PacketType_setGame", "/setGame", false},
    {"PacketType_score", "/score", false},
    {"PacketType_rank", "/rank", true},
    {"PacketType_sendLife", "/sendLife", false},
    {"PacketType_getMessageList", "/getMessageList", true},
    {"PacketType_getMessage", "/getMessage", false},
    {"PacketType_receipt", "/receipt", false},
    {"PacketType_buyLifeShop", "/buyLifeShop", false},
    {"PacketType_record", "/record", true},
    {"PacketType_notice", "/notice", true},
    {"PacketType_fbSocial", "/fbSocial", false},
    {"PacketType_guestLogin", "/guestLoginById", false},
    {"PacketType_guestCheck", "/guestCheck", true},
    {"PacketType_fbCheck", "/fbCheck", false},
    {"PacketType_appoday", "/appoday", true},
};

}  // namespace

bool isSendablePacketType(int type) { return type >= 0 && type < PacketType_count; }

const char* packetTag(PacketType type) { return isSendablePacketType(type) ? kPacketList[type].tag : ""; }

const char* packetPath(PacketType type) { return isSendablePacketType(type) ? kPacketList[type].path : ""; }

bool packetIsReplayable(PacketType type) { return isSendablePacketType(type) && kPacketList[type].replayable; }

PacketType packetTypeForTag(std::string_view tag) {
  for (int i = 0; i < PacketType_count; ++i) {
    if (tag == kPacketList[i].tag) return static_cast<PacketType>(i);
  }
  return PacketType_unknown;
}
