/*
 * Supplies the commands for one guest session and then reports on it from the shared app globals,
 * so the summary has to be made after the script has run and before those globals change.
 */
#include "apps/headless/OnlineBot.h"

#include <cstdio>
#include <cstring>

#include "src/state/AppState.h"

const char* onlineBotScript() {
  return "wait net 20\n"
         "wait scene title 10\n"
         "press 1 until hub\n"  // the server's notice, then the guest button
         "wait net 20\n"
         "press -1\n"  // the day's check-in board
         "frames 30\n"
         "press 1\n"  // its coins message
         "frames 30\n"
         "press 0\n"  // play: the item shop
         "wait scene shop 10\n"
         "wait net 20\n"
         "press 1 0 until play\n"  // the free item's offer and panel, then start
         "bot\n"
         "wait net 20\n"
         "frames 120\n"
         "press 1026 1007 1005 1025 until hub\n"
         "wait net 20\n";
}

std::string onlineBotSummary() {
  char text[512];
  int rows = appInfo.ranking_list ? static_cast<int>(appInfo.ranking_list->count()) : 0;
  int rank = 0;
  for (int i = 0; i < rows; ++i) {
    auto* row = appInfo.ranking_list->at<RankingJsonObject>(static_cast<size_t>(i));
    // Ranks count from 1, so a match at index 4 gives rank 5, and 0 stands for a player not listed
    // or a list not there.
    if (row && std::strcmp(row->id, appInfo.social_id) == 0) rank = i + 1;
  }
  // A longer text is cut at 511 characters and still ends in a null.
  std::snprintf(text, sizeof text,
                "online as guest %s: high score %d; level %d (experience %d), %d coins (+%d for the game, +%d for "
                "the level), %d wobblets; weekly rank %d of %d\n",
                appInfo.social_id, appUserInfo.hi_score, appUserInfo.lv, appUserInfo.exp, appUserInfo.coin,
                afterUserInfo.game_reward, afterUserInfo.lv_reward, appUserInfo.life, rank, rows);
  return text;
}
