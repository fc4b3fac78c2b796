// --online-bot: what the headless runner shows a player with no display. A guest logs in to the
// development server in the same process, the bot plays one game from the item shop with touches,
// and the server's answer (experience, coins, level, weekly rank) is printed. A script of the
// runner's own language, so it presses the game's real buttons.
#pragma once

#include <string>

// The script: title -> guest log-in -> hub -> item shop -> a game the bot plays -> result -> hub.
const char* onlineBotScript();

// What the player's account shows after the script, in a few lines.
std::string onlineBotSummary();
