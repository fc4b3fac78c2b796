// The bot friends every development account gets, so that a weekly ranking is never empty.
// Shared with the desktop stand-in of the social network: a dev login can list them as friends.
// The ids look like the social network's numeric ids, written as text.
#pragma once

namespace brimzo_server {

struct DevFriend {
  const char* id;
  const char* name;
};

constexpr DevFriend kDevFriends[] = {
    {"100004181920311", "Mina Holt"},  {"100003772615248", "Jonas Reyes"},  {"100006290018554", "Aiko Brandt"},
    {"100001835466702", "Theo Marsh"}, {"100005547391286", "Lena Okafor"},  {"100002968123450", "Pablo Vidal"},
    {"100007034586119", "Sofia Lind"}, {"100004466250873", "Ravi Castell"},
};

constexpr int kDevFriendCount = static_cast<int>(sizeof(kDevFriends) / sizeof(kDevFriends[0]));

}  // namespace brimzo_server
