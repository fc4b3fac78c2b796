// The player's and the application's state: plain global records and lists that the answer
// handling and the Java side fill and every scene reads and writes by field name.
//
// Records are zero at load. appStateReset() gives everything its start-up values and creates the
// lists (empty, retained for the life of the process). Everything runs on the main thread; no
// field is locked. Text fields are written only through boundedTextCopy (TextCopy.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/base/Array.h"
#include "src/state/ListObjects.h"
#include "src/state/TextCopy.h"

namespace bz {
class Node;
}

// The player's server-side figures. appUserInfo holds the current values; beforeUserInfo and
// afterUserInfo the two sides of the result scene's count-ups (only lv, exp_percent, coin,
// hi_score, life, bonus, exp, bf_exp, rank, game_reward and lv_reward are used there).
struct UserInfo {
  uint8_t loaded;                // user data has arrived; cleared when a new login starts
  int32_t lv;                    // player level
  int32_t exp_percent;           // progress inside the level, 0..100
  int32_t coin;                  // coins owned
  int32_t hi_score;              // high score as the server keeps it
  uint8_t free_item;             // one item of this game is free
  int32_t free_item_index;       // 0-based itemList position of the free item
  int32_t select_item[3];        // 1-based itemList positions of the next game's items, 0 empty
  int32_t life;                  // wobblets owned
  uint8_t ticket_active;         // remain_due_sec > 0
  int32_t remain_due_sec;        // seconds left on the wobblet ticket
  int32_t bonus;                 // score bonus in percent
  int32_t remain_life_sec;       // seconds until the next wobblet refills
  int32_t remain_next_rank_sec;  // seconds until the weekly ranking closes
  int32_t exp;                   // experience points
  int32_t bf_exp;                // experience before the game
  int32_t rank;                  // 1-based position in the weekly friends ranking
  int32_t game_reward;           // coins earned by the game
  int32_t lv_reward;             // coins earned by a level-up
  char uuid[64];                 // login identifier issued by the server
  int32_t day_reward_coin;       // coins of today's check-in, 0 if none
  int32_t day_reward_day;        // consecutive check-in days
  int32_t msg_cnt;               // unread mailbox messages
  int32_t msg_seq;               // message to accept, 0 for all
  char life_friend_id[32];       // friend a wobblet is being sent to
  uint8_t last_rank_loaded;      // last week's final ranking was delivered
};

// The application and login state.
struct AppInfo {
  uint8_t first_run;             // the persisted "firstRun" was empty at start-up
  int32_t scene_type;            // kind of the running scene: 1 hub, 2 shop/result, 3 game, 4 title
  uint8_t isOfflinePlay;         // no server requests from the hub, single-player ranking
  uint8_t guest;                 // guest account (no social network)
  bz::Array* ranking_list;       // RankingJsonObject: this week's friends ranking
  bz::Array* last_ranking_list;  // RankingJsonObject: last week's final ranking
  uint8_t ranking_loaded;        // a RANK answer arrived
  float life_timer;              // seconds since remain_life_sec was received
  float rank_timer;              // seconds since remain_next_rank_sec was received
  float ticket_timer;            // seconds since remain_due_sec was received
  int32_t last_week_rank;        // 1-based place last week, -1 until known
  uint8_t error_popup_pending;   // the next title scene shows error_text
  char error_text[259];          // text of the pending network error popup
  int32_t notice_state;          // NOTICE "state"
  int32_t version_state;         // NOTICE "pgm_ver_state" (5 test host, 6 stop, 1/9 store)
  char notice_text[1025];        // notice message
  uint8_t login_done;            // login completed; arms the hub's network watchdog
  uint8_t life_timer_done;       // the wobblet refill countdown reached zero
  uint8_t loading_shown;         // the loading overlay is up; buttons locked
  bz::Node* loading_layer;       // the loading overlay node (owned by its parent)
  char social_id[64];            // social-network id (guest id in guest mode)
  char social_name[64];          // display name (empty in guest mode)
  char saved_guest_id[64];       // guest id kept while a social login is tried
  char saved_guest_name[64];
  bz::Node* scene_layer;          // main layer of the running scene (owned by the scene)
  uint8_t popup_lock;             // a popup or modal board is up; buttons locked
  int32_t social_func;            // reward code for fbSocial, -1 none
  int32_t social_coin;            // coin amount for fbSocial
  uint8_t like_checked;           // the social page like check has been made
  uint8_t music_started;          // background music started since it was last stopped
  uint8_t overlay_on_layer;       // next overlay or error popup goes on scene_layer
  int32_t free_coin_reward;       // coins granted by the last fbSocial answer
  uint8_t page_liked;             // the player likes the game's social page
  int32_t time_offset;            // device time-zone offset from the Java side
  float loading_timer;            // seconds the loading overlay has been up
  uint8_t social_ready;           // the Java side delivered social id and name
  uint8_t network_error_shown;    // the game scene showed the network error this game
  int32_t effect_level;           // below 2 drops the optional particle and glow effects
  uint8_t social_login_failed;    // the Java side reported a failed social login
  uint8_t wobblet_request_sent;   // a wobblet request to friends went out from the shop
  uint8_t send_wobblet_busy;      // a send-wobblet request to a friend is in progress
  int32_t last_packet;            // kind of the last request (for "retry")
  char day_reward_text[128];      // formatted check-in message
  uint8_t coin_shop_from_items;   // the coin shop was opened from the item shop
  uint8_t notice_pending;         // the first scene must request the notice
  uint8_t post_ok;                // the Java side confirmed a social post
  uint8_t post_shown;             // the post confirmation was shown
  uint8_t set_game_busy;          // a setGame request is in flight
  uint8_t score_busy;             // a score request is in flight
  uint8_t invite_open;            // the invite popup is open
  int32_t inapp_yn;               // the player has bought coins (no ads)
  uint8_t inapp_known;            // inapp_yn has been received
  uint8_t account_check_busy;     // a guestCheck or fbCheck request is unanswered
  int32_t open_item_index;        // item whose "new item" board is shown
  uint8_t test_server;            // requests go to the test host
  char mac_hash[128];             // hashed device MAC address
  uint8_t data_info_after_login;  // fbDataInfo chained dataInfo (1) or fbSocial (0)
  uint32_t not_resume;            // skip resume handling once
  uint8_t skip_rank_once;         // the next dataInfo answer must not chain rank
};

