// What the hub and the item shop both do before a normal game (not a tutorial one): the 6 x 6 board
// in the player's block set, and the game settings it starts from.
#pragma once

// Sets the board and the settings; the caller adds its own and flushes them (persistedFlush).
void prepareNormalGame();
