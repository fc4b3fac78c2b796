#include "src/net/PacketType.h"

namespace {

struct PacketEntry {
  const char* tag;
  const char* path;
};

// In PacketType order. The guest login's path differs from its tag on purpose: the server
// names the request after the id it logs in by.
constexpr PacketEntry kPacketList[PacketType_count] = {
    {"PacketType_fbDataInfo", "/fbDataInfo"},
    {"PacketType_dataInfo", "/dataInfo"},
    {"PacketType_setGame", "/setGame"},
    {"PacketType_score", "/score"},
    {"PacketType_rank", "/rank"},
    {"PacketType_sendLife", "/sendLife"},
    {"PacketType_getMessageList", "/getMessageList"},
    {"PacketType_getMessage", "/getMessage"},
    {"PacketType_receipt", "/receipt"},
    {"PacketType_buyLifeShop", "/buyLifeShop"},
    {"PacketType_record", "/record"},
    {"PacketType_notice", "/notice"},
    {"PacketType_fbSocial", "/fbSocial"},
    {"PacketType_guestLogin", "/guestLoginById"},
    {"PacketType_guestCheck", "/guestCheck"},
    {"PacketType_fbCheck", "/fbCheck"},
    {"PacketType_appoday", "/appoday"},
};

}  // namespace

bool isSendablePacketType(int type) { return type >= 0 && type < PacketType_count; }

const char* packetTag(PacketType type) { return isSendablePacketType(type) ? kPacketList[type].tag : ""; }

const char* packetPath(PacketType type) { return isSendablePacketType(type) ? kPacketList[type].path : ""; }

PacketType packetTypeForTag(std::string_view tag) {
  for (int i = 0; i < PacketType_count; ++i) {
    if (tag == kPacketList[i].tag) return static_cast<PacketType>(i);
  }
  return PacketType_unknown;
}
