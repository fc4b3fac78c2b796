// The states of one game and the process-wide values the game hands to the scenes after it.
#pragma once

// Stored as an int; every change copies the old value to prevGameState first.
enum Game_State : int {
  GAME_STATE_NONE = 0,       // fresh scene before the first change
  GAME_STATE_READY = 1,      // the 2-second ready/go lead-in
  GAME_STATE_PLAY = 2,       // the clock runs
  GAME_STATE_PAUSE = 3,      // the pause menu is open
  GAME_STATE_TIME_OVER = 4,  // 1.5 s of last-dash announcement
  GAME_STATE_LAST_DASH = 5,  // the final runs and the end-of-game bomb sequence
  GAME_STATE_UNUSED = 6,
  GAME_STATE_TUTORIAL = 7,  // a tutorial message is on screen
};

// Item types in play (catalogue number 1 becomes the pattern item, type 10).
enum Item_Type : int {
  ITEM_NONE = 0,
  ITEM_TIME_STOP = 2,     // 5-second pause: the back board starts full
  ITEM_LAST_DASH_3 = 3,   // three last dashes
  ITEM_DOUBLE_START = 4,  // start from x2
  ITEM_CROSS_BOMB = 5,    // every bomb is a cross bomb
  ITEM_AUTO_BOMB = 6,     // a run of 5+ turns its last block into the bomb
  ITEM_PATTERN = 10,      // pattern start
};