// The player's lifetime record.
struct AppRecord {
  int32_t high_score;
  int32_t avg_score;
  int32_t hi_dash;  // most last-dash explosions in one game
  int32_t total_play_cnt;
  int32_t item_play_cnt[6];  // games played with item positions 1..6
};

extern UserInfo appUserInfo;
extern UserInfo beforeUserInfo;
extern UserInfo afterUserInfo;
extern AppInfo appInfo;
extern AppRecord appRecord;
extern int32_t todayBonus[7];  // coins per check-in day of the week

// The shared lists; null until appStateReset() creates them.
extern bz::Array* itemList;         // ItemObject: items, server order
extern bz::Array* wobbletShopList;  // ItemObject: wobblet packs, server order
extern bz::Array* coinShopList;     // InappObject: coin packs, server order
extern bz::Array* messageList;      // MessageObject
extern bz::Array* rankArray;        // RankObject: friends from the Java side
extern bz::Array* rankImageList;    // friends' pictures (the remote-picture cache's objects)

// Loose globals.
extern int32_t selectItemSlot;       // wobblet pack chosen in the wobblet shop (1..3)
extern int32_t currentDashCnt;       // last-dash explosions of the game just played
extern uint8_t getScoreReult;        // the score answer arrived
extern int32_t before_lv_percent;    // the player's level progress before the game (result scene)
extern int32_t shopResultInitState;  // the view the shop/result scene opens with (ShopView.h)
extern uint8_t removeBanner;         // the title scene removes the ad banner
extern uint8_t isFacebookIdEmtpy;    // the Java side has no social id
extern char tempFacebookId[64];      // candidate social account for fbCheck
extern char tempFacebookName[64];
extern int32_t tempRankCnt;       // running place while last week's ranking is delivered
extern uint8_t getItemListFlag;   // an item catalogue arrived
extern char android_token[1024];  // push-notification device token
extern char m_receipt[4096];      // last store receipt

// Puts every record, list and loose global back to its start-up value: all zero except
// appInfo.social_func = -1, effect_level = 2, notice_pending = 1, last_week_rank = -1. The
// lists are created on the first call and emptied on later ones (their addresses stay valid).
// appInfo.first_run comes from the persisted settings: see firstRunCheck (PersistedKeys.h).
void appStateReset();

// The hub's data is complete: offline play, or user data and the item catalogue both arrived.
bool loadingComplete();
// A popup or the loading overlay is up: every touch and button handler returns at once.
bool isButtonLock();
// The first rankArray friend whose id equals `id`, or null.
RankObject* getSameIdObj(const char* id);
// rankArray by id, each id to its first friend as getSameIdObj finds it: for looking up a whole
// ranking at once in one pass over the friends. Valid while rankArray is unchanged.
std::unordered_map<std::string_view, RankObject*> friendsById();
